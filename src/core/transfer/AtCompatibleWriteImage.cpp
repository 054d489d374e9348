#include "core/transfer/AtCompatibleWriteImage.h"

#include "core/config/SelectedProfile.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/Progress.h"
#include "core/memory/LargeMemory.h"
#include "core/model/Contact.h"
#include "core/model/ContactField.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleFrames.h"

#include <array>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype rowSize = AtCompatibleFrames::rowSize;
constexpr int callSignLength = 8;
// Records between two reports of the position: a few hundred microseconds of work.
constexpr int progressStride = 256;

void appendLittleEndian(QByteArray &out, quint32 value)
{
    const qsizetype at = out.size();
    out.resize(at + 4);
    char *const p = out.data() + at;
    p[0] = char(value & 0xff);
    p[1] = char(value >> 8 & 0xff);
    p[2] = char(value >> 16 & 0xff);
    p[3] = char(value >> 24 & 0xff);
}

// Writes a text as UTF-8 followed by its closing 00 at `p`, which has room for three bytes a unit and one
// more; returns the position after it. A lone surrogate becomes U+FFFD, as QString::toUtf8 makes it.
char *writeUtf8Text(char *p, QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xc0 | c >> 6);
            *p++ = char(0x80 | (c & 0x3f));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
            *p++ = char(0xf0 | c >> 18);
            *p++ = char(0x80 | (c >> 12 & 0x3f));
            *p++ = char(0x80 | (c >> 6 & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
            continue;
        }
        if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        *p++ = char(0xe0 | c >> 12);
        *p++ = char(0x80 | (c >> 6 & 0x3f));
        *p++ = char(0x80 | (c & 0x3f));
    }
    *p++ = '\0';
    return p;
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
    appendRecord(data, ContactView::of(contact), packedId, transform);
}

void AtCompatibleWriteImage::appendRecord(QByteArray &data, const ContactView &contact,
                                          QByteArrayView packedId, const OutputTransform &transform)
{
    // The six texts in the order the radio keeps them (name, city, call sign, state, country, remarks),
    // transformed one after another into a buffer kept from record to record.
    static thread_local std::vector<char16_t> buffer;
    static thread_local QString joined;

    // The radio has one name field; the last name joins the first after a blank, and only when there is one.
    QStringView name = contact.firstName;
    if (!contact.lastName.isEmpty()) {
        joined.resize(0);
        joined.append(contact.firstName).append(u' ').append(contact.lastName);
        name = joined;
    }
    // The call sign has room for eight characters, whatever the length limit.
    const QStringView sign =
        contact.callSign.first(ContactFields::unitsWithin(contact.callSign, callSignLength));
    const std::array<QStringView, 6> values{name,          contact.city,    sign,
                                            contact.state, contact.country, contact.remarks};
    size_t room = 0;
    for (const QStringView value : values)
        room += size_t(transform.roomForText(value));
    if (buffer.size() < room)
        buffer.resize(room);

    std::array<QStringView, 6> texts;
    char16_t *out = buffer.data();
    for (size_t i = 0; i < values.size(); ++i) {
        char16_t *const begin = out;
        if (i == 2)
            out = transform.writeTransliterated(out, values[i]);
        else // the city field is one character shorter than the others
            out = transform.writeText(out, values[i], i == 1 ? 1 : 0);
        texts[i] = QStringView(begin, out - begin);
    }

    qsizetype bytes = 6;
    for (const QStringView text : texts)
        bytes += text.size() * 3 + 1;
    const qsizetype start = data.size();
    data.resize(start + bytes);
    char *p = data.data() + start;
    *p++ = char(contact.callType.value_or(0));
    p = std::copy(packedId.begin(), packedId.end(), p);
    *p++ = char(contact.callAlert.value_or(0));
    for (const QStringView text : texts)
        p = writeUtf8Text(p, text);
    data.truncate(p - data.constData());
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
    // A user list's records take 50 to 70 bytes; room for that saves most of the regrowing and copying.
    image.m_data.reserve(qsizetype(rows) * 72 + dataTrailingRows * rowSize + rowSize);
    image.m_index.reserve(qsizetype(rows) * 8);
    LargeMemory::preferHugePages(image.m_data.data(), size_t(image.m_data.capacity()));
    LargeMemory::preferHugePages(image.m_index.data(), size_t(image.m_index.capacity()));
    for (int row = 0; row < rows; ++row) {
        const ContactView contact = table.view(row);
        // IDs out of range are refused before a write is built; here they are only kept out of the image.
        const std::optional<quint32> packed = contact.id && *contact.id >= 0
                                                  ? AtCompatibleFrames::packedIdValue(quint32(*contact.id))
                                                  : std::nullopt;
        if (!packed) {
            ++image.m_leftOut;
        } else {
            const quint32 offset = quint32(image.m_data.size());
            const char id[4] = {char(*packed >> 24), char(*packed >> 16), char(*packed >> 8), char(*packed)};
            appendRecord(image.m_data, contact, QByteArrayView(id, 4), transform);
            appendLittleEndian(image.m_index, *packed << 1);
            appendLittleEndian(image.m_index, offset);
            ++image.m_recordCount;
        }
        if (progress && row % progressStride == 0)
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

MemoryImage AtCompatibleWriteImage::memoryImage() const &
{
    return AtCompatibleWriteImage(*this).memoryImage();
}

MemoryImage AtCompatibleWriteImage::memoryImage() &&
{
    MemoryImage image;
    QByteArray count = countRow();
    image.addArea(rowArea(m_layout.indexAddress, m_layout.indexBlockRows, m_layout.blockStep,
                          filledToRows(std::move(m_index), char(0xff))));
    image.addArea(rowArea(m_layout.countRowAddress, 1, rowSize, std::move(count)));
    QByteArray data = filledToRows(std::move(m_data), '\0');
    data.append(dataTrailingRows * rowSize, '\0');
    image.addArea(rowArea(m_layout.dataAddress, m_layout.dataBlockRows, m_layout.blockStep, std::move(data)));
    return image;
}
