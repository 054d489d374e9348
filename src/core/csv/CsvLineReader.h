#pragma once

#include "core/csv/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

// Walks the lines of a radio CSV file held in memory and decodes them as strict UTF-8. CR LF, a lone LF and
// a lone CR all end a line, since the files come from several programs and systems; a leading byte-order
// mark is skipped. Bytes that are not valid UTF-8 stop the walk at their line instead of being replaced, so
// nothing the user did not write reaches the contact list. A file the user said is in a single-byte encoding
// is decoded from that one instead, where every byte is a character and nothing stops the walk.
//
// The text is decoded in blocks of whole lines into one buffer that is reused, which is far cheaper than a
// decoder call per line and keeps memory flat however large the file. A line of MaxLineBytes or more is
// skipped without being decoded, so one endless line costs no more memory than a short one.
class CsvLineReader
{
public:
    enum class Status
    {
        Line,
        End,
        InvalidUtf8,
        TooLong, // the line holds MaxLineBytes or more; it was skipped
    };

    // A contact's ten values hold a few hundred characters at most, under 2 KiB even with four bytes a
    // character: a line thirty times that is no contact, and decoding it whole would cost memory for
    // nothing (a line of 500 MB took 1.8 GB).
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

    // The bytes must outlive the reader. A file read in pieces gives its later pieces with
    // `fileStart` false, so that a byte-order mark there is kept as the character it is.
    explicit CsvLineReader(QByteArrayView bytes, bool fileStart = true,
                           TextEncoding encoding = TextEncoding::Utf8);

    static QByteArrayView withoutBom(QByteArrayView bytes);
    // How many lines next() will hand out, the header included.
    static qsizetype countLines(QByteArrayView bytes);

    // Moves to the next line. After InvalidUtf8 and TooLong, lineNumber() names the line and line() is empty;
    // the next call goes on after it.
    Status next();
    // The current line without its line end; valid until next() is called again.
    QStringView line() const { return m_line; }
    // 1-based; 0 before the first call of next().
    qsizetype lineNumber() const { return m_lineNumber; }

private:
    // Where the line starting at `from` ends in `text` and where the next one starts.
    template <typename View>
    static std::pair<qsizetype, qsizetype> lineAt(View text, qsizetype from);
    // Decodes the next block of whole lines; false at the end of the bytes.
    bool decodeBlock();

    QByteArrayView m_bytes;
    qsizetype m_blockEnd = 0; // in m_bytes
    QByteArrayView m_block;
    TextEncoding m_encoding;
    QStringDecoder m_decoder;
    // The decoded block, or a single line while a block that holds bad bytes is walked line by line to
    // find the bad one.
    QString m_text;
    qsizetype m_textSize = 0;
    bool m_lineByLine = false;
    bool m_tooLong = false;   // the block is a line of MaxLineBytes or more, skipped
    qsizetype m_position = 0; // in m_text, or in m_block when going line by line
    qsizetype m_lineNumber = 0;
    QStringView m_line;
};
