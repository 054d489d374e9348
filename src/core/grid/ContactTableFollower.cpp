/*
 * Carries a table's change notifications over to the display-row layout. Inserts and removals come
 * in pairs: the call before the change stores a pending place, which the call after it hands back
 * to the layout. The phase records which step is under way, and notifications for single rows, a
 * field or the current row are dropped during bulk work, since the final reset has the layout read
 * the table afresh.
 */
#include "core/grid/ContactTableFollower.h"

#include "core/model/ContactTable.h"

#include <utility>

ContactTableFollower::ContactTableFollower(ContactTable &table, ContactRowLayout &layout,
                                           std::function<void(int)> currentChanged)
    : m_table(table), m_layout(layout), m_currentChanged(std::move(currentChanged)),
      m_phase(table.listenersSuspended() ? Phase::JoinedBulkWork : Phase::InStep)
{
    m_table.addListener(this);
}

ContactTableFollower::~ContactTableFollower()
{
    m_table.removeListener(this);
}

void ContactTableFollower::contactAboutToBeInserted(int row)
{
    if (inBulkWork())
        return;
    m_phase = Phase::Inserting;
    m_pending = m_layout.beginInsert(row);
}

void ContactTableFollower::contactInserted(int row)
{
    if (inBulkWork())
        return;
    // The exchange leaves an empty pending change behind, so no place outlives its own insert.
    m_layout.endInsert(std::exchange(m_pending, {}), row);
    m_phase = Phase::InStep;
}

void ContactTableFollower::contactAboutToBeRemoved(int row)
{
    if (inBulkWork())
        return;
    m_phase = Phase::Removing;
    m_pending = m_layout.beginRemove(row);
}

void ContactTableFollower::contactRemoved(int row)
{
    if (inBulkWork())
        return;
    m_layout.endRemove(std::exchange(m_pending, {}), row);
    m_phase = Phase::InStep;
}

void ContactTableFollower::contactChanged(int row)
{
    if (inBulkWork())
        return;
    m_phase = Phase::Following;
    m_layout.changeRow(row);
    m_phase = Phase::InStep;
}

void ContactTableFollower::contactsChanged(ContactField field)
{
    if (inBulkWork())
        return;
    m_phase = Phase::Following;
    // The rows stay where they are unless the order, the groups or the filter may depend on the field.
    if (m_layout.dependsOn(field)) {
        // The table has already changed, so the detach and the recomputation can follow back to
        // back.
        m_layout.beginTableReset();
        m_layout.endTableReset();
    } else {
        m_layout.changeAllRows();
    }
    m_phase = Phase::InStep;
}

void ContactTableFollower::contactsAboutToBeReset()
{
    // A repeated announcement is ignored, so one bulk run detaches the layout once.
    if (m_phase == Phase::BulkWork)
        return;
    m_layout.beginTableReset();
    m_phase = Phase::BulkWork;
}

void ContactTableFollower::contactsReset()
{
    // Covers a follower that joined midway and got no announcement: begin must still precede end.
    if (m_phase != Phase::BulkWork)
        m_layout.beginTableReset();
    m_phase = Phase::Following;
    m_layout.endTableReset();
    m_phase = Phase::InStep;
}

void ContactTableFollower::currentChanged(int row)
{
    if (!inBulkWork())
        m_currentChanged(row);
}
