#pragma once

#include "core/model/ContactChange.h"

#include <QString>
#include <vector>

class ContactTable;
class InterfaceTexts;

// What one command did to a contact table, as the changes that put it back, oldest first. Undoing applies
// them newest first, which leaves each holding its reverse; redoing applies those oldest first.
class ContactStep
{
public:
    ContactStep() = default;
    ContactStep(ContactStep &&) noexcept = default;
    ContactStep &operator=(ContactStep &&) noexcept = default;

    bool isEmpty() const { return m_changes.empty(); }
    void undo(ContactTable &table);
    void redo(ContactTable &table);
    qsizetype memoryBytes() const;

    // What the user sees after "Undo": the command's own words where the changes tell little (a load, an
    // import, emptying the list), else what was changed and how many contacts.
    QString describe(const InterfaceTexts &texts, const QString &commandName) const;

    // Used by the table while it records.
    std::vector<ContactChange> &changes() { return m_changes; }
    const std::vector<ContactChange> &changes() const { return m_changes; }

private:
    std::vector<ContactChange> m_changes;
};
