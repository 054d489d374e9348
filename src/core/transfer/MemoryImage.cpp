#include "core/transfer/MemoryImage.h"

#include "core/files/WriteBehind.h"

#include <QIODevice>

#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";
// "AAAAAAAA: ", 16 times "XX " less the last blank, and the line break.
constexpr qsizetype textLineLength = 10 + MemoryImage::textRowSize * 3;

} // namespace

quint32 MemoryImage::Area::pieceAddress(qsizetype piece) const
{
    const quint32 perBlock = qMax(piecesPerBlock, quint32(1));
    return start + quint32(piece) / perBlock * blockStep + quint32(piece) % perBlock * quint32(pieceSize);
}

qsizetype MemoryImage::pieceCount() const
{
    qsizetype count = 0;
    for (const Area &area : m_areas)
        count += area.pieceCount();
    return count;
}

namespace {

// "XX " for every byte value, with a fourth byte so that each can be copied as one word.
constexpr auto hexPairs = [] {
    std::array<std::array<char, 4>, 256> pairs{};
    for (int byte = 0; byte < 256; ++byte)
        pairs[size_t(byte)] = {hexDigits[byte >> 4], hexDigits[byte & 0xf], ' ', ' '};
    return pairs;
}();

// Writes one line at `p` and returns the position after it; `p` has room for textLineLength bytes.
char *writeTextRow(char *p, quint32 address, QByteArrayView row)
{
    for (int shift = 28; shift >= 0; shift -= 4)
        *p++ = hexDigits[(address >> shift) & 0xf];
    *p++ = ':';
    *p++ = ' ';
    if (row.isEmpty())
        return p;
    // Every byte but the last as "XX " in one copy of four (the fourth is overwritten by the next byte).
    for (qsizetype i = 0; i + 1 < row.size(); ++i) {
        std::memcpy(p, hexPairs[quint8(row[i])].data(), 4);
        p += 3;
    }
    const quint8 last = quint8(row.back());
    *p++ = hexDigits[last >> 4];
    *p++ = hexDigits[last & 0xf];
    return p;
}

} // namespace

void MemoryImage::appendTextRow(QByteArray &out, quint32 address, QByteArrayView row)
{
    const qsizetype start = out.size();
    out.resize(start + textLineLength);
    char *const end = writeTextRow(out.data() + start, address, row);
    out.truncate(end - out.constData());
}

template <typename Flush>
bool MemoryImage::forEachTextPiece(QByteArray &text, qsizetype pieceLimit, Flush &&flush) const
{
    // Lines are written straight into the buffer, which always has room for one more piece of memory.
    qsizetype used = text.size();
    const auto ensureRoom = [&](qsizetype pieceBytes) {
        const qsizetype needed = used + (pieceBytes / textRowSize + 1) * textLineLength;
        if (text.size() < needed)
            text.resize(qMax(needed, text.capacity()));
    };
    for (const Area &area : m_areas) {
        for (qsizetype i = 0; i < area.pieceCount(); ++i) {
            const QByteArrayView piece = area.piece(i);
            const quint32 address = area.pieceAddress(i);
            ensureRoom(piece.size());
            char *p = text.data() + used;
            for (qsizetype offset = 0; offset < piece.size(); offset += textRowSize) {
                p = writeTextRow(p, address + quint32(offset),
                                 piece.sliced(offset, qMin(textRowSize, piece.size() - offset)));
                *p++ = '\n';
            }
            used = p - text.constData();
            if (used >= pieceLimit) {
                text.truncate(used);
                if (!flush(text))
                    return false;
                used = text.size();
            }
        }
    }
    text.truncate(used);
    return flush(text);
}

QByteArray MemoryImage::toText() const
{
    qsizetype rows = 0;
    for (const Area &area : m_areas)
        rows += (area.bytes.size() + textRowSize - 1) / textRowSize;
    QByteArray text;
    text.reserve(rows * textLineLength);
    forEachTextPiece(text, std::numeric_limits<qsizetype>::max(), [](QByteArray &) { return true; });
    return text;
}

bool MemoryImage::writeText(QIODevice &out) const
{
    constexpr qsizetype pieceBytes = 1 << 20;
    QByteArray text;
    text.reserve(pieceBytes + 1024 * textLineLength);
    WriteBehind writeBehind;
    return forEachTextPiece(text, pieceBytes, [&out, &writeBehind](QByteArray &piece) {
        // A failed write returns at once, so errno still holds its reason.
        if (out.write(piece) != piece.size())
            return false;
        piece.resize(0);
        writeBehind.written(out);
        return true;
    });
}
