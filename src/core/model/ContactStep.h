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

    // What the step did, taken while it is done (undoing turns its changes round), so that its name can be
    // given again in another language.
    struct Summary
    {
        enum class Kind
        {
            Command, // a load, an import, emptying the list: the command's own words tell it best
            BulkWrite,
            Delete,
            Insert,
            Edit,
        };
        Kind kind = Kind::Command;
        ContactField field = ContactField::Id;
        qint64 count = 0;
        std::optional<qint32> id;
    };
    Summary summary() const;
    // What the user sees after "Undo": the command's words, or what was changed and how many contacts.
    static QString describe(const Summary &summary, const InterfaceTexts &texts, const QString &commandName);
    QString describe(const InterfaceTexts &texts, const QString &commandName) const
    {
        return describe(summary(), texts, commandName);
    }

private:
    // The table records into the step.
    friend class ContactTable;
    std::vector<ContactChange> m_changes;
};
