#include "core/transfer/AtCompatibleWriteImage.h"

#include "core/config/SelectedProfile.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleFrames.h"

#include <optional>

namespace {

constexpr qsizetype rowSize = AtCompatibleFrames::rowSize;
constexpr int callSignLength = 8;

void appendLittleEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value & 0xff), char(value >> 8 & 0xff), char(value >> 16 & 0xff),
                           char(value >> 24 & 0xff)};
    out.append(bytes, 4);
}

// Most texts are plain ASCII by the time they leave (transliterated, or English to begin with); those are
// copied without a conversion buffer.
void appendUtf8Text(QByteArray &out, const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii) {
        const qsizetype start = out.size();
        out.resize(start + size);
        char *p = out.data() + start;
        for (qsizetype i = 0; i < size; ++i)
            p[i] = char(units[i]);
    } else {
        out.append(text.toUtf8());
    }
    out.append('\0');
}

MemoryImage::Area rowArea(quint32 start, quint32 blockRows, quint32 blockStep, QByteArray bytes)
{
    MemoryImage::Area area;
    area.start = start;
    area.piecesPerBlock = blockRows;
    area.blockStep = blockStep;
    area.pieceSize = rowSize;
    area.bytes = std::move(bytes);
    return area;
}

QByteArray filledToRows(QByteArray bytes, char fill)
{
    if (const qsizetype rest = bytes.size() % rowSize)
        bytes.append(rowSize - rest, fill);
    return bytes;
}

} // namespace

AtCompatibleWriteImage::Layout AtCompatibleWriteImage::Layout::fromProfile(const SelectedProfile &profile)
{
    Layout layout;
    layout.indexAddress = profile.infoAddress;
    layout.indexBlockRows = profile.block0400Size;
    layout.countRowAddress = profile.recordCountAddress;
    layout.dataAddress = profile.dataAddress;
    layout.dataBlockRows = profile.blockSize;
    layout.blockStep = profile.blockStep;
    return layout;
}

void AtCompatibleWriteImage::appendRecord(QByteArray &data, const Contact &contact,
                                          const OutputTransform &transform)
{
    const QByteArray packedId =
        AtCompatibleFrames::encodePackedId(quint32(contact.id.value_or(0))).value_or(QByteArray(4, '\0'));
    appendRecord(data, contact, packedId, transform);
}

void AtCompatibleWriteImage::appendRecord(QByteArray &data, const Contact &contact, QByteArrayView packedId,
                                          const OutputTransform &transform)
{
    data.append(char(contact.callType.value_or(0)));
    data.append(packedId);
    data.append(char(contact.callAlert.value_or(0)));
    // The radio has one name field; the last name joins the first after a blank, and only when there is one.
    QString name = contact.firstName;
    if (!contact.lastName.isEmpty())
        name += u' ' + contact.lastName;
    appendUtf8Text(data, transform.text(name));
    // The city field is one character shorter than the others.
    appendUtf8Text(data, transform.text(contact.city, 1));
    // The call sign has room for eight characters, whatever the length limit.
    appendUtf8Text(data, transform.transliterated(OutputTransform::cut(contact.callSign, callSignLength)));
    appendUtf8Text(data, transform.text(contact.state));
    appendUtf8Text(data, transform.text(contact.country));
    appendUtf8Text(data, transform.text(contact.remarks));
}

quint32 AtCompatibleWriteImage::endAddress(const Layout &layout, quint32 dataLength)
{
    const quint32 blockBytes = layout.dataBlockRows * quint32(rowSize);
    quint32 address = layout.dataAddress;
    quint32 rest = dataLength;
    if (blockBytes == 0)
        return address + rest;
    while (blockBytes < rest) {
        rest -= blockBytes;
        address += layout.blockStep;
    }
    return address + rest;
}

AtCompatibleWriteImage AtCompatibleWriteImage::build(const ContactTable &table,
                                                     const OutputTransform &transform, const Layout &layout,
                                                     Progress *progress)
{
    AtCompatibleWriteImage image;
    image.m_layout = layout;
    const int rows = table.count();
    // About 40 bytes a record for a typical user list; a guess that saves most of the regrowing.
    image.m_data.reserve(qsizetype(rows) * 48);
    image.m_index.reserve(qsizetype(rows) * 8);
    for (int row = 0; row < rows; ++row) {
        const Contact contact = table.record(row);
        // IDs out of range are refused before a write is built; here they are only kept out of the image.
        const std::optional<QByteArray> packed =
            contact.id && *contact.id >= 0 ? AtCompatibleFrames::encodePackedId(quint32(*contact.id))
                                           : std::nullopt;
        if (!packed) {
            ++image.m_leftOut;
        } else {
            const quint32 offset = quint32(image.m_data.size());
            appendRecord(image.m_data, contact, *packed, transform);
            const QByteArray &id = *packed;
            const quint32 packedValue = quint32(quint8(id[0])) << 24 | quint32(quint8(id[1])) << 16 |
                                        quint32(quint8(id[2])) << 8 | quint32(quint8(id[3]));
            appendLittleEndian(image.m_index, packedValue << 1);
            appendLittleEndian(image.m_index, offset);
            ++image.m_recordCount;
        }
        if (progress)
            progress->step(row + 1);
    }
    return image;
}

QByteArray AtCompatibleWriteImage::countRow() const
{
    QByteArray row;
    row.reserve(rowSize);
    appendLittleEndian(row, m_recordCount);
    appendLittleEndian(row, endAddress());
    row.append(8, '\0');
    return row;
}

MemoryImage AtCompatibleWriteImage::memoryImage() const
{
    MemoryImage image;
    image.addArea(rowArea(m_layout.indexAddress, m_layout.indexBlockRows, m_layout.blockStep,
                          filledToRows(m_index, char(0xff))));
    image.addArea(rowArea(m_layout.countRowAddress, 1, rowSize, countRow()));
    QByteArray data = filledToRows(m_data, '\0');
    data.append(dataTrailingRows * rowSize, '\0');
    image.addArea(rowArea(m_layout.dataAddress, m_layout.dataBlockRows, m_layout.blockStep, std::move(data)));
    return image;
}
