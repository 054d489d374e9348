#pragma once

#include "core/grid/ContactRowLayout.h"
#include "core/model/ContactTableListener.h"

#include <functional>

class ContactTable;

// The one place that decides what a change of the contact table does to a ContactRowLayout: it listens to
// the table while it lives and turns each of the table's calls into the layout's own changes.
class ContactTableFollower : private ContactTableListener
{
public:
    // `currentChanged` hears of the table's record cursor (a table row, -1 for none) outside bulk work.
    ContactTableFollower(ContactTable &table, ContactRowLayout &layout,
                         std::function<void(int)> currentChanged);
    ~ContactTableFollower() override;
    ContactTableFollower(const ContactTableFollower &) = delete;
    ContactTableFollower &operator=(const ContactTableFollower &) = delete;

    // True while a change of the table is being followed, bulk work included: what a view does meanwhile (a
    // current row that moves because its row went away) is the table's doing, not the user's.
    bool isFollowing() const { return m_phase != Phase::InStep; }

private:
    enum class Phase
    {
        // Waiting for the table's next change.
        InStep,
        // Inside one call of the table.
        Following,
        // Between the two calls of a single insert or removal: the row's place (m_pending) had to be found
        // before the change, while the removed row's values could still be read and, in ID order, the view
        // still had the old rows.
        Inserting,
        Removing,
        // Between the table's aboutToReset and reset: the layout is empty and must not read the table.
        BulkWork,
        // The same for a follower made while the table's bulk work runs: nobody was told a reset began.
        JoinedBulkWork,
    };

    bool inBulkWork() const { return m_phase == Phase::BulkWork || m_phase == Phase::JoinedBulkWork; }

    // ContactTableListener
    void contactAboutToBeInserted(int row) override;
    void contactInserted(int row) override;
    void contactAboutToBeRemoved(int row) override;
    void contactRemoved(int row) override;
    void contactChanged(int row) override;
    void contactsChanged(ContactField field) override;
    void contactsAboutToBeReset() override;
    void contactsReset() override;
    void currentChanged(int row) override;

    ContactTable &m_table;
    ContactRowLayout &m_layout;
    std::function<void(int)> m_currentChanged;
    Phase m_phase;
    ContactRowLayout::RowChange m_pending;
};
