#include "core/online/UserListLoader.h"

#include "core/csv/CsvLineReader.h"
#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"
#include "core/model/DecimalText.h"
#include "core/model/GroupRule.h"

#include <QString>

#include <array>
#include <limits>

namespace {
constexpr int userValues = 7;

// Lines between two reports of the position: a few hundred microseconds of work.
constexpr int progressStride = 256;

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

// The texts of `user` point into the line; the store copies them into its own form.
bool fillUser(QStringView line, ContactView &user)
{
    std::array<QStringView, userValues> values;
    if (!splitUser(line, values))
        return false;
    user.id = DecimalText::toInt(values[0]);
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
    ContactView user;
    user.callType = 0;
    user.callAlert = 0;
    for (;;) {
        const CsvLineReader::Status status = reader.next();
        if (status == CsvLineReader::Status::End)
            break;
        if (reader.lineNumber() % progressStride == 1)
            progress.step(reader.lineNumber());
        if (reader.lineNumber() == 1)
            continue;
        // A line of bytes that are no UTF-8, or one far longer than any user's.
        if (status != CsvLineReader::Status::Line) {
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
    return result;
}
