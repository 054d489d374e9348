#include "core/transfer/MemoryImage.h"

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

void MemoryImage::appendTextRow(QByteArray &out, quint32 address, QByteArrayView row)
{
    const qsizetype start = out.size();
    out.resize(start + 10 + row.size() * 3 - (row.isEmpty() ? 0 : 1));
    char *p = out.data() + start;
    for (int shift = 28; shift >= 0; shift -= 4)
        *p++ = hexDigits[(address >> shift) & 0xf];
    *p++ = ':';
    *p++ = ' ';
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            *p++ = ' ';
        const quint8 byte = quint8(row[i]);
        *p++ = hexDigits[byte >> 4];
        *p++ = hexDigits[byte & 0xf];
    }
}

QByteArray MemoryImage::toText() const
{
    qsizetype rows = 0;
    for (const Area &area : m_areas)
        rows += (area.bytes.size() + textRowSize - 1) / textRowSize;
    QByteArray text;
    text.reserve(rows * textLineLength);
    for (const Area &area : m_areas) {
        for (qsizetype i = 0; i < area.pieceCount(); ++i) {
            const QByteArrayView piece = area.piece(i);
            const quint32 address = area.pieceAddress(i);
            for (qsizetype offset = 0; offset < piece.size(); offset += textRowSize) {
                appendTextRow(text, address + quint32(offset),
                              piece.sliced(offset, qMin(textRowSize, piece.size() - offset)));
                text += '\n';
            }
        }
    }
    return text;
}
