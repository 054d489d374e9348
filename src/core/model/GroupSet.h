#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>
#include <vector>

class ContactTable;
struct ContactView;

// The groups a list is narrowed to (a region of the user list, --groups on the command line): a contact
// passes when its group is one of them, and a contact without a group never passes. The window's region
// filter and the command-line tool keep and drop contacts by this one rule.
class GroupSet
{
public:
    GroupSet() = default;
    explicit GroupSet(const QList<qint32> &groups);

    // Ascending, each once.
    QList<qint32> groups() const { return QList<qint32>(m_groups.begin(), m_groups.end()); }
    bool isEmpty() const { return m_groups.empty(); }

    bool passes(std::optional<qint32> group) const;
    bool passes(const ContactView &contact) const;
    // The rows of `table` whose contact passes, in table order.
    QList<int> passingRows(const ContactTable &table) const;
    // Removes every contact of `table` that does not pass; the number removed.
    int removeOthers(ContactTable &table) const;

    bool operator==(const GroupSet &other) const = default;

private:
    std::vector<qint32> m_groups; // ascending, each once, for a binary search per contact
};
