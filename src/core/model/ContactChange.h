#pragma once

#include "core/model/ContactField.h"
#include "core/model/ContactTable.h"
#include "core/model/TextArena.h"

#include <QStringView>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// One change of a contact table kept so that it can be put back: what a change replaced, never a copy of the
// whole list. ContactTable::apply() puts it in place and leaves the reverse in it, so applying the same
// object again goes the other way.
//
// Three shapes, each holding only what it needs:
// - the whole table, moved out of the way by a replacing load or by emptying the list;
// - contacts to take out (by key) and contacts to put in (with their texts), for inserts, edits and deletes;
// - one field of some contacts and the values to give them, for a bulk write. Equal values are kept once.
class ContactChange
{
public:
    enum class Kind
    {
        Table,
        Rows,
        Field,
    };

    explicit ContactChange(Kind kind = Kind::Rows);
    ContactChange(ContactChange &&) noexcept = default;
    ContactChange &operator=(ContactChange &&) noexcept = default;

    Kind kind() const { return m_kind; }
    bool isEmpty() const;
    // The contacts it puts in (the whole table for a Table change).
    int insertedCount() const { return m_rows.count(); }
    // The contacts it takes out, or whose field it writes.
    int keyCount() const { return int(m_keys.size()); }
    ContactField field() const { return m_field; }
    // The ID of its first contact taken out or written, or put in; for a step's name.
    std::optional<qint32> firstId() const;
    // Roughly what it holds in memory, in bytes.
    qsizetype memoryBytes() const;

private:
    friend class ContactTable;

    // A value for the next key of a Field change; equal values share one stored copy.
    void addText(QStringView text);
    void addNumber(std::optional<qint32> number);
    QStringView textAt(size_t index) const { return m_distinctTexts[m_valueOf[index]]; }
    std::optional<qint32> numberAt(size_t index) const;
    // The values are complete: the lookups that found equal values are dropped.
    void finishValues();

    Kind m_kind;
    ContactTable::Batch m_rows;
    std::vector<qint64> m_keys;
    std::vector<bool> m_byHand; // a Field change: whether each contact was marked as made by hand
    ContactField m_field = ContactField::Id;
    std::vector<quint32> m_valueOf;
    TextArena m_textStore;
    std::vector<QStringView> m_distinctTexts;
    std::vector<qint64> m_distinctNumbers;
    std::unordered_map<std::u16string_view, quint32> m_textIndex;
    std::unordered_map<qint64, quint32> m_numberIndex;
};
