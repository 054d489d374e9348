#pragma once

#include "core/grid/ColumnFilter.h"
#include "core/model/ContactField.h"
#include "core/model/ContactView.h"
#include "core/model/GroupSet.h"

#include <QList>
#include <map>
#include <optional>

// Which contacts of the downloaded user list show: a region (a list of group numbers) and the filters the
// user set in the column headers. A contact shows when it passes all of them.
class ContactFilter
{
public:
    // Only contacts whose group is one of these show; a contact without a group never does.
    void setRegion(const QList<qint32> &groups);
    void clearRegion();
    bool hasRegion() const { return m_region.has_value(); }
    QList<qint32> region() const;

    // An inactive filter removes the column's filter.
    void setColumnFilter(ContactField field, const ColumnFilter &filter);
    void removeColumnFilter(ContactField field);
    // The column's filter; an inactive one when it has none.
    ColumnFilter columnFilter(ContactField field) const;
    bool hasColumnFilter(ContactField field) const { return m_columns.count(field) > 0; }

    // Removes every condition on one column: for the group column the region too.
    void clearColumn(ContactField field);
    void clear();
    bool isEmpty() const { return !m_region && m_columns.empty(); }

    bool accepts(const ContactView &contact) const;
    // As accepts, leaving out the header filter of one column (the region stays): what that column's
    // filter offers to choose from.
    bool acceptsExcept(const ContactView &contact, ContactField ignored) const;

    bool operator==(const ContactFilter &other) const = default;

private:
    bool inRegion(const ContactView &contact) const;
    bool passes(const ContactView &contact, std::optional<ContactField> ignored) const;

    std::optional<GroupSet> m_region;
    std::map<ContactField, ColumnFilter> m_columns;
};
