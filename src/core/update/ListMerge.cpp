/*
 * Turns the user's ticks over a ListDifference into one change of the current table. A tick list
 * runs parallel to each of the difference's three lists, so index i in a category means entry i
 * there. The setters only move ticks, and apply() reads them together with the taken-field mask.
 * It builds every new contact and collects every ID to drop before it touches the table. The
 * difference is held by reference and its rows point into both tables, so it has to outlive this
 * object.
 */
#include "core/update/ListMerge.h"

#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"

#include <algorithm>

namespace {

// The current contact with the taken fields of the newer one; the texts stay where they are stored.
ContactView merged(ContactView was, const ContactView &now, ListDifference::FieldMask take)
{
    // The ID is not tested below, so the result keeps the ID of `was` and goes back in under the
    // one apply() removes.
    const auto taken = [take](ContactField field) {
        return (take & ListDifference::bit(field)) != 0;
    };
    if (taken(ContactField::Group))
        was.group = now.group;
    if (taken(ContactField::CallAlert))
        was.callAlert = now.callAlert;
    if (taken(ContactField::CallType))
        was.callType = now.callType;
    if (taken(ContactField::FirstName))
        was.firstName = now.firstName;
    if (taken(ContactField::LastName))
        was.lastName = now.lastName;
    if (taken(ContactField::City))
        was.city = now.city;
    if (taken(ContactField::State))
        was.state = now.state;
    if (taken(ContactField::CallSign))
        was.callSign = now.callSign;
    if (taken(ContactField::Country))
        was.country = now.country;
    if (taken(ContactField::Remarks))
        was.remarks = now.remarks;
    return was;
}

} // namespace

// The mask starts without the ID, which is no comparable field, and without the three owned
// fields.
ListMerge::ListMerge(const ListDifference &difference)
    : m_difference(difference), m_added(difference.added().size(), true),
      m_removed(difference.removed().size(), false), m_changed(difference.changed().size(), true),
      m_taken(ListDifference::comparableFields() & ~defaultOwnedFields())
{
}

ListDifference::FieldMask ListMerge::defaultOwnedFields()
{
    return ListDifference::maskOf({ContactField::Remarks, ContactField::CallType, ContactField::CallAlert});
}

std::vector<bool> &ListMerge::ticksOf(Category category)
{
    // The const overload does the choosing; without as_const this one would call itself endlessly.
    // The cast is sound because the object is not const here.
    return const_cast<std::vector<bool> &>(std::as_const(*this).ticksOf(category));
}

const std::vector<bool> &ListMerge::ticksOf(Category category) const
{
    switch (category) {
    case Category::Added:
        return m_added;
    case Category::Removed:
        return m_removed;
    // Changed leaves the switch for the return below, which gives every path a result.
    case Category::Changed:
        break;
    }
    return m_changed;
}

int ListMerge::count(Category category) const
{
    return int(ticksOf(category).size());
}

void ListMerge::setTicked(Category category, bool on)
{
    std::vector<bool> &ticks = ticksOf(category);
    std::fill(ticks.begin(), ticks.end(), on);
}

void ListMerge::setTicked(Category category, int index, bool on)
{
    std::vector<bool> &ticks = ticksOf(category);
    // An index outside the list is ignored. The sign is tested first, as -1 cast to size_t would
    // become a huge index.
    if (index >= 0 && index < int(ticks.size()))
        ticks[size_t(index)] = on;
}

bool ListMerge::isTicked(Category category, int index) const
{
    const std::vector<bool> &ticks = ticksOf(category);
    return index >= 0 && index < int(ticks.size()) && ticks[size_t(index)];
}

int ListMerge::tickedCount(Category category) const
{
    const std::vector<bool> &ticks = ticksOf(category);
    return int(std::count(ticks.begin(), ticks.end(), true));
}

ListMerge::Outcome ListMerge::apply(ContactTable &current, const ContactTable &newer) const
{
    Outcome outcome;
    ContactIds going;
    // The replacements are packed before anything goes, while the rows still point at their contacts.
    ContactTable::Batch coming;
    for (size_t i = 0; i < m_added.size(); ++i) {
        if (m_added[i]) {
            coming.append(newer.view(m_difference.added()[i]));
            ++outcome.added;
        }
    }
    for (size_t i = 0; i < m_changed.size(); ++i) {
        const ListDifference::Changed &changed = m_difference.changed()[i];
        // A field is taken only if it differs and is wanted. A contact differing in its remarks
        // alone gives 0 under the default mask, so it is neither replaced nor counted, even when
        // ticked.
        const ListDifference::FieldMask take = changed.fields & m_taken;
        if (!m_changed[i] || take == 0)
            continue;
        const ContactView was = current.view(changed.currentRow);
        coming.append(merged(was, newer.view(changed.newRow), take));
        // The old entry goes under the same ID as its replacement, so a changed contact is in both
        // `going` and `coming`.
        going.append(was.id);
        ++outcome.changed;
    }
    for (size_t i = 0; i < m_removed.size(); ++i) {
        if (m_removed[i]) {
            going.append(current.idAt(m_difference.removed()[i]));
            ++outcome.removed;
        }
    }
    // With nothing chosen the table is not touched at all.
    if (going.isEmpty() && coming.count() == 0)
        return outcome;
    // Removal comes before the append, since a changed contact's ID must be free again before its
    // replacement arrives. Listeners are held off across both calls, as in between the changed
    // contacts are absent.
    current.suspendListeners();
    current.removeIds(going);
    // Every ID put in was either absent or has just gone, so none is refused.
    current.appendBatch(std::move(coming));
    current.resumeListeners();
    return outcome;
}
