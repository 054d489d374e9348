#include "core/csv/CsvReader.h"

#include "core/csv/CsvHeaderProbe.h"
#include "core/csv/CsvLineReader.h"

#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/memory/LargeBuffer.h"
#include "core/memory/LargeMemory.h"
#include "core/model/Contact.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"
#include "core/model/DecimalText.h"
#include "core/model/GroupRule.h"
#include "core/parallel/OrderedChunks.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace {
// The most values a line of any family carries.
constexpr int maxColumns = 10;

using Values = std::array<QStringView, maxColumns>;
using Failure = CsvReadResult::LineFailure;

// Cuts a quoted line at its double quotes: value k lies between the (2k-1)-th and the 2k-th quote, whatever
// stands between the quoted values. The last value may run to the end of the line when its closing quote
// is missing.
bool splitAtQuotes(QStringView line, int count, Values &values)
{
    const QChar *const begin = line.data();
    const QChar *const end = begin + line.size();
    const QChar *p = begin;
    for (int k = 0; k < count; ++k) {
        while (p < end && *p != u'"')
            ++p;
        if (p == end)
            return false;
        const QChar *const start = ++p;
        while (p < end && *p != u'"')
            ++p;
        if (p == end && k + 1 < count)
            return false;
        values[k] = QStringView(start, p - start);
        if (p < end)
            ++p;
    }
    return true;
}

// The first `count` comma-separated pieces; further pieces are ignored.
bool splitAtCommas(QStringView line, int count, Values &values)
{
    const QChar *const end = line.data() + line.size();
    const QChar *p = line.data();
    for (int k = 0; k < count; ++k) {
        const QChar *const start = p;
        while (p < end && *p != u',')
            ++p;
        values[k] = QStringView(start, p - start);
        if (p == end) {
            if (k + 1 < count)
                return false;
            break;
        }
        ++p;
    }
    return true;
}

// Cuts a line as a spreadsheet writes it: values joined by `separator`, a value in double quotes when it
// holds the separator or a quote, and a quote inside one doubled. Such a value is given without its quotes;
// one with doubled quotes, or with text after its closing quote, is put together in `scratch`, which is made
// as long as the line first so that no view into it moves. A quoted value without its closing quote runs to
// the end.
bool splitFields(QStringView line, QChar separator, int count, Values &values, QString &scratch)
{
    if (scratch.size() < line.size())
        scratch.resize(line.size());
    QChar *out = scratch.data();
    const QChar *const end = line.data() + line.size();
    const QChar *p = line.data();
    for (int k = 0; k < count; ++k) {
        if (p < end && *p == u'"') {
            const QChar *const start = ++p;
            while (p < end && *p != u'"')
                ++p;
            if (p == end || p + 1 == end || p[1] == separator) {
                values[k] = QStringView(start, p - start);
                if (p < end)
                    ++p;
            } else {
                // A doubled quote or text after the closing quote: copied, the quote pairs made single.
                QChar *const copy = out;
                out = std::copy(start, p, out);
                while (p < end) {
                    if (*p == u'"' && p + 1 < end && p[1] == u'"') {
                        *out++ = u'"';
                        p += 2;
                    } else if (*p == u'"') {
                        ++p;
                        while (p < end && *p != separator)
                            *out++ = *p++;
                        break;
                    } else {
                        *out++ = *p++;
                    }
                }
                values[k] = QStringView(copy, out - copy);
            }
        } else {
            const QChar *const start = p;
            while (p < end && *p != separator)
                ++p;
            values[k] = QStringView(start, p - start);
        }
        if (p == end) {
            if (k + 1 < count)
                return false;
            break;
        }
        ++p; // the separator
    }
    return true;
}

// How a file's lines are cut, decided once from its header line.
enum class LineSplit
{
    Quotes, // the AT software's own: every value quoted, whatever stands between
    Commas, // the other families' own: never quoted
    Fields, // as a spreadsheet saves it (CsvHeaderProbe::separator)
};

LineSplit splitOf(const CsvLayout &layout, QStringView header, QChar separator)
{
    if (layout.quoted && header.startsWith(u'"'))
        return LineSplit::Quotes;
    // A quoted header of a family that quotes nothing: a spreadsheet told to quote every text.
    if (!layout.quoted && separator == u',' && !header.startsWith(u'"'))
        return LineSplit::Commas;
    return LineSplit::Fields;
}

// Sets the ID and the group from the ID column's text; false when the text is not a number.
bool setId(ContactView &contact, QStringView idText)
{
    const std::optional<qint32> id = DecimalText::toInt(idText);
    if (!id)
        return false;
    contact.id = id;
    contact.group = GroupRule::fromIdText(idText);
    return true;
}

QStringView *textField(ContactView &contact, ContactField field)
{
    switch (field) {
    case ContactField::FirstName:
        return &contact.firstName;
    case ContactField::LastName:
        return &contact.lastName;
    case ContactField::City:
        return &contact.city;
    case ContactField::State:
        return &contact.state;
    case ContactField::CallSign:
        return &contact.callSign;
    case ContactField::Country:
        return &contact.country;
    case ContactField::Remarks:
        return &contact.remarks;
    default:
        return nullptr;
    }
}

// Reads the lines of one family by the columns of its table.
class LineParser
{
public:
    LineParser(CsvFamily family, const CsvCodeNames &codes, QStringView header)
        : m_layout(CsvFamilies::layout(family)), m_separator(CsvHeaderProbe::separator(header)),
          m_split(splitOf(m_layout, header, m_separator))
    {
        m_count = int(m_layout.columns.size());
        for (int i = 0; i < codes.callTypes.count(); ++i)
            m_typeNames.append({codes.callTypes.row(i).id, codes.callTypes.row(i).name});
        for (int i = 0; i < codes.callAlerts.count(); ++i)
            m_alertNames.append({codes.callAlerts.row(i).id, codes.callAlerts.row(i).name});
    }

    // Fills `contact` from one data line, its texts pointing into the line (the store copies them); the
    // reason of the refusal otherwise.
    Failure parse(QStringView line, ContactView &contact) const
    {
        contact = ContactView();
        if (line.isEmpty())
            return Failure::EmptyLine;
        Values v;
        if (!split(line, v))
            return Failure::TooFewValues;
        for (int k = 0; k < m_count; ++k) {
            const CsvColumn &column = m_layout.columns[k];
            switch (column.value) {
            case CsvValue::RowNumber:
                // The running number is the other program's business.
                break;
            case CsvValue::Id:
                if (v[k].isEmpty() && !m_layout.idRequired)
                    break;
                if (!setId(contact, v[k]))
                    return Failure::IdNotANumber;
                break;
            case CsvValue::CodeName:
                if (column.field == ContactField::CallType)
                    contact.callType = code(v[k], m_typeNames);
                else
                    contact.callAlert = code(v[k], m_alertNames);
                break;
            case CsvValue::CallSign:
            case CsvValue::RawCallSign:
            case CsvValue::Text:
            case CsvValue::ShortText:
            case CsvValue::Name:
            case CsvValue::TrimmedName:
                *textField(contact, *column.field) = v[k];
                break;
            }
        }
        if (m_layout.defaultCodes) {
            contact.callType = 0;
            contact.callAlert = 0;
        }
        return Failure::None;
    }

private:
    using Names = QList<std::pair<qint32, QString>>;

    bool split(QStringView line, Values &v) const
    {
        switch (m_split) {
        case LineSplit::Quotes:
            return splitAtQuotes(line, m_count, v);
        case LineSplit::Commas:
            return splitAtCommas(line, m_count, v);
        case LineSplit::Fields:
            break;
        }
        return splitFields(line, m_separator, m_count, v, m_scratch);
    }

    // Compared exactly, letter case included.
    static std::optional<qint32> code(QStringView text, const Names &names)
    {
        for (const auto &[code, name] : names) {
            if (text == name)
                return code;
        }
        return std::nullopt;
    }

    const CsvLayout &m_layout;
    QChar m_separator;
    LineSplit m_split;
    // Values put together from a spreadsheet's quoted values; each thread has a parser of its own.
    mutable QString m_scratch;
    int m_count = 0;
    Names m_typeNames;
    Names m_alertNames;
};

QString reasonText(Failure failure, std::optional<qint32> duplicateId)
{
    switch (failure) {
    case Failure::None:
        break;
    case Failure::InvalidUtf8:
        return QStringLiteral("not valid UTF-8");
    case Failure::TooLong:
        return QStringLiteral("line far longer than any contact can be");
    case Failure::EmptyLine:
        return QStringLiteral("empty line");
    case Failure::TooFewValues:
        return QStringLiteral("too few values");
    case Failure::IdNotANumber:
        return QStringLiteral("ID is not a number");
    case Failure::DuplicateId:
        return QStringLiteral("duplicate TG/DMR ID %1").arg(duplicateId.value_or(0));
    case Failure::DuplicateWithoutId:
        return QStringLiteral("duplicate contact without a TG/DMR ID");
    }
    return {};
}

CsvReadResult cannotRead(const FileFailure &failure, const QString &what, const ContactTable &table)
{
    CsvReadResult result;
    result.ok = false;
    result.file = failure;
    result.reason = what;
    if (!failure.systemText.isEmpty())
        result.reason += QStringLiteral(": ") + failure.systemText;
    result.contacts = table.count();
    return result;
}

// Where a piece of whole lines lies in the bytes of a file, and how many lines come before it.
struct LinePiece
{
    qint64 offset = 0;
    qsizetype size = 0;
    qint64 linesBefore = 0;
    qint64 lines = 0;
};

// What one piece gave: the contacts of its lines, in order, up to the first line that could not be read.
struct PieceContacts
{
    ContactTable::Batch contacts;
    // The line of the first contact; the others follow it line by line, as every line of a piece but the
    // header is a contact until one fails.
    qint64 firstLine = 0;
    Failure failure = Failure::None;
    qint64 failedLine = 0;
    // The bytes of the piece could not be had (a file that changed or went away since it was counted).
    bool unreadable = false;
};

// The bytes of a piece for one thread; nothing when they cannot be had.
using PieceBytes = std::function<std::optional<QByteArrayView>(int worker, const LinePiece &piece)>;

// Parses the lines of a file, given in pieces of whole lines, on two threads, and stores them in the table
// in their order until one cannot be stored. Only the calling thread touches the table.
class PieceLoader
{
public:
    PieceLoader(CsvFamily family, const CsvCodeNames &codes, QStringView header, TextEncoding encoding,
                ContactTable &table, Progress &progress, CsvReadResult &result)
        : m_parsers{LineParser(family, codes, header), LineParser(family, codes, header)},
          m_encoding(encoding), m_table(table), m_progress(progress), m_result(result)
    {
    }

    // False once a line failed or a piece could not be had; `result` then tells which and why.
    bool load(const std::vector<LinePiece> &pieces, const PieceBytes &bytesOf)
    {
        const auto make = [&](int worker, int index, PieceContacts &out) {
            parse(m_parsers[size_t(worker)], pieces[size_t(index)], index == 0, m_encoding, bytesOf, worker,
                  out);
        };
        const auto take = [&](int index, PieceContacts &piece) {
            // Every line would read the clock a million times for the 30 updates a second that are shown.
            m_progress.step(pieces[size_t(index)].linesBefore + 1);
            return store(piece);
        };
        return OrderedChunks<PieceContacts>::run(int(pieces.size()), make, take);
    }

    // True when reading stopped because the bytes of a piece could not be had.
    bool stoppedUnreadable() const { return m_unreadable; }

private:
    static void parse(const LineParser &parser, const LinePiece &piece, bool fileStart, TextEncoding encoding,
                      const PieceBytes &bytesOf, int worker, PieceContacts &out)
    {
        out.contacts.clear(int(std::min<qint64>(piece.lines, std::numeric_limits<int>::max())));
        out.firstLine = 0;
        out.failure = Failure::None;
        out.failedLine = 0;
        out.unreadable = false;
        const std::optional<QByteArrayView> bytes = bytesOf(worker, piece);
        if (!bytes) {
            out.unreadable = true;
            return;
        }
        CsvLineReader lines(*bytes, fileStart, encoding);
        ContactView contact;
        for (;;) {
            const CsvLineReader::Status status = lines.next();
            if (status == CsvLineReader::Status::End)
                return;
            const qint64 lineNumber = piece.linesBefore + lines.lineNumber();
            Failure failure =
                status == CsvLineReader::Status::TooLong ? Failure::TooLong : Failure::InvalidUtf8;
            if (status == CsvLineReader::Status::Line) {
                if (lineNumber == 1)
                    continue;
                failure = parser.parse(lines.line(), contact);
                if (failure == Failure::None) {
                    if (out.contacts.count() == 0)
                        out.firstLine = lineNumber;
                    out.contacts.append(contact);
                    continue;
                }
            }
            out.failure = failure;
            out.failedLine = lineNumber;
            return;
        }
    }

    bool store(PieceContacts &piece)
    {
        const ContactTable::BatchResult stored = m_table.appendBatch(std::move(piece.contacts));
        if (stored.refused >= 0) {
            fail(piece.firstLine + stored.refused,
                 stored.refusedId ? Failure::DuplicateId : Failure::DuplicateWithoutId);
            m_result.duplicateId = stored.refusedId;
            m_result.reason = reasonText(m_result.lineFailure, m_result.duplicateId);
            return false;
        }
        if (piece.failure != Failure::None) {
            fail(piece.failedLine, piece.failure);
            return false;
        }
        if (piece.unreadable) {
            m_unreadable = true;
            return false;
        }
        return true;
    }

    void fail(qint64 line, Failure failure)
    {
        m_result.ok = false;
        m_result.failedLine = line;
        m_result.lineFailure = failure;
        m_result.reason = reasonText(failure, std::nullopt);
    }

    const std::array<LineParser, OrderedChunks<PieceContacts>::workers> m_parsers;
    TextEncoding m_encoding;
    ContactTable &m_table;
    Progress &m_progress;
    CsvReadResult &m_result;
    bool m_unreadable = false;
};

// Reads a file in pieces of whole lines through one buffer that is reused. A whole file read at once would
// be fresh memory that the kernel has to provide page by page, which on the machines measured costs three
// times as much as reading the file twice over.
class FilePieces
{
public:
    static constexpr size_t pieceSize = LargeMemory::hugePageSize;

    explicit FilePieces(QFile &file) : m_file(file), m_buffer(pieceSize) {}

    // The next piece: the lines up to the last line end read, or the rest of the file at its end. Nothing at
    // the end of the file, on a read error (failed() tells), and at a line that does not fit into the buffer
    // (lineTooLong() tells): it is far longer than any contact, and the buffer does not grow for it.
    std::optional<QByteArrayView> next()
    {
        // The part line left over from the last piece moves to the front.
        std::memmove(m_buffer.data(), m_buffer.data() + m_pieceEnd, m_filled - m_pieceEnd);
        m_filled -= m_pieceEnd;
        m_pieceEnd = 0;
        for (;;) {
            if (!m_atEnd && m_filled < m_buffer.size()) {
                const qint64 read =
                    m_file.read(m_buffer.data() + m_filled, qint64(m_buffer.size() - m_filled));
                if (read < 0) {
                    m_error = errno;
                    m_failed = true;
                    return std::nullopt;
                }
                m_atEnd = read == 0;
                m_filled += size_t(read);
                if (!m_atEnd && m_filled < m_buffer.size())
                    continue;
            }
            const QByteArrayView filled = m_buffer.first(m_filled);
            if (m_atEnd) {
                m_pieceEnd = m_filled;
                if (m_filled == 0)
                    return std::nullopt;
                return filled;
            }
            qsizetype lastEnd = filled.lastIndexOf('\n');
            // A file whose lines end in CR alone: a CR at the very end may be the first half of a CR LF.
            if (lastEnd < 0)
                lastEnd = filled.first(filled.size() - 1).lastIndexOf('\r');
            if (lastEnd < 0) {
                m_lineTooLong = true;
                return std::nullopt;
            }
            m_pieceEnd = size_t(lastEnd) + 1;
            return filled.first(lastEnd + 1);
        }
    }

    bool failed() const { return m_failed; }
    // The error number of the read that failed.
    int error() const { return m_error; }
    bool lineTooLong() const { return m_lineTooLong; }

private:
    QFile &m_file;
    LargeBuffer m_buffer;
    size_t m_filled = 0;
    size_t m_pieceEnd = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    int m_error = 0;
    bool m_lineTooLong = false;
};

// One thread's way to the pieces of a file: its own handle, and a buffer that holds the largest piece.
class PieceFile
{
public:
    PieceFile(const QString &path, size_t largestPiece) : m_file(path), m_largestPiece(largestPiece) {}

    std::optional<QByteArrayView> read(const LinePiece &piece)
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return failedRead();
        if (m_buffer.size() < size_t(piece.size))
            m_buffer = LargeBuffer(std::max(m_largestPiece, size_t(piece.size)));
        if (!m_file.seek(piece.offset))
            return failedRead();
        qsizetype filled = 0;
        while (filled < piece.size) {
            const qint64 read = m_file.read(m_buffer.data() + filled, piece.size - filled);
            if (read <= 0)
                return failedRead();
            filled += qsizetype(read);
        }
        return m_buffer.first(size_t(piece.size));
    }

    bool failed() const { return m_failure.has_value(); }
    FileFailure failure() const { return m_failure.value_or(FileFailure{}); }

private:
    std::optional<QByteArrayView> failedRead()
    {
        const int error = errno;
        // A file cut short since it was counted reads as no error at all; it is a failure here all the same.
        m_failure = m_file.error() == QFileDevice::NoError ? FileFailure{FileProblem::Changed, {}}
                                                           : FileProblems::fromDevice(m_file, error);
        return std::nullopt;
    }

    QFile m_file;
    size_t m_largestPiece;
    LargeBuffer m_buffer;
    std::optional<FileFailure> m_failure;
};

// The file's first line, which decides how the others are cut; empty when it cannot be decoded (reading then
// stops at it).
QString headerLine(QByteArrayView bytes, TextEncoding encoding)
{
    const qsizetype end = std::min(bytes.size(), CsvLineReader::MaxLineBytes);
    qsizetype lineEnd = 0;
    while (lineEnd < end && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
        ++lineEnd;
    CsvLineReader lines(bytes.first(lineEnd), true, encoding);
    return lines.next() == CsvLineReader::Status::Line ? lines.line().toString() : QString();
}

} // namespace

CsvReadResult CsvReader::read(CsvFamily family, const CsvCodeNames &codes, QByteArrayView bytes,
                              ContactTable &table, Progress &progress, const QString &activity,
                              const QString &activityAfter, TextEncoding encoding)
{
    // Pieces of whole lines, each ending after an LF, so that no line end is split.
    std::vector<LinePiece> pieces;
    qint64 lines = 0;
    for (qsizetype offset = 0; offset < bytes.size();) {
        qsizetype end = bytes.size();
        if (bytes.size() - offset > qsizetype(FilePieces::pieceSize)) {
            const qsizetype lf = bytes.indexOf('\n', offset + qsizetype(FilePieces::pieceSize) - 1);
            if (lf >= 0)
                end = lf + 1;
        }
        LinePiece piece{offset, end - offset, lines,
                        CsvLineReader::countLines(bytes.sliced(offset, end - offset))};
        lines += piece.lines;
        pieces.push_back(piece);
        offset = end;
    }
    ScopedProgress scope(progress, activity, lines, activityAfter);
    CsvReadResult result;
    {
        ContactBulkLoad bulk(table);
        table.clear();
        table.reserve(int(qMin<qint64>(lines, std::numeric_limits<int>::max())));
        PieceLoader(family, codes, headerLine(bytes, encoding), encoding, table, progress, result)
            .load(pieces, [bytes](int, const LinePiece &piece) -> std::optional<QByteArrayView> {
                return bytes.sliced(piece.offset, piece.size);
            });
    }
    result.contacts = table.count();
    return result;
}

CsvReadResult CsvReader::read(CsvFamily family, const CsvCodeNames &codes, QIODevice &in, ContactTable &table,
                              Progress &progress, const QString &activity, const QString &activityAfter,
                              TextEncoding encoding)
{
    if (!in.isReadable())
        return cannotRead({FileProblem::Other, in.errorString()}, QStringLiteral("cannot read"), table);
    // One read into memory: the lines are counted for the gauge and then parsed from the same bytes.
    const QByteArray bytes = in.readAll();
    return read(family, codes, QByteArrayView(bytes), table, progress, activity, activityAfter, encoding);
}

CsvReadResult CsvReader::readFile(CsvFamily family, const CsvCodeNames &codes, const QString &path,
                                  ContactTable &table, Progress &progress, const QString &activity,
                                  const QString &activityAfter, TextEncoding encoding)
{
    if (const FileFailure failure = FileProblems::beforeReading(path))
        return cannotRead(failure, QStringLiteral("cannot read %1").arg(path), table);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const FileFailure failure = FileProblems::fromDevice(file);
        return cannotRead(failure, QStringLiteral("cannot open %1").arg(path), table);
    }
    return readFile(family, codes, file, table, progress, activity, activityAfter, encoding);
}

CsvReadResult CsvReader::readFile(CsvFamily family, const CsvCodeNames &codes, QFile &file,
                                  ContactTable &table, Progress &progress, const QString &activity,
                                  const QString &activityAfter, TextEncoding encoding)
{
    const QString path = file.fileName();
    if (file.isSequential()) {
        errno = 0;
        const QByteArray bytes = file.readAll();
        const int error = errno;
        if (file.error() != QFileDevice::NoError)
            return cannotRead(FileProblems::fromDevice(file, error),
                              QStringLiteral("cannot read %1").arg(path), table);
        return read(family, codes, QByteArrayView(bytes), table, progress, activity, activityAfter, encoding);
    }
    // Counted first for the gauge, then stored; the table changes only once the whole file has been read
    // once without an error. The header check may have read from it already.
    if (!file.seek(0))
        return cannotRead(FileProblems::fromDevice(file), QStringLiteral("cannot read %1").arg(path), table);
    std::vector<LinePiece> pieces;
    qint64 lines = 0;
    qsizetype largestPiece = 0;
    qint64 tooLongLine = 0;
    QString header;
    {
        FilePieces counted(file);
        qint64 offset = 0;
        while (const std::optional<QByteArrayView> piece = counted.next()) {
            if (pieces.empty())
                header = headerLine(*piece, encoding);
            pieces.push_back({offset, piece->size(), lines, CsvLineReader::countLines(*piece)});
            lines += pieces.back().lines;
            offset += piece->size();
            largestPiece = std::max(largestPiece, piece->size());
        }
        if (counted.failed())
            return cannotRead(FileProblems::fromDevice(file, counted.error()),
                              QStringLiteral("cannot read %1").arg(path), table);
        // The lines before it are read as usual; reading stops at it.
        if (counted.lineTooLong())
            tooLongLine = lines + 1;
    }
    ScopedProgress scope(progress, activity, lines, activityAfter);
    CsvReadResult result;
    {
        ContactBulkLoad bulk(table);
        table.clear();
        table.reserve(int(qMin<qint64>(lines, std::numeric_limits<int>::max())));
        // Each thread reads its pieces through a handle and a buffer of its own.
        std::array<PieceFile, OrderedChunks<PieceContacts>::workers> files{
            PieceFile(path, size_t(largestPiece)), PieceFile(path, size_t(largestPiece))};
        PieceLoader loader(family, codes, header, encoding, table, progress, result);
        loader.load(pieces, [&files](int worker, const LinePiece &piece) {
            return files[size_t(worker)].read(piece);
        });
        if (result.ok && loader.stoppedUnreadable()) {
            // Gone unreadable since the first pass: what was stored stays, and the reason is told.
            const PieceFile &failedFile = files[0].failed() ? files[0] : files[1];
            CsvReadResult failed =
                cannotRead(failedFile.failure(), QStringLiteral("cannot read %1").arg(path), table);
            result.ok = false;
            result.file = failed.file;
            result.reason = failed.reason;
        }
        if (result.ok && tooLongLine > 0) {
            result.ok = false;
            result.failedLine = tooLongLine;
            result.lineFailure = Failure::TooLong;
            result.reason = reasonText(Failure::TooLong, std::nullopt);
        }
    }
    result.contacts = table.count();
    return result;
}
