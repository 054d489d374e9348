#include "core/transfer/AtCompatibleRecordDecoder.h"

#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "core/transfer/AtCompatibleFrames.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Call type, four ID bytes, call alert.
constexpr qsizetype fixedPartSize = 6;

class RecordReader
{
public:
    explicit RecordReader(QByteArrayView data) : m_data(data) {}

    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_data.size() - m_position; }
    int invalidTexts() const { return m_invalidTexts; }

    bool atFill() const
    {
        const QByteArrayView fixedPart = m_data.sliced(m_position, fixedPartSize);
        return std::all_of(fixedPart.begin(), fixedPart.end(), [](char byte) { return byte == 0; });
    }
    quint8 byte() { return quint8(m_data[m_position++]); }
    QByteArrayView bytes(qsizetype count)
    {
        const QByteArrayView piece = m_data.sliced(m_position, count);
        m_position += count;
        return piece;
    }
    // Up to the closing 00, which is passed over; a text without its 00 in its room takes the whole room.
    QString text()
    {
        const qsizetype room = qMin(remaining(), AtCompatibleRecordDecoder::maxTextBytes + 1);
        const QByteArrayView window = m_data.sliced(m_position, room);
        const qsizetype zero = window.indexOf('\0');
        const qsizetype length = zero >= 0 ? zero : qMin(room, AtCompatibleRecordDecoder::maxTextBytes);
        m_position += zero >= 0 ? zero + 1 : room;
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(window.first(length));
        if (decoder.hasError())
            ++m_invalidTexts;
        return text;
    }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
    int m_invalidTexts = 0;
};

enum class RecordRead
{
    Appended,
    BadId,
    Refused
};

RecordRead readRecord(RecordReader &reader, Contact &contact, ContactTable &table)
{
    contact.callType = reader.byte();
    const std::optional<quint32> id = AtCompatibleFrames::decodePackedId(reader.bytes(4));
    contact.callAlert = reader.byte();
    if (!id)
        return RecordRead::BadId;
    contact.id = qint32(*id);
    contact.group = GroupRule::fromId(qint32(*id));
    contact.firstName = reader.text();
    contact.lastName.clear();
    contact.city = reader.text();
    contact.callSign = reader.text();
    contact.state = reader.text();
    contact.country = reader.text();
    contact.remarks = reader.text();
    return table.appendRecord(contact) ? RecordRead::Appended : RecordRead::Refused;
}

} // namespace

AtCompatibleRecordDecoder::Result AtCompatibleRecordDecoder::appendContacts(QByteArrayView data,
                                                                            quint32 recordCount,
                                                                            ContactTable &table,
                                                                            Progress *progress)
{
    Result result;
    RecordReader reader(data);
    Contact contact;
    while (reader.remaining() >= fixedPartSize) {
        if (progress)
            progress->step(reader.position());
        const bool beyond = quint32(result.decoded) >= recordCount;
        // What follows the last record is fill; a record there means the count is wrong, not the data.
        if (beyond && reader.atFill())
            break;
        if (readRecord(reader, contact, table) != RecordRead::Appended) {
            result.ok = beyond;
            break;
        }
        ++result.decoded;
        result.beyondCount += beyond ? 1 : 0;
    }
    result.invalidTexts = reader.invalidTexts();
    return result;
}
