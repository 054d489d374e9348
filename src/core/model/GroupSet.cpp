/*
 * Keeps group numbers as a sorted list without repeats and narrows contact tables to them. Listing
 * rows and removing contacts both walk the group column and ask the same binary search.
 */
#include "core/model/GroupSet.h"

#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"

#include <algorithm>

GroupSet::GroupSet(const QList<qint32> &groups) : m_groups(groups.begin(), groups.end())
{
    std::sort(m_groups.begin(), m_groups.end());
    // unique only drops equal neighbours, hence the sort first: 231, 230, 231 becomes 230, 231.
    m_groups.erase(std::unique(m_groups.begin(), m_groups.end()), m_groups.end());
}

bool GroupSet::passes(std::optional<qint32> group) const
{
    return group && std::binary_search(m_groups.begin(), m_groups.end(), *group);
}

bool GroupSet::passes(const ContactView &contact) const
{
    return passes(contact.group);
}

QList<int> GroupSet::passingRows(const ContactTable &table) const
{
    QList<int> rows;
    rows.reserve(table.count());
    for (int row = 0; row < table.count(); ++row) {
        if (passes(table.numberAt(row, ContactField::Group)))
            rows.append(row);
    }
    return rows;
}

// An empty set passes nobody, so every contact is then dropped.
int GroupSet::removeOthers(ContactTable &table) const
{
    // IDs are collected first and removed in one call, so row numbers stay valid during the walk.
    ContactIds drop;
    for (int row = 0; row < table.count(); ++row) {
        if (!passes(table.numberAt(row, ContactField::Group)))
            drop.append(table.idAt(row));
    }
    return table.removeIds(drop);
}
