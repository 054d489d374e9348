#include "core/online/UserListImport.h"

#include "core/interaction/Progress.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"

namespace {
// Keeps a table's views quiet without moving its cursor: the user list stays where the user left it.
class ListenerPause
{
public:
    explicit ListenerPause(ContactTable &table) : m_table(table) { m_table.suspendListeners(); }
    ~ListenerPause() { m_table.resumeListeners(); }
    ListenerPause(const ListenerPause &) = delete;
    ListenerPause &operator=(const ListenerPause &) = delete;

private:
    ContactTable &m_table;
};
} // namespace

UserListImport::Result UserListImport::copyRows(ContactTable &from, const QList<int> &rows, ContactTable &to,
                                                Progress &progress)
{
    Result result;
    progress.setMaximum(rows.size());
    // The source is only read, but its views are paused too, so neither grid repaints meanwhile.
    ListenerPause sourcePause(from);
    ContactBulkLoad targetBulk(to);
    to.reserve(to.count() + int(rows.size()));
    const int sourceRows = from.count();
    qint64 position = 0;
    for (const int row : rows) {
        progress.step(++position);
        if (row < 0 || row >= sourceRows)
            continue;
        // The store refuses an ID it holds, which leaves the existing contact exactly as it was.
        if (to.appendCopyOf(from, row))
            ++result.added;
        else
            ++result.alreadyPresent;
    }
    return result;
}
