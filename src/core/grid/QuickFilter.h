#pragma once

#include "core/model/ContactField.h"
#include "core/model/ContactView.h"

#include <QList>
#include <QString>
#include <optional>
#include <string>

// The filter box over the contact list: a contact shows when the typed text is somewhere in one of its
// texts, case and accents ignored as the grid's sort ignores them ("novak" finds "Novák"), or when its ID
// starts with the text. Numbers match by their start because a user types an ID from its first digit, and a
// "23" found in the middle of every ID would hide nothing. Blanks around the text are left out.
//
// The search covers every text column and the ID, or one chosen column (the group too, by its start).
class QuickFilter
{
public:
    // The columns a filter can be limited to, in the order the box offers them.
    static const QList<ContactField> &choosableColumns();

    QuickFilter() = default;
    // No column: every text column and the ID.
    explicit QuickFilter(const QString &text, std::optional<ContactField> column = std::nullopt);

    const QString &text() const { return m_text; }
    std::optional<ContactField> column() const { return m_column; }
    // False when the filter lets every contact through.
    bool isActive() const { return !m_key.empty(); }
    bool accepts(const ContactView &contact) const;
    // True when every contact this filter lets through passes `wider` too (the user typed on at the end of
    // its text), so the contacts that `wider` shows are all that need testing.
    bool narrows(const QuickFilter &wider) const;

private:
    bool matches(const ContactView &contact, ContactField field) const;

    QString m_text;
    std::optional<ContactField> m_column;
    std::u16string m_key;
    // A key of digits alone as a number, so an ID is matched by arithmetic instead of being written out.
    std::optional<qint64> m_number;
    bool m_searchesId = false;
};
