#include "core/csv/CsvWriter.h"

#include "core/csv/OutputTransform.h"

#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
constexpr char bom[] = "\xEF\xBB\xBF";
constexpr qsizetype bufferSize = 64 * 1024;
// Characters of built lines handed to the encoder at once.
constexpr qsizetype pieceSize = 16 * 1024;

// Collects the encoded lines and hands them to the device in large blocks.
class ByteSink
{
public:
    explicit ByteSink(QIODevice &out)
        : m_out(out), m_encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless)
    {
        m_bytes.resize(bufferSize);
    }

    bool append(QByteArrayView bytes)
    {
        if (!makeRoom(bytes.size()))
            return false;
        std::copy(bytes.begin(), bytes.end(), m_bytes.data() + m_used);
        m_used += bytes.size();
        return true;
    }

    bool append(QStringView text)
    {
        if (!makeRoom(m_encoder.requiredSpace(text.size())))
            return false;
        char *const begin = m_bytes.data() + m_used;
        m_used += m_encoder.appendToBuffer(begin, text) - begin;
        return true;
    }

    bool flush()
    {
        if (m_used == 0)
            return true;
        const qint64 written = m_out.write(m_bytes.constData(), m_used);
        const bool ok = written == m_used;
        m_used = 0;
        return ok;
    }

private:
    bool makeRoom(qsizetype size)
    {
        if (m_used + size > m_bytes.size()) {
            if (!flush())
                return false;
            if (size > m_bytes.size())
                m_bytes.resize(size);
        }
        return true;
    }

    QIODevice &m_out;
    QStringEncoder m_encoder;
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

void appendNumber(QString &line, std::optional<qint32> number)
{
    if (!number)
        return;
    char16_t digits[12];
    char16_t *const end = digits + std::size(digits);
    char16_t *p = end;
    qint64 value = *number;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    do {
        *--p = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (negative)
        *--p = u'-';
    line.append(reinterpret_cast<const QChar *>(p), end - p);
}

// Builds the lines of one family by the columns of its table. Every value passes through blankBreakers(),
// which blanks what would split the line: the separator of the format and line breaks.
class LineBuilder
{
public:
    LineBuilder(CsvFamily family, const CsvCodeNames &codes, const OutputTransform &transform)
        : m_layout(CsvFamilies::layout(family)), m_codes(codes), m_transform(transform),
          m_separator(m_layout.quoted ? u'"' : u',')
    {
        m_lines.reserve(pieceSize + 1024);
    }

    // Appends the line of one contact, the `number`-th written, with its line end. Lines collect in one
    // text that the caller hands on in large pieces, so the encoder runs once per piece rather than once
    // per line.
    void appendLine(const Contact &c, int number)
    {
        if (m_layout.quoted)
            m_lines.append(u'"');
        bool first = true;
        for (const CsvColumn &column : m_layout.columns) {
            if (!first)
                m_lines.append(m_layout.quoted ? QLatin1StringView("\",\"") : QLatin1StringView(","));
            first = false;
            appendValue(column, c, number);
        }
        if (m_layout.quoted)
            m_lines.append(u'"');
        m_lines.append(QLatin1StringView("\r\n"));
    }

    QStringView text() const { return m_lines; }
    void clear() { m_lines.resize(0); }

private:
    void appendValue(const CsvColumn &column, const Contact &c, int number)
    {
        switch (column.value) {
        case CsvValue::RowNumber:
            appendNumber(m_lines, number);
            break;
        case CsvValue::Id:
            appendNumber(m_lines, c.id);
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
            const qsizetype nameStart = m_lines.size();
            text(trimmedEnd(joinedName(c)));
            // A blank left at its end by the cut or a vanished character would only waste room.
            while (m_lines.size() > nameStart && m_lines.back() == u' ')
                m_lines.chop(1);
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

    static QStringView textOf(const Contact &c, ContactField field)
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
        const qsizetype start = m_lines.size();
        m_transform.appendText(m_lines, value, shorter);
        blankBreakers(start);
    }

    // Transliteration only: call signs and the call type and alert texts are never cut.
    void transliterated(QStringView value)
    {
        const qsizetype start = m_lines.size();
        m_transform.appendTransliterated(m_lines, value);
        blankBreakers(start);
    }

    void verbatim(QStringView value)
    {
        const qsizetype start = m_lines.size();
        m_lines.append(value);
        blankBreakers(start);
    }

    // Runs after the transforms, since transliteration can turn a typographic quote into a double quote.
    void blankBreakers(qsizetype start)
    {
        // Without branches, as most characters are none of the three.
        char16_t *const begin = reinterpret_cast<char16_t *>(m_lines.data());
        const char16_t separator = m_separator.unicode();
        for (qsizetype i = start, size = m_lines.size(); i < size; ++i) {
            const char16_t c = begin[i];
            begin[i] = (c == separator) | (c == u'\r') | (c == u'\n') ? u' ' : c;
        }
    }

    const QString &joinedName(const Contact &c)
    {
        // Built in a buffer kept from row to row, so joining allocates nothing.
        m_name.resize(0);
        m_name.append(c.firstName);
        if (!c.lastName.isEmpty())
            m_name.append(u' ').append(c.lastName);
        return m_name;
    }

    using NameCache = QList<std::pair<std::optional<qint32>, QString>>;

    // A contact without a valid code writes an empty text.
    static QString lookupName(NameCache &cache, const CodeNameTable &names, std::optional<qint32> code)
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
    QString m_lines; // the lines not yet handed on
    QString m_name;
    // The looked-up names by code, asked of the tables once per code and write.
    NameCache m_typeNames;
    NameCache m_alertNames;
};

CsvWriteResult failedOn(const QIODevice &out)
{
    CsvWriteResult result;
    result.ok = false;
    const QString text = out.errorString();
    result.failure.systemText = text;
    result.failure.problem = FileProblems::fromSystemText(text);
    return result;
}

CsvWriteResult failedWith(FileFailure failure)
{
    CsvWriteResult result;
    result.ok = false;
    result.failure = std::move(failure);
    return result;
}
} // namespace

CsvWriteResult CsvWriter::write(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                const OutputTransform &transform, QIODevice &out, Progress &progress,
                                const QString &activity, const QString &activityAfter)
{
    const int rows = table.count();
    ScopedProgress scope(progress, activity, rows, activityAfter);
    if (!out.isWritable())
        return failedOn(out);

    ByteSink sink(out);
    if (!sink.append(QByteArrayView(bom, 3)) || !sink.append(CsvFamilies::headerLine(family)) ||
        !sink.append(QByteArrayView("\r\n", 2)))
        return failedOn(out);

    const bool idRequired = !CsvFamilies::takesContactWithoutId(family);
    CsvWriteResult result;
    LineBuilder builder(family, codes, transform);
    for (int row = 0; row < rows; ++row) {
        const Contact c = table.record(row);
        if (idRequired && !c.id) {
            ++result.leftOut;
        } else {
            builder.appendLine(c, ++result.written);
            if (builder.text().size() >= pieceSize) {
                if (!sink.append(builder.text()))
                    return failedOn(out);
                builder.clear();
            }
        }
        progress.step(row + 1);
    }
    if (!sink.append(builder.text()) || !sink.flush())
        return failedOn(out);
    return result;
}

CsvWriteResult CsvWriter::writeFile(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                    const OutputTransform &transform, const QString &path, Progress &progress,
                                    const QString &activity, const QString &activityAfter)
{
    if (FileFailure failure = FileProblems::beforeWriting(path))
        return failedWith(std::move(failure));

    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe takes the bytes as they come; unbuffered, so a failure shows at its write.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failedOn(file);
        return write(family, table, codes, transform, file, progress, activity, activityAfter);
    }

    // The new text goes to a temporary file beside the target, which is renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        CsvWriteResult result = failedOn(file);
        // The temporary file cannot be created when the folder is missing.
        if (result.failure.problem == FileProblem::Missing)
            result.failure.problem = FileProblem::MissingFolder;
        return result;
    }
    CsvWriteResult result = write(family, table, codes, transform, file, progress, activity, activityAfter);
    if (!result.ok) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        return failedOn(file);
    return result;
}
