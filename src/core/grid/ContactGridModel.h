#pragma once

#include "core/memory/LargeAllocator.h"
#include "core/model/Contact.h"
#include "core/model/ContactTableListener.h"
#include "core/model/ContactView.h"

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ContactTable;
class CountryCodeTable;

// The grid's view of a contact table. It owns no contact data: every cell is read from the table when the
// view asks for it, and the model only keeps the display order of the rows, as table rows (four bytes a
// row) while a sort or a grouping is in force and not at all in plain ID order.
//
// The rows are flat, so a plain table view shows them. Grouped by a column, a group row (one per distinct
// value, in ascending order of the value, or descending while the grid is sorted downwards by that very
// column) stands before its contacts, which show only while the group is open. Groups start closed and stay
// open or closed across the table's bulk work. A sort orders the contacts inside each group; contacts with
// equal values stay in ID order.
//
// The table's single inserts, removals and changes arrive as row inserts, removals and moves at the place
// the current order gives them, so a sorted or grouped grid stays sorted; the table's bulk work arrives as
// one model reset, during which the model reports no rows and never reads the table.
class ContactGridModel : public QAbstractTableModel, private ContactTableListener
{
    Q_OBJECT

public:
    enum Role
    {
        // The table's own value of the cell: a number, a text, or a null QVariant for a missing number. For a
        // group row, the group's value.
        RawValueRole = Qt::UserRole + 1,
        // The contact's ID (null for a group row or a contact without one).
        ContactIdRole,
        // True for a group row.
        GroupRowRole,
        // The number of contacts in a group row.
        GroupCountRole,
        // True for a group row whose contacts show.
        GroupOpenRole
    };

    // The columns of the contact list grid, in display order; CAlert and CType carry the codes behind the
    // looked-up names and are kept hidden by the grid.
    static QList<ContactField> contactListColumns();

    ContactGridModel(ContactTable &table, const QList<ContactField> &columns, QObject *parent = nullptr);
    ~ContactGridModel() override;

    ContactTable &table() const { return m_table; }
    const QList<ContactField> &columns() const { return m_columns; }
    int columnOf(ContactField field) const { return int(m_columns.indexOf(field)); }
    ContactField fieldAt(int column) const { return m_columns.at(column); }

    // Country names for the hint of a group cell; without them, or while the table is not open, a group
    // cell has no hint of its own.
    void setCountryTable(const CountryCodeTable *countries) { m_countries = countries; }
    // The number pattern (CountFormat) of the count that a group row shows.
    void setGroupFormat(const QString &pattern);
    QString groupFormat() const { return m_groupFormat; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // No field: ID order, the table's own.
    void sortBy(std::optional<ContactField> field, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<ContactField> sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Regrouping is a model reset. No field: flat.
    void groupBy(std::optional<ContactField> field);
    std::optional<ContactField> groupField() const { return m_groupField; }

    // Only the contacts that `accepts` lets through show (all without it). Setting it is a model reset;
    // contacts that change or arrive later are shown or hidden by it as they come.
    void setRowFilter(std::function<bool(const ContactView &)> accepts);
    bool hasRowFilter() const { return bool(m_rowFilter); }

    // How many contacts the grid shows (group rows not counted; contacts of closed groups counted).
    int contactCount() const;
    bool isGroupRow(const QModelIndex &index) const;
    bool isGroupOpen(const QModelIndex &groupRow) const;
    // The group row a row belongs to (itself for a group row); invalid when flat.
    QModelIndex groupRowOf(const QModelIndex &row) const;
    // Opening shows the group's contacts under its row, closing hides them; a contact row stands for its
    // group.
    void setGroupOpen(const QModelIndex &groupRow, bool open);
    void setAllGroupsOpen(bool open);
    // Opens the groups that hold these table rows, so that they can show, be current and be selected.
    void openGroupsOf(const QList<int> &tableRows);
    // Asked for table rows whenever the rows are computed afresh (a reset): their groups open as part of the
    // reset, so that whoever restores a selection or a current row after it finds them in sight.
    void setRowsToKeepInSight(std::function<QList<int>()> rows) { m_rowsToKeepInSight = std::move(rows); }
    // The table row of a contact row; -1 for a group row or an invalid index.
    // The same for a display row; -1 for a group row or a row beyond the end.
    int tableRowAt(int row) const;
    int tableRow(const QModelIndex &index) const;
    std::optional<qint32> idAt(const QModelIndex &index) const;
    // The contact row of a table row (in the given column); invalid for a row the model does not show, in a
    // closed group too.
    QModelIndex indexOfTableRow(int tableRow, int column = 0) const;
    // The whole-row selection of these table rows (those that show), consecutive rows merged into ranges.
    QItemSelection selectionOfTableRows(QList<int> tableRows) const;
    // The IDs of the contact rows in a selection, once each and in display order; group rows and contacts
    // without an ID give none.
    ContactIds idsIn(const QItemSelection &selection) const;
    // The same for display rows given as ascending first-last pairs.
    ContactIds idsInRows(const std::vector<std::pair<int, int>> &rowRanges) const;

    // True while the model follows a change of the table: the view's reactions (a current row that moves
    // because its row went away) are the model's doing, not the user's.
    bool isFollowingTable() const { return m_following > 0 || m_resetting; }

Q_SIGNALS:
    // The table's record cursor moved to this table row (-1: none). Finding its place in a sorted grid
    // costs a pass over the order, so whoever shows it maps it with indexOfTableRow when it needs to.
    void tableCurrentChanged(int tableRow);

private:
    // Table rows in display order; a million of them are large enough for huge pages.
    using RowList = std::vector<qint32, LargeAllocator<qint32>>;
    struct Group;
    // A contact's place: its group (null when flat) and its row among the group's contacts (or among all).
    struct Place
    {
        Group *group = nullptr;
        int row = -1;
    };
    // What a persistent index points at across a change of the layout: a contact by its table row, a group
    // row by its group.
    struct Anchor
    {
        Group *group = nullptr;
        int tableRow = -1;
        int column = 0;
    };

    // ContactTableListener
    void contactAboutToBeInserted(int row) override;
    void contactInserted(int row) override;
    void contactAboutToBeRemoved(int row) override;
    void contactRemoved(int row) override;
    void contactChanged(int row) override;
    void contactsAboutToBeReset() override;
    void contactsReset() override;
    void contactsChanged(ContactField field) override;
    void currentChanged(int row) override;

    bool isIdentity() const { return !m_groupField && m_identity; }
    // The group a display row belongs to, and the row's offset in it (0: the group row itself).
    std::pair<Group *, int> groupAt(int row) const;
    Group *groupOf(const QModelIndex &index) const;
    // The display row of a place; -1 inside a closed group.
    int displayRow(const Place &place) const;
    // Numbers the groups from `from` on and gives each its display row.
    void layoutGroups(int from);
    void setGroupOpen(Group *group, bool open);
    // Opens or closes many groups as one change of the layout.
    template <typename Change>
    void changeGroups(Change change);
    std::vector<Anchor> anchorsOf(const QModelIndexList &indexes) const;
    QModelIndexList indexesOf(const std::vector<Anchor> &anchors) const;
    QVariant displayValue(const QVariant &value) const;
    QString groupText(const Group &group) const;
    QVariant groupHint(const QVariant &value, const QString &text) const;
    QVariant groupValueOf(int tableRow) const;
    bool groupsDescending() const;

    // Order of two table rows under the current sort; ties in ID order.
    int compareRows(int a, int b) const;
    int compareGroupValues(const QVariant &a, const QVariant &b) const;
    // Where a table row belongs in a list of rows kept in the current sort order.
    int insertionPoint(const RowList &rows, int tableRow) const;
    // The group whose value equals `value`, or the position where such a group would stand.
    std::pair<Group *, int> findGroup(const QVariant &value) const;
    Place placeOf(int tableRow) const;
    void shiftRows(int from, int delta);

    // The display order of all rows under the current sort: empty for ID order.
    RowList sortedRows(bool *identity) const;
    // Computes the display order from the table; `sorted` is the order under the current sort when the
    // caller has it. Groups whose values are in `openValues` (sorted as the groups are) start open.
    void rebuild(std::optional<RowList> sorted = std::nullopt, const std::vector<QVariant> &openValues = {});
    void clearRows();
    std::vector<QVariant> openGroupValues() const;
    // The closed groups holding these table rows, each once.
    std::vector<Group *> closedGroupsOf(const QList<int> &tableRows) const;

    // True when the row filter lets the table row through.
    bool passesFilter(int tableRow) const;
    // The rows of `order` (all table rows in ID order when null) that pass the row filter, in that order.
    RowList filteredRows(const RowList *order) const;
    // Shows a row that has just arrived in the table (or now passes the filter) at its place in the current
    // order.
    void placeNewRow(int tableRow);
    // Takes a shown row out of the view, as when the filter no longer lets it through.
    void hideRow(const Place &place);
    // Starts the removal of a contact's rows from the view; false when none show.
    bool beginRemove(const Place &place);
    bool eraseAt(const Place &place);
    void changedRow(int tableRow);
    void moveToOtherGroup(const Place &place, int tableRow);
    void emitRowChanged(int row);
    void emitGroupChanged(Group *group);

    ContactTable &m_table;
    const CountryCodeTable *m_countries = nullptr;
    QList<ContactField> m_columns;
    QStringList m_captions;
    QString m_groupFormat;

    std::optional<ContactField> m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<ContactField> m_groupField;

    // The table's count of contacts, shown or not.
    int m_contactCount = 0;
    std::function<bool(const ContactView &)> m_rowFilter;
    // Flat: the table rows in display order, unless the order is the table's own.
    bool m_identity = true;
    RowList m_order;
    // Grouped: the groups in display order, and the number of rows they show.
    std::vector<std::unique_ptr<Group>> m_groups;
    int m_groupedRows = 0;
    // Open groups across the table's bulk work, by value.
    std::vector<QVariant> m_openValues;
    std::function<QList<int>()> m_rowsToKeepInSight;

    // Between the table's aboutToReset and reset: no rows, and the table is not read.
    bool m_resetting = false;
    bool m_resetBegun = false;
    int m_following = 0;
    Place m_removing;
    bool m_removalShown = false;
};
