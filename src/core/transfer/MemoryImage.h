#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

class QIODevice;

// What a write puts into a radio's memory, in the order it is sent. It is made of areas; an area's bytes go
// out in pieces of one frame each (16-byte rows of an AT-compatible radio, 1024-byte blocks of an RT-4D),
// laid over memory blocks that hold `piecesPerBlock` pieces and start `blockStep` bytes apart, so a block may
// leave a gap before the next. The write sends the pieces; the image command prints them, so a list can be
// checked before it reaches a radio.
class MemoryImage
{
public:
    struct Area
    {
        quint32 start = 0;
        quint32 piecesPerBlock = 1;
        quint32 blockStep = 0;
        qsizetype pieceSize = 16;
        // A whole number of pieces.
        QByteArray bytes;

        qsizetype pieceCount() const { return pieceSize > 0 ? bytes.size() / pieceSize : 0; }
        quint32 pieceAddress(qsizetype piece) const;
        QByteArrayView piece(qsizetype index) const
        {
            return QByteArrayView(bytes).sliced(index * pieceSize, pieceSize);
        }
    };

    static constexpr qsizetype textRowSize = 16;

    void addArea(Area area) { m_areas.append(std::move(area)); }
    const QList<Area> &areas() const { return m_areas; }
    qsizetype pieceCount() const;
    bool isEmpty() const { return m_areas.isEmpty(); }

    // One line per 16 bytes, in the order of writing: "AAAAAAAA: XX XX ... XX", the row's address in eight
    // upper-case hexadecimal digits, then its bytes in upper-case hexadecimal, blank-separated. A piece of
    // 1024 bytes gives 64 lines, the address counting on within the piece.
    QByteArray toText() const;
    // The same text written to a device in pieces, so that a large image never exists twice in memory; false
    // when the device refused a piece.
    bool writeText(QIODevice &out) const;
    // One such line, without the line break.
    static void appendTextRow(QByteArray &out, quint32 address, QByteArrayView row);

private:
    // Appends the lines to `text`, handing it to `flush` whenever it has grown past `pieceLimit` and at the
    // end.
    template <typename Flush>
    bool forEachTextPiece(QByteArray &text, qsizetype pieceLimit, Flush &&flush) const;

    QList<Area> m_areas;
};
