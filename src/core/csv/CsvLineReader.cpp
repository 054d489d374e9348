#include "core/csv/CsvLineReader.h"

#include <cstring>
#include <type_traits>

namespace {
constexpr char bom[] = "\xEF\xBB\xBF";
// A block is decoded at once; a line that does not end within one is too long (see MaxLineBytes).
constexpr qsizetype blockSize = CsvLineReader::MaxLineBytes;

// Past the line end that starts at `end` (CR LF counts as one).
template <typename View>
qsizetype pastLineEnd(View text, qsizetype end)
{
    if (end >= text.size())
        return text.size();
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        return end + 2;
    return end + 1;
}
} // namespace

CsvLineReader::CsvLineReader(QByteArrayView bytes, bool fileStart, TextEncoding encoding)
    : m_bytes(fileStart && encoding == TextEncoding::Utf8 ? withoutBom(bytes) : bytes), m_encoding(encoding),
      // A byte-order mark inside the text is a character like any other; only the file's first one is
      // dropped, above.
      m_decoder(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

QByteArrayView CsvLineReader::withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(bom, 3)) ? bytes.sliced(3) : bytes;
}

qsizetype CsvLineReader::countLines(QByteArrayView bytes)
{
    bytes = withoutBom(bytes);
    if (bytes.isEmpty())
        return 0;
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    qsizetype lines = 0;
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    // Only a CR that is not the first half of a CR LF ends a line of its own.
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\r', end - p))); ++p) {
        if (p + 1 == end || p[1] != '\n')
            ++lines;
    }
    if (end[-1] != '\n' && end[-1] != '\r')
        ++lines;
    return lines;
}

template <typename View>
std::pair<qsizetype, qsizetype> CsvLineReader::lineAt(View text, qsizetype from)
{
    // Lines are short, so one pass that tests each unit beats two library searches per line: a single
    // comparison passes every unit above CR, which is nearly all of them.
    const auto *const data = [&text] {
        if constexpr (std::is_same_v<View, QStringView>)
            return text.utf16();
        else
            return reinterpret_cast<const unsigned char *>(text.data());
    }();
    const qsizetype size = text.size();
    qsizetype end = from;
    while (end < size && (data[end] > '\r' || (data[end] != '\n' && data[end] != '\r')))
        ++end;
    return {end, pastLineEnd(text, end)};
}

bool CsvLineReader::decodeBlock()
{
    const qsizetype start = m_blockEnd;
    if (start >= m_bytes.size())
        return false;
    // The block ends after the last LF of its window, so no line and no CR LF is split between blocks; a
    // window without one ends after its last CR. A window without any line end starts with a line too long
    // to be a contact: it is passed over to its end unread.
    qsizetype end = m_bytes.size();
    m_tooLong = false;
    if (end - start > blockSize) {
        const QByteArrayView window = m_bytes.sliced(start, blockSize);
        qsizetype last = window.lastIndexOf('\n');
        if (last < 0)
            last = window.lastIndexOf('\r');
        if (last < 0) {
            const QByteArrayView rest = m_bytes.sliced(start + blockSize);
            const qsizetype lf = rest.indexOf('\n');
            const qsizetype cr = rest.first(lf < 0 ? rest.size() : lf).indexOf('\r');
            m_blockEnd = pastLineEnd(m_bytes, start + blockSize +
                                                  (cr >= 0   ? cr
                                                   : lf >= 0 ? lf
                                                             : rest.size()));
            m_block = {};
            m_textSize = 0;
            m_lineByLine = false;
            m_position = 0;
            m_tooLong = true;
            return true;
        }
        end = pastLineEnd(m_bytes, start + last);
    }
    m_blockEnd = end;
    m_block = m_bytes.sliced(start, end - start);

    m_position = 0;
    if (m_encoding != TextEncoding::Utf8) {
        if (m_text.size() < m_block.size())
            m_text.resize(m_block.size());
        QChar *const out = m_text.data();
        m_textSize = TextEncodings::decodeSingleByte(m_encoding, m_block, out) - out;
        m_lineByLine = false;
        return true;
    }
    const qsizetype space = m_decoder.requiredSpace(m_block.size());
    if (m_text.size() < space)
        m_text.resize(space);
    QChar *const out = m_text.data();
    m_textSize = m_decoder.appendToBuffer(out, m_block) - out;
    m_lineByLine = m_decoder.hasError();
    m_decoder.resetState();
    return true;
}

CsvLineReader::Status CsvLineReader::next()
{
    m_line = {};
    const qsizetype available = m_lineByLine ? m_block.size() : m_textSize;
    if (m_position >= available && !decodeBlock())
        return Status::End;
    ++m_lineNumber;
    if (m_tooLong) {
        m_tooLong = false;
        return Status::TooLong;
    }

    if (!m_lineByLine) {
        const QStringView text(m_text.constData(), m_textSize);
        const auto [end, next] = lineAt(text, m_position);
        m_line = text.sliced(m_position, end - m_position);
        m_position = next;
        return Status::Line;
    }

    const auto [end, next] = lineAt(m_block, m_position);
    const QByteArrayView bytes = m_block.sliced(m_position, end - m_position);
    m_position = next;
    QChar *const out = m_text.data();
    QChar *const outEnd = m_decoder.appendToBuffer(out, bytes);
    if (m_decoder.hasError()) {
        m_decoder.resetState();
        return Status::InvalidUtf8;
    }
    m_line = QStringView(out, outEnd - out);
    return Status::Line;
}
