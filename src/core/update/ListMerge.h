#pragma once

#include "core/update/ListDifference.h"

#include <vector>

class ContactTable;

// The newer list's values taken into the current list, as far as the user chose: per category (added,
// removed, changed) and per contact, and for changed contacts only the fields taken. The fields the user owns
// (by default the remarks, the call type and the call alert, which a downloaded user list does not carry)
// keep the current values unless taken. Applying is one batch of changes, recorded as one step by a table
// that records.
class ListMerge
{
public:
    enum class Category
    {
        Added,
        Removed,
        Changed
    };

    // Added and changed contacts ticked, removed ones not: a contact missing from a newer list is often one
    // the user put in.
    explicit ListMerge(const ListDifference &difference);

    static ListDifference::FieldMask defaultOwnedFields();

    int count(Category category) const;
    void setTicked(Category category, bool on);
    void setTicked(Category category, int index, bool on);
    bool isTicked(Category category, int index) const;
    int tickedCount(Category category) const;

    // The fields a changed contact takes from the newer list; all but the owned ones by default.
    void setTakenFields(ListDifference::FieldMask fields) { m_taken = fields; }
    ListDifference::FieldMask takenFields() const { return m_taken; }

    struct Outcome
    {
        int added = 0;
        int removed = 0;
        // Changed contacts that took at least one field.
        int changed = 0;
    };
    // `current` and `newer` are the tables the difference was made of, unchanged since.
    Outcome apply(ContactTable &current, const ContactTable &newer) const;

private:
    std::vector<bool> &ticksOf(Category category);
    const std::vector<bool> &ticksOf(Category category) const;

    const ListDifference &m_difference;
    std::vector<bool> m_added;
    std::vector<bool> m_removed;
    std::vector<bool> m_changed;
    ListDifference::FieldMask m_taken;
};
