#include "core/transfer/AtCompatibleRecordDecoder.h"

#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "core/transfer/AtCompatibleFrames.h"

#include <QString>

namespace {

// Call type, four ID bytes, call alert.
constexpr qsizetype fixedPartSize = 6;

class RecordReader
{
public:
    explicit RecordReader(QByteArrayView data) : m_data(data) {}

    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_data.size() - m_position; }

    quint8 byte() { return quint8(m_data[m_position++]); }
    QByteArrayView bytes(qsizetype count)
    {
        const QByteArrayView piece = m_data.sliced(m_position, count);
        m_position += count;
        return piece;
    }
    // Up to the closing 00, which is passed over; at most maxTextBytes when it is missing.
    QString text()
    {
        const qsizetype limit = qMin(remaining(), AtCompatibleRecordDecoder::maxTextBytes);
        const QByteArrayView window = m_data.sliced(m_position, limit);
        const qsizetype zero = window.indexOf('\0');
        const qsizetype length = zero >= 0 ? zero : limit;
        m_position += zero >= 0 ? zero + 1 : limit;
        return QString::fromUtf8(window.first(length));
    }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
};

} // namespace

AtCompatibleRecordDecoder::Result AtCompatibleRecordDecoder::appendContacts(QByteArrayView data,
                                                                            quint32 recordCount,
                                                                            ContactTable &table,
                                                                            Progress *progress)
{
    Result result;
    RecordReader reader(data);
    Contact contact;
    while (quint32(result.decoded) < recordCount && reader.remaining() >= fixedPartSize) {
        if (progress)
            progress->step(reader.position());
        contact.callType = reader.byte();
        const std::optional<quint32> id = AtCompatibleFrames::decodePackedId(reader.bytes(4));
        contact.callAlert = reader.byte();
        if (!id) {
            result.ok = false;
            return result;
        }
        contact.id = qint32(*id);
        contact.group = GroupRule::fromId(qint32(*id));
        contact.firstName = reader.text();
        contact.lastName.clear();
        contact.city = reader.text();
        contact.callSign = reader.text();
        contact.state = reader.text();
        contact.country = reader.text();
        contact.remarks = reader.text();
        if (!table.appendRecord(contact)) {
            result.ok = false;
            return result;
        }
        ++result.decoded;
    }
    return result;
}
