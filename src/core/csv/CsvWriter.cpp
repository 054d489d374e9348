#include "core/csv/CsvWriter.h"

#include "core/csv/OutputTransform.h"
#include "core/files/FileWrite.h"
#include "core/files/WriteBehind.h"

#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"
#include "core/model/DecimalText.h"
#include "core/parallel/OrderedChunks.h"

#include <QFile>
#include <QIODevice>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace {
constexpr char bom[] = "\xEF\xBB\xBF";
constexpr qsizetype bufferSize = 64 * 1024;
// Characters of built lines handed to the encoder at once.
constexpr qsizetype pieceSize = 16 * 1024;
// Rows in one piece of the output, made on either thread: about a millisecond of work, and a report of
// the position after each.
constexpr int chunkRows = 4096;

// Collects the encoded lines and hands them to the device in large blocks.
class ByteSink
{
public:
    explicit ByteSink(QIODevice &out) : m_out(out) { m_bytes.resize(bufferSize); }

    // The error number of the write that failed; 0 when the system gave none.
    int error() const { return m_error; }

    // Hands what the device itself still holds to the system, so that a disk that is full shows here, with
    // its reason, rather than when the file is closed, which loses it.
    bool finish()
    {
        auto *const file = qobject_cast<QFileDevice *>(&m_out);
        if (!file)
            return true;
        errno = 0;
        if (file->flush())
            return true;
        m_error = errno;
        learnReason();
        return false;
    }

    bool append(QByteArrayView bytes)
    {
        // A large piece goes to the device as it is, after what is collected before it.
        if (bytes.size() >= bufferSize)
            return flush() && writeOut(bytes);
        if (!makeRoom(bytes.size()))
            return false;
        std::copy(bytes.begin(), bytes.end(), m_bytes.data() + m_used);
        m_used += bytes.size();
        return true;
    }

    bool flush()
    {
        if (m_used == 0)
            return true;
        const bool ok = writeOut(QByteArrayView(m_bytes.constData(), m_used));
        m_used = 0;
        return ok;
    }

private:
    bool writeOut(QByteArrayView bytes)
    {
        // A disk that fills up takes part of a write and gives no error number for it: the rest is tried
        // once more, which meets the full disk and gives the system's reason.
        for (int attempt = 0; attempt < 2 && !bytes.isEmpty(); ++attempt) {
            errno = 0;
            const qint64 written = m_out.write(bytes.data(), bytes.size());
            m_error = errno;
            if (written < 0) {
                learnReason();
                return false;
            }
            bytes = bytes.sliced(written);
        }
        if (!bytes.isEmpty())
            return false;
        m_writeBehind.written(m_out);
        return true;
    }

    // A file device whose own buffer met a full disk part way reports a failure of no known cause, and a
    // safely replaced file then refuses every further write. Handing its buffer to the system once more
    // meets the cause again and gives its error number.
    void learnReason()
    {
        auto *const file = qobject_cast<QFileDevice *>(&m_out);
        if (m_error != 0 || !file)
            return;
        errno = 0;
        if (!file->flush())
            m_error = errno;
    }

    // `size` is below the buffer's size: larger pieces never come here.
    bool makeRoom(qsizetype size) { return m_used + size <= m_bytes.size() || flush(); }

    QIODevice &m_out;
    int m_error = 0;
    WriteBehind m_writeBehind;
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// Writes the decimal digits of `number` at `out`; returns the end.
char16_t *writeNumber(char16_t *out, std::optional<qint32> number)
{
    return number ? DecimalText::write(out, *number) : out;
}

// Builds the lines of one family by the columns of its table. Every value passes through blankBreakers(),
// which blanks what would split the line: the separator of the format and line breaks.
//
// Lines collect in one buffer that the caller hands on in large pieces, so the encoder runs once per piece
// rather than once per line, and a value costs a room check and its own characters, not a string operation.
class LineBuilder
{
public:
    LineBuilder(CsvFamily family, const CsvCodeNames &codes, const OutputTransform &transform)
        : m_layout(CsvFamilies::layout(family)), m_codes(codes), m_transform(transform),
          m_separator(m_layout.quoted ? u'"' : u',')
    {
        m_buffer.resize(pieceSize + 4096);
    }

    // Appends the line of one contact, the `number`-th written, with its line end.
    void appendLine(const ContactView &c, int number)
    {
        if (m_layout.quoted)
            put(u'"');
        bool first = true;
        for (const CsvColumn &column : m_layout.columns) {
            if (!first) {
                if (m_layout.quoted)
                    put(u"\",\"");
                else
                    put(u',');
            }
            first = false;
            appendValue(column, c, number);
        }
        if (m_layout.quoted)
            put(u'"');
        put(u"\r\n");
    }

    QStringView text() const { return QStringView(m_buffer.constData(), m_size); }
    void clear() { m_size = 0; }

private:
    char16_t *begin() { return reinterpret_cast<char16_t *>(m_buffer.data()); }
    char16_t *end() { return begin() + m_size; }

    // Makes room for `units` more units after what is there.
    char16_t *room(qsizetype units)
    {
        if (m_size + units > m_buffer.size())
            m_buffer.resize(std::max(m_size + units, 2 * m_buffer.size()));
        return end();
    }

    void put(char16_t c) { *room(1) = c, ++m_size; }
    template <qsizetype N>
    void put(const char16_t (&text)[N])
    {
        std::copy(text, text + N - 1, room(N - 1));
        m_size += N - 1;
    }

    void appendValue(const CsvColumn &column, const ContactView &c, int number)
    {
        switch (column.value) {
        case CsvValue::RowNumber:
            m_size = writeNumber(room(DecimalText::maxLength), number) - begin();
            break;
        case CsvValue::Id:
            m_size = writeNumber(room(DecimalText::maxLength), c.id) - begin();
            break;
        case CsvValue::CallSign:
            transliterated(textOf(c, *column.field));
            break;
        case CsvValue::RawCallSign:
            verbatim(textOf(c, *column.field));
            break;
        case CsvValue::Text:
            text(textOf(c, *column.field));
            break;
        case CsvValue::ShortText:
            text(textOf(c, *column.field), 1);
            break;
        case CsvValue::Name:
            text(joinedName(c));
            break;
        case CsvValue::TrimmedName: {
            const qsizetype nameStart = m_size;
            text(trimmedEnd(joinedName(c)));
            // A blank left at its end by the cut or a vanished character would only waste room.
            while (m_size > nameStart && begin()[m_size - 1] == u' ')
                --m_size;
            break;
        }
        case CsvValue::CodeName:
            if (column.field == ContactField::CallType)
                transliterated(lookupName(m_typeNames, m_codes.callTypes, c.callType));
            else
                transliterated(lookupName(m_alertNames, m_codes.callAlerts, c.callAlert));
            break;
        }
    }

    static QStringView textOf(const ContactView &c, ContactField field)
    {
        switch (field) {
        case ContactField::FirstName:
            return c.firstName;
        case ContactField::LastName:
            return c.lastName;
        case ContactField::City:
            return c.city;
        case ContactField::State:
            return c.state;
        case ContactField::CallSign:
            return c.callSign;
        case ContactField::Country:
            return c.country;
        case ContactField::Remarks:
            return c.remarks;
        default:
            return {};
        }
    }

    // Both transforms: transliteration when diacritics are off, then the length limit less `shorter`.
    void text(QStringView value, int shorter = 0)
    {
        const qsizetype start = m_size;
        m_size = m_transform.writeText(room(m_transform.roomForText(value)), value, shorter) - begin();
        blankBreakers(start);
    }

    // Transliteration only: call signs and the call type and alert texts are never cut.
    void transliterated(QStringView value)
    {
        const qsizetype start = m_size;
        m_size = m_transform.writeTransliterated(room(m_transform.roomForText(value)), value) - begin();
        blankBreakers(start);
    }

    void verbatim(QStringView value)
    {
        const qsizetype start = m_size;
        m_size = std::copy(value.utf16(), value.utf16() + value.size(), room(value.size())) - begin();
        blankBreakers(start);
    }

    // Runs after the transforms, since transliteration can turn a typographic quote into a double quote.
    void blankBreakers(qsizetype start)
    {
        // Without branches, as most characters are none of the three.
        char16_t *const text = begin();
        const char16_t separator = m_separator.unicode();
        for (qsizetype i = start; i < m_size; ++i) {
            const char16_t c = text[i];
            // Non-short-circuit or: no branch per character.
            text[i] = ((c == separator) | (c == u'\r') | (c == u'\n')) ? u' ' : c;
        }
    }

    QStringView joinedName(const ContactView &c)
    {
        // Built in a buffer kept from row to row, so joining allocates nothing.
        const qsizetype size = c.firstName.size() + 1 + c.lastName.size();
        if (qsizetype(m_name.size()) < size)
            m_name.resize(size_t(size));
        char16_t *out =
            std::copy(c.firstName.utf16(), c.firstName.utf16() + c.firstName.size(), m_name.data());
        if (!c.lastName.isEmpty()) {
            *out++ = u' ';
            out = std::copy(c.lastName.utf16(), c.lastName.utf16() + c.lastName.size(), out);
        }
        return QStringView(m_name.data(), out);
    }

    using NameCache = QList<std::pair<std::optional<qint32>, QString>>;

    // A contact without a valid code writes an empty text.
    static const QString &lookupName(NameCache &cache, const CodeNameTable &names, std::optional<qint32> code)
    {
        for (const auto &[known, name] : std::as_const(cache)) {
            if (known == code)
                return name;
        }
        cache.append({code, code ? names.nameOf(*code) : QString()});
        return cache.last().second;
    }

    static QStringView trimmedEnd(QStringView text)
    {
        qsizetype size = text.size();
        while (size > 0 && text[size - 1] == u' ')
            --size;
        return text.first(size);
    }

    const CsvLayout &m_layout;
    const CsvCodeNames &m_codes;
    const OutputTransform &m_transform;
    QChar m_separator;
    QString m_buffer; // the lines not yet handed on are its first m_size units
    qsizetype m_size = 0;
    std::vector<char16_t> m_name;
    // The looked-up names by code, asked of the tables once per code and write.
    NameCache m_typeNames;
    NameCache m_alertNames;
};

// Makes the UTF-8 lines of a run of rows: the work of one thread, with a line builder and an encoder of its
// own.
class ChunkMaker
{
public:
    ChunkMaker(CsvFamily family, const CsvCodeNames &codes, const OutputTransform &transform, bool idRequired)
        : m_builder(family, codes, transform),
          m_encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless), m_idRequired(idRequired)
    {
    }

    // Rows `first` to `last`, the first line written taking the number after `number`.
    void make(const ContactTable &table, int first, int last, int number, QByteArray &out)
    {
        out.resize(0);
        for (int row = first; row < last; ++row) {
            const ContactView c = table.view(row);
            if (m_idRequired && !c.id)
                continue;
            m_builder.appendLine(c, ++number);
            if (m_builder.text().size() >= pieceSize)
                encodeInto(out);
        }
        encodeInto(out);
    }

private:
    void encodeInto(QByteArray &out)
    {
        const QStringView text = m_builder.text();
        const qsizetype used = out.size();
        out.resize(used + m_encoder.requiredSpace(text.size()));
        char *const end = m_encoder.appendToBuffer(out.data() + used, text);
        out.resize(end - out.constData());
        m_builder.clear();
    }

    LineBuilder m_builder;
    QStringEncoder m_encoder;
    const bool m_idRequired;
};

// `error` is the error number of the failing call.
CsvWriteResult failedWith(FileFailure failure)
{
    CsvWriteResult result;
    result.ok = false;
    result.failure = std::move(failure);
    return result;
}

CsvWriteResult failedOn(const QIODevice &out, int error)
{
    return failedWith(FileProblems::ofDevice(out, error));
}
} // namespace

CsvWriteResult CsvWriter::write(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                const OutputTransform &transform, QIODevice &out, Progress &progress,
                                const QString &activity, const QString &activityAfter)
{
    // Counting puts rows still pending in their places, so both threads below only read the table.
    const int rows = table.count();
    ScopedProgress scope(progress, activity, rows, activityAfter);
    if (!out.isWritable())
        return failedOn(out, 0);

    ByteSink sink(out);
    if (!sink.append(QByteArrayView(bom, 3)) || !sink.append(CsvFamilies::headerLine(family)) ||
        !sink.append(QByteArrayView("\r\n", 2)))
        return failedOn(out, sink.error());

    // The lines are numbered before they are made, since the pieces are made out of order: a contact left
    // out takes no number.
    const bool idRequired = !CsvFamilies::takesContactWithoutId(family);
    const int chunks = (rows + chunkRows - 1) / chunkRows;
    std::vector<int> firstNumbers(size_t(chunks), 0);
    CsvWriteResult result;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        firstNumbers[size_t(chunk)] = result.written;
        const int last = std::min(rows, (chunk + 1) * chunkRows);
        for (int row = chunk * chunkRows; row < last; ++row) {
            if (idRequired && !table.idAt(row))
                ++result.leftOut;
            else
                ++result.written;
        }
    }

    std::array<std::unique_ptr<ChunkMaker>, OrderedChunks<QByteArray>::workers> makers;
    for (std::unique_ptr<ChunkMaker> &maker : makers)
        maker = std::make_unique<ChunkMaker>(family, codes, transform, idRequired);
    const auto make = [&](int worker, int chunk, QByteArray &bytes) {
        makers[size_t(worker)]->make(table, chunk * chunkRows, std::min(rows, (chunk + 1) * chunkRows),
                                     firstNumbers[size_t(chunk)], bytes);
    };
    const auto take = [&](int chunk, QByteArray &bytes) {
        if (!sink.append(QByteArrayView(bytes)))
            return false;
        progress.step(std::min(rows, (chunk + 1) * chunkRows));
        return true;
    };
    if (!OrderedChunks<QByteArray>::run(chunks, make, take) || !sink.flush() || !sink.finish())
        return failedOn(out, sink.error());
    return result;
}

CsvWriteResult CsvWriter::writeFile(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                    const OutputTransform &transform, const QString &path, Progress &progress,
                                    const QString &activity, const QString &activityAfter)
{
    CsvWriteResult result;
    if (FileFailure failure = FileWrite::toPath(path, [&](QIODevice &out) {
            result = write(family, table, codes, transform, out, progress, activity, activityAfter);
            return result.ok ? FileFailure{} : result.failure;
        }))
        return failedWith(std::move(failure));
    return result;
}
