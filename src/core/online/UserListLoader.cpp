#include "core/online/UserListLoader.h"

#include "core/csv/CsvLineReader.h"
#include "core/interaction/Progress.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"
#include "core/model/GroupRule.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {
constexpr int userValues = 7;

// Lines between two reports of the position: a few hundred microseconds of work.
constexpr int progressStride = 256;

// The radios take IDs up to 99999999; a longer number could never be written to one.
constexpr int maxIdDigits = 8;

// Enough of the start of an answer to show a few dozen characters of it in any encoding.
constexpr qsizetype beginningBytes = 256;

// An ID as the list writes it: plain decimal digits. A sign, a blank or any other character makes the line
// no user, where a general number conversion would take some of them.
std::optional<qint32> plainId(QStringView text)
{
    if (text.isEmpty() || text.size() > maxIdDigits)
        return std::nullopt;
    qint32 id = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        id = id * 10 + (c.unicode() - u'0');
    }
    return id;
}

// C0 and C1 controls and DEL: nothing a name holds, and a NUL or an escape in a radio's text can end it or
// garble the display.
bool isControl(QChar c)
{
    const char16_t unit = c.unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// The first seven comma-separated values; false when the line has fewer.
bool splitUser(QStringView line, std::array<QStringView, userValues> &values)
{
    const QChar *const end = line.data() + line.size();
    const QChar *p = line.data();
    for (int k = 0; k < userValues; ++k) {
        const QChar *const start = p;
        while (p < end && *p != u',')
            ++p;
        values[k] = QStringView(start, p - start);
        if (p == end)
            return k + 1 == userValues;
        ++p;
    }
    return true;
}

// The texts of `user` point into the line, or into `cleaned` when the line held control characters, which
// become blanks there; the store copies them into its own form.
bool fillUser(QStringView line, ContactView &user, QString &cleaned)
{
    if (std::any_of(line.begin(), line.end(), isControl)) {
        cleaned = line.toString();
        std::replace_if(cleaned.begin(), cleaned.end(), isControl, QChar(u' '));
        line = cleaned;
    }
    std::array<QStringView, userValues> values;
    if (!splitUser(line, values))
        return false;
    user.id = plainId(values[0]);
    if (!user.id)
        return false;
    user.group = GroupRule::fromIdText(values[0]);
    user.callSign = values[1];
    user.firstName = values[2];
    user.lastName = values[3];
    user.city = values[4];
    user.state = values[5];
    user.country = values[6];
    return true;
}

// Where the line that starts at `from` ends: its first CR or LF, or the end of the bytes.
qsizetype lineEnd(QByteArrayView bytes, qsizetype from)
{
    const char *const start = bytes.data() + from;
    const qsizetype rest = bytes.size() - from;
    const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(rest)));
    const qsizetype untilLf = lf ? lf - start : rest;
    const auto *cr = static_cast<const char *>(std::memchr(start, '\r', size_t(untilLf)));
    return from + (cr ? cr - start : untilLf);
}

// Past the line end at `end`; CR LF is one line end.
qsizetype pastLineEnd(QByteArrayView bytes, qsizetype end)
{
    if (end >= bytes.size())
        return bytes.size();
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

qsizetype lastLineEnd(QByteArrayView bytes)
{
    return std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
}
} // namespace

UserListLoader::UserListLoader(ContactTable &table, Progress *progress) : m_table(table), m_progress(progress)
{
    m_bulk.emplace(m_table);
}

void UserListLoader::add(QByteArrayView piece)
{
    if (m_beginning.size() < beginningBytes)
        m_beginning.append(piece.first(std::min(piece.size(), beginningBytes - m_beginning.size())));
    if (m_skippingLongLine) {
        const qsizetype end = lineEnd(piece, 0);
        if (end == piece.size())
            return;
        m_skippingLongLine = false;
        piece = piece.sliced(pastLineEnd(piece, end));
    }
    const qsizetype last = lastLineEnd(piece);
    if (last < 0) {
        holdPartialLine(piece);
        return;
    }
    QByteArrayView wholeLines = piece.first(last + 1);
    if (!m_partialLine.isEmpty()) {
        const qsizetype restOfLine = pastLineEnd(wholeLines, lineEnd(wholeLines, 0));
        m_partialLine.append(wholeLines.first(restOfLine));
        loadLines(m_partialLine);
        m_partialLine.clear();
        wholeLines = wholeLines.sliced(restOfLine);
    }
    loadLines(wholeLines);
    holdPartialLine(piece.sliced(last + 1));
}

UserListLoader::Result UserListLoader::finish()
{
    if (!m_partialLine.isEmpty())
        loadLines(m_partialLine);
    m_partialLine.clear();
    m_skippingLongLine = false;
    m_bulk.reset();
    return m_result;
}

void UserListLoader::holdPartialLine(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_partialLine.size() + bytes.size() <= maxLineBytes) {
        m_partialLine.append(bytes);
        return;
    }
    // Too long for a user already: counted now, and its bytes are dropped as they come until it ends.
    skipLine();
    m_partialLine.clear();
    m_partialLine.squeeze();
    m_skippingLongLine = true;
}

void UserListLoader::skipLine()
{
    m_atStart = false;
    if (++m_lineNumber > 1)
        ++m_result.skipped;
}

void UserListLoader::loadLines(QByteArrayView wholeLines)
{
    // A line far longer than any user's is left out by its length in bytes, so the result does not depend
    // on how the list arrived in pieces.
    qsizetype start = 0;
    for (qsizetype lineStart = 0; lineStart < wholeLines.size();) {
        const qsizetype end = lineEnd(wholeLines, lineStart);
        const qsizetype next = pastLineEnd(wholeLines, end);
        if (end - lineStart > maxLineBytes) {
            readLines(wholeLines.sliced(start, lineStart - start));
            skipLine();
            start = next;
        }
        lineStart = next;
    }
    readLines(wholeLines.sliced(start));
}

void UserListLoader::readLines(QByteArrayView lines)
{
    if (lines.isEmpty())
        return;
    // Decoded a block at a time into a reused buffer: a whole decoded copy of the list would be 40 MB of
    // fresh memory touched once.
    CsvLineReader reader(lines, m_atStart);
    m_atStart = false;
    ContactView user;
    user.callType = 0;
    user.callAlert = 0;
    for (;;) {
        const CsvLineReader::Status status = reader.next();
        if (status == CsvLineReader::Status::End)
            break;
        ++m_lineNumber;
        if (m_progress && m_lineNumber % progressStride == 1)
            m_progress->step(m_lineNumber);
        if (m_lineNumber == 1) {
            std::array<QStringView, userValues> values;
            m_headerSeen = status == CsvLineReader::Status::Line && splitUser(reader.line(), values);
            continue;
        }
        // A line of bytes that are no UTF-8, or one far longer than any user's.
        if (status != CsvLineReader::Status::Line) {
            ++m_result.skipped;
            continue;
        }
        if (reader.line().isEmpty())
            continue;
        if (fillUser(reader.line(), user, m_cleanedLine) && m_table.appendRecord(user))
            ++m_result.loaded;
        else
            ++m_result.skipped;
    }
}

UserListLoader::Result UserListLoader::load(QByteArrayView body, ContactTable &table, Progress &progress)
{
    const qint64 lines = CsvLineReader::countLines(body);
    progress.setMaximum(lines);
    table.reserve(table.count() + int(qMin<qint64>(lines, std::numeric_limits<int>::max())));
    UserListLoader loader(table, &progress);
    loader.add(body);
    return loader.finish();
}
