#include "core/csv/CsvWriter.h"

#include "core/csv/OutputTransform.h"

#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"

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

// Builds the lines of one family. Every value passes through blankBreakers(), which blanks what would split
// the line: the separator of the format and line breaks.
class LineBuilder
{
public:
    LineBuilder(CsvFamily family, const ContactTable &table, const OutputTransform &transform)
        : m_family(family), m_table(table), m_transform(transform),
          m_separator(family == CsvFamily::AT ? u'"' : u',')
    {
        m_lines.reserve(pieceSize + 1024);
    }

    // Appends the line of one row with its line end. Lines collect in one text that the caller hands on
    // in large pieces, so the encoder runs once per piece rather than once per line.
    void appendLine(int row)
    {
        const Contact c = m_table.record(row);
        switch (m_family) {
        case CsvFamily::AT:
            buildAt(row, c);
            break;
        case CsvFamily::BlueDV:
        case CsvFamily::Baofeng:
            buildSeven(c);
            break;
        case CsvFamily::RT4D:
            buildRt4d(c);
            break;
        }
        m_lines.append(QLatin1StringView("\r\n"));
    }

    QStringView text() const { return m_lines; }
    void clear() { m_lines.resize(0); }

private:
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

    void comma() { m_lines.append(u','); }
    void quoted() { m_lines.append(QLatin1StringView("\",\"")); }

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

    QString lookupName(NameCache &cache, std::optional<qint32> code, int row, ContactField field)
    {
        for (const auto &[known, name] : std::as_const(cache)) {
            if (known == code)
                return name;
        }
        cache.append({code, m_table.value(row, field).toString()});
        return cache.last().second;
    }

    void buildAt(int row, const Contact &c)
    {
        m_lines.append(u'"');
        appendNumber(m_lines, row + 1);
        quoted();
        appendNumber(m_lines, c.id);
        quoted();
        transliterated(c.callSign);
        quoted();
        text(joinedName(c));
        quoted();
        // The AT format's city column holds one character less than its other texts.
        text(c.city, 1);
        quoted();
        text(c.state);
        quoted();
        text(c.country);
        quoted();
        text(c.remarks);
        quoted();
        transliterated(lookupName(m_typeNames, c.callType, row, ContactField::CallTypeName));
        quoted();
        transliterated(lookupName(m_alertNames, c.callAlert, row, ContactField::CallAlertName));
        m_lines.append(u'"');
    }

    void buildSeven(const Contact &c)
    {
        appendNumber(m_lines, c.id);
        comma();
        transliterated(c.callSign);
        comma();
        text(c.firstName);
        comma();
        text(c.lastName);
        comma();
        text(c.city);
        comma();
        text(c.state);
        comma();
        text(c.country);
    }

    void buildRt4d(const Contact &c)
    {
        appendNumber(m_lines, c.id);
        comma();
        // The RT-4D takes the call sign exactly as stored: neither transliterated nor cut.
        verbatim(c.callSign);
        comma();
        const qsizetype nameStart = m_lines.size();
        text(trimmedEnd(joinedName(c)));
        // The radio shows the name on its own line; a blank left at its end by the cut or a vanished
        // character would only waste room.
        while (m_lines.size() > nameStart && m_lines.back() == u' ')
            m_lines.chop(1);
        comma();
        text(c.city);
        comma();
        text(c.state);
        comma();
        text(c.country);
        comma();
        text(c.remarks);
    }

    static QStringView trimmedEnd(QStringView text)
    {
        qsizetype size = text.size();
        while (size > 0 && text[size - 1] == u' ')
            --size;
        return text.first(size);
    }

    CsvFamily m_family;
    const ContactTable &m_table;
    const OutputTransform &m_transform;
    QChar m_separator;
    QString m_lines; // the lines not yet handed on
    QString m_name;
    // The looked-up names by code, asked of the table once per code and write.
    NameCache m_typeNames;
    NameCache m_alertNames;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool CsvWriter::write(CsvFamily family, const ContactTable &table, const OutputTransform &transform,
                      QIODevice &out, Progress &progress, QString *error, const QString &activity,
                      const QString &activityAfter)
{
    const int rows = table.count();
    ScopedProgress scope(progress, activity, rows, activityAfter);
    const auto failed = [&] {
        setError(error,
                 out.errorString().isEmpty() ? QStringLiteral("Cannot write the file.") : out.errorString());
        return false;
    };
    if (!out.isWritable())
        return failed();

    ByteSink sink(out);
    if (!sink.append(QByteArrayView(bom, 3)) || !sink.append(CsvFamilies::headerLine(family)) ||
        !sink.append(QByteArrayView("\r\n", 2)))
        return failed();

    LineBuilder builder(family, table, transform);
    for (int row = 0; row < rows; ++row) {
        builder.appendLine(row);
        if (builder.text().size() >= pieceSize) {
            if (!sink.append(builder.text()))
                return failed();
            builder.clear();
        }
        progress.step(row + 1);
    }
    if (!sink.append(builder.text()) || !sink.flush())
        return failed();
    return true;
}

bool CsvWriter::writeFile(CsvFamily family, const ContactTable &table, const OutputTransform &transform,
                          const QString &path, Progress &progress, QString *error, const QString &activity,
                          const QString &activityAfter)
{
    // The new text goes to a temporary file beside the target, which is renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (!write(family, table, transform, file, progress, error, activity, activityAfter)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}
