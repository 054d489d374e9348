#pragma once

#include "core/grid/ColumnRanks.h"
#include "core/memory/LargeAllocator.h"
#include "core/model/ContactField.h"
#include "core/model/ContactView.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class ContactTable;
class ContactRowLayoutObserver;

// The rows the contact grid shows over a contact table, without the table's data: their order, the groups
// with their open and closed state, which contacts a row filter lets through, and the mapping between
// display rows and table rows. It keeps the display order as table rows (four bytes a row) while a sort, a
// grouping or a filter is in force, and nothing at all in plain ID order.
//
// The rows are flat, so a plain table view shows them. Grouped by a column, a group row (one per distinct
// value, in ascending order of the value, or descending while sorted downwards by that very column) stands
// before its contacts, which show only while the group is open. Groups start closed and stay open or closed
// across the table's bulk work. A sort orders the contacts inside each group; equal values stay in ID order.
//
// Every change is told to the observer in display rows. The table's single inserts, removals and changes
// become row inserts, removals and moves at the place the current order gives them, so a sorted or grouped
// grid stays sorted; its bulk work is one reset, during which the layout shows no rows and never reads the
// table. Which table change calls which of these is ContactTableFollower's business.
class ContactRowLayout
{
public:
    struct Group
    {
        // Taken from its first contact when first asked for (groupValue()): grouped by last name, nearly
        // every contact is a group of its own, and only the groups in sight or searched need their values.
        mutable std::optional<QVariant> value;
        qint32 first = 0; // where its contacts start among the grouped rows
        qint32 size = 0;  // its contacts
        qint32 start = 0; // display row of the group row
        // The count the group row shows: it catches up with `size` when the row's change is reported, so the
        // group row never changes under a view that is being told about an insert or removal beside it.
        qint32 count = 0;
        bool open = false;

        int shownRows() const { return 1 + (open ? size : 0); }
    };
    // A contact's place: its group (-1 when flat) and its row among the group's contacts (or among all).
    struct Place
    {
        int group = -1;
        int row = -1;
    };
    // A single insert or removal between the table's two calls: where the row is, and whether the observer
    // has been told of it already.
    struct RowChange
    {
        Place place;
        bool announced = false;
    };
    // What a row stands for across a change of the layout: a contact by its table row, a group row by one of
    // its contacts (a sort or opening groups moves no contact to another group).
    struct Anchor
    {
        qint32 tableRow = -1;
        bool groupRow = false;
    };

    // Made while the table does bulk work, the layout stays empty until endTableReset().
    ContactRowLayout(const ContactTable &table, ContactRowLayoutObserver &observer);

    // No field: ID order, the table's own. A change of the layout.
    void sortBy(std::optional<ContactField> field, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<ContactField> sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // A reset. No field: flat.
    void groupBy(std::optional<ContactField> field);
    std::optional<ContactField> groupField() const { return m_groupField; }
    // Only the contacts that `accepts` lets through show (all without it). A reset; contacts that change or
    // arrive later are shown or hidden by it as they come. On a long list it is asked from two threads at
    // once, so it may only read.
    void setRowFilter(std::function<bool(const ContactView &)> accepts);
    bool hasRowFilter() const { return bool(m_rowFilter); }
    // The same for a filter that lets through no contact the current one stops: only the rows that show are
    // tested, their order and the groups' open state are kept. A reset.
    void narrowRowFilter(std::function<bool(const ContactView &)> accepts);
    // How many narrowings can be undone: each one keeps the rows shown before it, until the table, the
    // order, the grouping or the filter (other than by narrowing) changes.
    int narrowedLevels() const { return int(m_wider.size()); }
    // Goes back before the last `levels` narrowings: their rows and filter return without testing a row,
    // the groups open as they are now. A reset; false, with nothing changed, when that many are not kept.
    bool widenRowFilter(int levels);
    // How many contacts the table holds, shown or not.
    int tableContactCount() const { return m_contactCount; }
    // Asked for table rows whenever the rows are computed afresh: their groups open as part of it.
    void setRowsToKeepInSight(std::function<QList<int>()> rows) { m_rowsToKeepInSight = std::move(rows); }

    int rowCount() const;
    // How many contacts show (group rows not counted; contacts of closed groups counted).
    int contactCount() const;
    // The group of a group row; null for any other row.
    const Group *groupRowAt(int row) const;
    const QVariant &groupValue(const Group &group) const;
    // The group row of the group a row belongs to (itself for a group row); -1 when flat.
    int groupRowOf(int row) const;
    // -1 for a group row or a row beyond the end.
    int tableRowAt(int row) const;
    // -1 for a contact that does not show, in a closed group too.
    int displayRowOf(int tableRow) const;
    // The display rows of those table rows that show, ascending and once each.
    std::vector<int> displayRowsOf(const QList<int> &tableRows) const;

    // Opening shows the group's contacts under its row, closing hides them; a contact row stands for its
    // group.
    void setGroupOpen(int row, bool open);
    // One change of the layout.
    void setAllGroupsOpen(bool open);
    // Opens the groups that hold these table rows, so that they can show, be current and be selected.
    void openGroupsOf(const QList<int> &tableRows);

    // For the observer's layout change: anchors of rows before it, and the rows they are at after it (-1
    // for one that no longer shows).
    std::vector<Anchor> anchorsAt(const std::vector<int> &rows) const;
    std::vector<int> rowsOf(const std::vector<Anchor> &anchors) const;

    // The table's changes, each told before and after the table makes it.
    RowChange beginInsert(int tableRow);
    void endInsert(const RowChange &insert, int tableRow);
    RowChange beginRemove(int tableRow);
    void endRemove(const RowChange &removal, int tableRow);
    void changeRow(int tableRow);
    // Whether the order, the groups or the filter may depend on a field, so that a change of the field in
    // many rows needs the rows computed afresh.
    bool dependsOn(ContactField field) const;
    // Every shown value may be another.
    void changeAllRows();
    // Between the two the table does bulk work: the layout shows nothing and does not read the table.
    void beginTableReset();
    void endTableReset();
    bool isDetached() const { return m_detached; }

private:
    // Table rows in display order; a million of them are large enough for huge pages.
    using RowList = std::vector<qint32, LargeAllocator<qint32>>;
    // A byte a table row.
    using Flags = std::vector<quint8, LargeAllocator<quint8>>;

    bool isIdentity() const { return !m_groupField && m_identity; }
    // The group a display row belongs to and the row's offset in it (0: the group row itself); -1, -1
    // when flat or beyond the end.
    std::pair<int, int> groupAt(int row) const;
    std::span<qint32> contactsOf(const Group &group);
    std::span<const qint32> contactsOf(const Group &group) const;
    // The display row of a place; -1 inside a closed group.
    int displayRow(const Place &place) const;
    // Gives the groups from `from` on their place among the grouped rows and their display row.
    void layoutGroups(int from);
    void setGroupOpenAt(int group, bool open);
    // Opens or closes many groups as one change of the layout.
    template <typename Change>
    void changeGroups(Change change);
    QVariant groupValueOf(int tableRow) const;
    bool groupsDescending() const;

    // Order of two table rows under the current sort; ties in ID order.
    int compareRows(int a, int b) const;
    int compareGroupValues(const QVariant &a, const QVariant &b) const;
    // Where a table row belongs in rows kept in the current sort order.
    int insertionPoint(std::span<const qint32> rows, int tableRow) const;
    // The group whose value equals `value` (-1 if none), and the position where such a group stands; the
    // group `skip` is passed over.
    std::pair<int, int> findGroup(const QVariant &value, int skip = -1) const;
    Place placeOf(int tableRow) const;
    // The same without asking any group for its value, for a row whose value has just changed.
    Place locate(int tableRow) const;
    // Whether a contact whose value has just changed still belongs to its group.
    bool staysInGroup(const Place &place, int tableRow);
    void shiftRows(int from, int delta);

    // The display order of all rows under the current sort: empty for ID order.
    RowList sortedRows(bool *identity) const;
    // Computes the rows from the table; `sorted` is the order under the current sort when the caller has it.
    // Groups whose values are in `openValues` start open.
    void rebuild(std::optional<RowList> sorted = std::nullopt, const std::vector<QVariant> &openValues = {});
    void clearRows();
    std::vector<QVariant> openGroupValues() const;
    // The closed groups holding these table rows, each once.
    std::vector<int> closedGroupsOf(const QList<int> &tableRows) const;

    // While filtered or grouped: the display order of all rows under the current sort (none for ID order)
    // and the grouping column's ranks, kept until the sort or the table changes. Forgetting it forgets the
    // rows kept for widening too.
    void keepOrder(RowList rows, bool identity);
    void forgetOrder();
    // Groups open in the current rows open among `groups`, which hold every contact they do.
    void carryOpenGroups(std::vector<Group> &groups, const RowList &rows) const;

    bool passesFilter(int tableRow) const;
    // Whether each table row passes the row filter, tested in two halves at once on a long list; with
    // `candidates`, only the rows marked there are tested, the others do not pass.
    Flags passingFlags(const Flags *candidates) const;
    // The rows of `order` (all table rows in ID order when null) that pass the row filter, in that order.
    RowList filteredRows(const RowList *order) const;
    // Shows a row that has just arrived in the table (or now passes the filter) at its place in the order.
    void placeNewRow(int tableRow);
    // A group row at `position` among the groups, with the table row as its contact (none for -1).
    void insertGroup(int position, const QVariant &value, bool open, int tableRow = -1);
    // Takes a shown row out, as when the filter no longer lets it through.
    void hideRow(const Place &place);
    // Tells the observer of the removal of a contact's rows; false when none show.
    bool announceRemoval(const Place &place);
    // Takes the row out of the order; false when its group went with it.
    bool eraseAt(const Place &place);
    void moveWithinOrder(const Place &place, int tableRow);
    void moveToOtherGroup(const Place &place, int tableRow);
    void reportRowChanged(int row);
    void reportGroupChanged(int group);

    const ContactTable &m_table;
    ContactRowLayoutObserver &m_observer;

    std::optional<ContactField> m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<ContactField> m_groupField;
    std::function<bool(const ContactView &)> m_rowFilter;
    std::function<QList<int>()> m_rowsToKeepInSight;

    // The table's count of contacts, shown or not.
    int m_contactCount = 0;
    // Flat: the table rows in display order, unless the order is the table's own (m_identity). Grouped: the
    // contacts of every group, group after group.
    RowList m_rows;
    bool m_identity = true;
    // Grouped: the groups in display order (grouped by last name, about one a contact), and the number of
    // rows they show.
    std::vector<Group> m_groups;
    int m_groupedRows = 0;
    struct KeptOrder
    {
        RowList rows;
        // The ranks of the grouping column, once a grouped layout has needed them.
        std::optional<ContactField> groupField;
        std::optional<ColumnRanks> groupRanks;
    };
    std::optional<KeptOrder> m_keptOrder;
    bool m_keptIdentity = true;
    // What showed before each narrowing, the oldest first; a Backspace in a filter box puts it back.
    struct WiderRows
    {
        std::function<bool(const ContactView &)> filter;
        RowList rows;
        std::vector<Group> groups;
        bool identity = true;
    };
    std::vector<WiderRows> m_wider;
    // Open groups across the table's bulk work, by value.
    std::vector<QVariant> m_openValues;
    // The table does bulk work: its rows may not be read, so settings wait for endTableReset().
    bool m_detached = false;
};
