#include "core/online/UserListLoader.h"

#include "core/csv/CsvLineReader.h"
#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QString>

#include <array>
#include <limits>

namespace {
constexpr int userValues = 7;

// The values of a line point into the decoded body; the store copies them into its own form, so a user costs
// no allocation per value here.
QString borrowed(QStringView piece)
{
    return QString::fromRawData(piece.data(), piece.size());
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

bool fillUser(QStringView line, Contact &user)
{
    std::array<QStringView, userValues> values;
    if (!splitUser(line, values))
        return false;
    bool isNumber = false;
    const qint32 id = values[0].toInt(&isNumber);
    if (!isNumber)
        return false;
    user.id = id;
    user.group = GroupRule::fromIdText(values[0]);
    user.callSign = borrowed(values[1]);
    user.firstName = borrowed(values[2]);
    user.lastName = borrowed(values[3]);
    user.city = borrowed(values[4]);
    user.state = borrowed(values[5]);
    user.country = borrowed(values[6]);
    return true;
}
} // namespace

UserListLoader::Result UserListLoader::load(QByteArrayView body, ContactTable &table, Progress &progress)
{
    const qint64 lines = CsvLineReader::countLines(body);
    progress.setMaximum(lines);

    Result result;
    ContactBulkLoad bulk(table);
    table.reserve(table.count() + int(qMin<qint64>(lines, std::numeric_limits<int>::max())));
    // Decoded a block at a time into a reused buffer: a whole decoded copy of the list would be 40 MB of
    // fresh memory touched once.
    CsvLineReader reader(body);
    Contact user;
    user.callType = 0;
    user.callAlert = 0;
    for (;;) {
        const CsvLineReader::Status status = reader.next();
        if (status == CsvLineReader::Status::End)
            break;
        progress.step(reader.lineNumber());
        if (reader.lineNumber() == 1)
            continue;
        if (status == CsvLineReader::Status::InvalidUtf8) {
            ++result.skipped;
            continue;
        }
        if (reader.line().isEmpty())
            continue;
        if (fillUser(reader.line(), user) && table.appendRecord(user))
            ++result.loaded;
        else
            ++result.skipped;
    }
    // The values point into the reader's buffer.
    user = Contact();
    return result;
}
