#include "core/csv/CsvReader.h"

#include "core/csv/CsvLineReader.h"

#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"

#include <QFile>
#include <QIODevice>

#include <array>

namespace {
// The AT format carries ten quoted values, the others seven separated by commas.
constexpr int atColumns = 10;
constexpr int plainColumns = 7;

// Texts handed to the contact point into the decoded line: the store copies them into its own packed form,
// so a row costs no allocation per value.
QString borrowed(QStringView piece)
{
    return QString::fromRawData(piece.data(), piece.size());
}

// Cuts the AT line at its double quotes: value k lies between the (2k-1)-th and the 2k-th quote, whatever
// stands between the quoted values. The last value may run to the end of the line when its closing quote
// is missing.
bool splitAtQuotes(QStringView line, std::array<QStringView, atColumns> &values)
{
    const QChar *const begin = line.data();
    const QChar *const end = begin + line.size();
    const QChar *p = begin;
    for (int k = 0; k < atColumns; ++k) {
        while (p < end && *p != u'"')
            ++p;
        if (p == end)
            return false;
        const QChar *const start = ++p;
        while (p < end && *p != u'"')
            ++p;
        if (p == end && k + 1 < atColumns)
            return false;
        values[k] = QStringView(start, p - start);
        if (p < end)
            ++p;
    }
    return true;
}

// The first seven comma-separated pieces; further pieces are ignored.
bool splitAtCommas(QStringView line, std::array<QStringView, plainColumns> &values)
{
    const QChar *const end = line.data() + line.size();
    const QChar *p = line.data();
    for (int k = 0; k < plainColumns; ++k) {
        const QChar *const start = p;
        while (p < end && *p != u',')
            ++p;
        values[k] = QStringView(start, p - start);
        if (p == end) {
            if (k + 1 < plainColumns)
                return false;
            break;
        }
        ++p;
    }
    return true;
}

// Sets the ID and the group from the ID column's text; false when the text is not a number.
bool setId(Contact &contact, QStringView idText)
{
    bool ok = false;
    const qint32 id = idText.toInt(&ok);
    if (!ok)
        return false;
    contact.id = id;
    contact.group = GroupRule::fromIdText(idText);
    return true;
}

class LineParser
{
public:
    explicit LineParser(CsvFamily family) : m_family(family)
    {
        for (int code = 0; code < 3; ++code) {
            m_typeNames[code] = DataModule::callTypeName(code);
            m_alertNames[code] = DataModule::callAlertName(code);
        }
    }

    // Fills `contact` from one data line; the reason of the refusal otherwise.
    bool parse(QStringView line, Contact &contact, QString &reason) const
    {
        contact = Contact();
        if (line.isEmpty()) {
            reason = QStringLiteral("empty line");
            return false;
        }
        switch (m_family) {
        case CsvFamily::AT:
            return parseAt(line, contact, reason);
        case CsvFamily::BlueDV:
        case CsvFamily::Baofeng:
            return parseSeven(line, contact, reason);
        case CsvFamily::RT4D:
            return parseRt4d(line, contact, reason);
        }
        return false;
    }

private:
    static bool tooFew(QString &reason)
    {
        reason = QStringLiteral("too few values");
        return false;
    }

    static bool notANumber(QString &reason)
    {
        reason = QStringLiteral("ID is not a number");
        return false;
    }

    std::optional<qint32> code(QStringView text, const std::array<QString, 3> &names) const
    {
        for (int code = 0; code < 3; ++code) {
            if (text == names[code])
                return code;
        }
        return std::nullopt;
    }

    bool parseAt(QStringView line, Contact &contact, QString &reason) const
    {
        std::array<QStringView, atColumns> v;
        if (!splitAtQuotes(line, v))
            return tooFew(reason);
        // The running number in the first column is the other program's business.
        if (!setId(contact, v[1]))
            return notANumber(reason);
        contact.callSign = borrowed(v[2]);
        contact.firstName = borrowed(v[3]);
        contact.city = borrowed(v[4]);
        contact.state = borrowed(v[5]);
        contact.country = borrowed(v[6]);
        contact.remarks = borrowed(v[7]);
        contact.callType = code(v[8], m_typeNames);
        contact.callAlert = code(v[9], m_alertNames);
        return true;
    }

    static bool parseSeven(QStringView line, Contact &contact, QString &reason)
    {
        std::array<QStringView, plainColumns> v;
        if (!splitAtCommas(line, v))
            return tooFew(reason);
        if (!setId(contact, v[0]))
            return notANumber(reason);
        contact.callSign = borrowed(v[1]);
        contact.firstName = borrowed(v[2]);
        contact.lastName = borrowed(v[3]);
        contact.city = borrowed(v[4]);
        contact.state = borrowed(v[5]);
        contact.country = borrowed(v[6]);
        contact.callType = 0;
        contact.callAlert = 0;
        return true;
    }

    static bool parseRt4d(QStringView line, Contact &contact, QString &reason)
    {
        std::array<QStringView, plainColumns> v;
        if (!splitAtCommas(line, v))
            return tooFew(reason);
        // The radio's own software leaves columns empty, the ID included; such a contact has no ID.
        if (!v[0].isEmpty() && !setId(contact, v[0]))
            return notANumber(reason);
        contact.callSign = borrowed(v[1]);
        contact.firstName = borrowed(v[2]);
        contact.city = borrowed(v[3]);
        contact.state = borrowed(v[4]);
        contact.country = borrowed(v[5]);
        contact.remarks = borrowed(v[6]);
        return true;
    }

    CsvFamily m_family;
    std::array<QString, 3> m_typeNames;
    std::array<QString, 3> m_alertNames;
};

// Listeners see one reset for the whole load, and the first contact is current afterwards, on every way out.
class BulkLoad
{
public:
    explicit BulkLoad(ContactTable &table) : m_table(table) { m_table.suspendListeners(); }
    ~BulkLoad()
    {
        m_table.first();
        m_table.resumeListeners();
    }
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

private:
    ContactTable &m_table;
};

CsvReadResult cannotRead(const QString &what, const QString &error, const ContactTable &table)
{
    CsvReadResult result;
    result.ok = false;
    result.reason = what % QStringLiteral(": ") % error;
    result.contacts = table.count();
    return result;
}
} // namespace

CsvReadResult CsvReader::read(CsvFamily family, QByteArrayView bytes, ContactTable &table, Progress &progress,
                              const QString &activity, const QString &activityAfter)
{
    ScopedProgress scope(progress, activity, CsvLineReader::countLines(bytes), activityAfter);
    CsvReadResult result;
    {
        BulkLoad bulk(table);
        table.clear();

        const LineParser parser(family);
        CsvLineReader lines(bytes);
        Contact contact;
        QString reason;
        for (;;) {
            const CsvLineReader::Status status = lines.next();
            if (status == CsvLineReader::Status::End)
                break;
            progress.step(lines.lineNumber());
            if (status == CsvLineReader::Status::InvalidUtf8) {
                reason = QStringLiteral("not valid UTF-8");
            } else if (lines.lineNumber() == 1) {
                continue;
            } else if (parser.parse(lines.line(), contact, reason)) {
                if (table.appendRecord(contact))
                    continue;
                reason = contact.id ? QStringLiteral("duplicate TG/DMR ID %1").arg(*contact.id)
                                    : QStringLiteral("duplicate contact without a TG/DMR ID");
            }
            result.ok = false;
            result.failedLine = lines.lineNumber();
            result.reason = reason;
            break;
        }
        // The values point into the line buffer, which goes with `lines`.
        contact = Contact();
    }
    result.contacts = table.count();
    return result;
}

CsvReadResult CsvReader::read(CsvFamily family, QIODevice &in, ContactTable &table, Progress &progress,
                              const QString &activity, const QString &activityAfter)
{
    if (!in.isReadable())
        return cannotRead(QStringLiteral("cannot read"), in.errorString(), table);
    // One read into memory: the lines are counted for the gauge and then parsed from the same bytes.
    const QByteArray bytes = in.readAll();
    return read(family, QByteArrayView(bytes), table, progress, activity, activityAfter);
}

CsvReadResult CsvReader::readFile(CsvFamily family, const QString &path, ContactTable &table,
                                  Progress &progress, const QString &activity, const QString &activityAfter)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(QStringLiteral("cannot open %1").arg(path), file.errorString(), table);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return cannotRead(QStringLiteral("cannot read %1").arg(path), file.errorString(), table);
    file.close();
    return read(family, QByteArrayView(bytes), table, progress, activity, activityAfter);
}
