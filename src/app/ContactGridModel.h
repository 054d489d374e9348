#pragma once

#include "ContactField.h"
#include "ContactTableListener.h"

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ContactTable;
class CountryCodeTable;

// The grid's view of a contact table. It owns no contact data: every cell is read from the table when the
// view asks for it, and the model only keeps the display order of the rows, as table rows (four bytes a
// row) while a sort or a grouping is in force and not at all in plain ID order.
//
// Flat, every contact is a top-level row. Grouped by a column, the top-level rows are the groups (one per
// distinct value, in ascending order of the value, or descending while the grid is sorted downwards by that
// very column) and the contacts are their children. A sort orders the contacts inside each group; contacts
// with equal values stay in ID order.
//
// The table's single inserts, removals and changes arrive as row inserts, removals and moves at the place
// the current order gives them, so a sorted or grouped grid stays sorted; the table's bulk work arrives as
// one model reset, during which the model reports no rows and never reads the table.
class ContactGridModel : public QAbstractItemModel, private ContactTableListener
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
        GroupCountRole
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

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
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

    // How many contacts the grid shows (group rows not counted).
    int contactCount() const { return m_contactCount; }
    bool isGroupRow(const QModelIndex &index) const;
    // The table row of a contact row; -1 for a group row or an invalid index.
    int tableRow(const QModelIndex &index) const;
    std::optional<qint32> idAt(const QModelIndex &index) const;
    // The contact row of a table row (in the given column); invalid for a row the model does not show.
    QModelIndex indexOfTableRow(int tableRow, int column = 0) const;
    // The whole-row selection of these table rows, consecutive rows merged into ranges.
    QItemSelection selectionOfTableRows(QList<int> tableRows) const;
    // The IDs of the contact rows in a selection, once each and in display order; group rows and contacts
    // without an ID give none.
    QList<qint32> idsIn(const QItemSelection &selection) const;

    // True while the model follows a change of the table: the view's reactions (a current row that moves
    // because its row went away) are the model's doing, not the user's.
    bool isFollowingTable() const { return m_following > 0 || m_resetting; }

Q_SIGNALS:
    // The table's record cursor moved to this table row (-1: none). Finding its place in a sorted grid
    // costs a pass over the order, so whoever shows it maps it with indexOfTableRow when it needs to.
    void tableCurrentChanged(int tableRow);

private:
    struct Group;
    struct Place
    {
        Group *group = nullptr; // null when flat
        int row = -1;
    };

    // ContactTableListener
    void contactAboutToBeInserted(int row) override;
    void contactInserted(int row) override;
    void contactAboutToBeRemoved(int row) override;
    void contactRemoved(int row) override;
    void contactChanged(int row) override;
    void contactsAboutToBeReset() override;
    void contactsReset() override;
    void currentChanged(int row) override;

    bool isIdentity() const { return !m_groupField && m_identity; }
    int topLevelCount() const;
    QModelIndex groupIndex(const Group *group) const;
    QVariant displayValue(const QVariant &value) const;
    QString groupText(const Group &group) const;
    QVariant groupHint(const QVariant &value, const QString &text) const;
    QVariant groupValueOf(int tableRow) const;
    bool groupsDescending() const;

    // Order of two table rows under the current sort; ties in ID order.
    int compareRows(int a, int b) const;
    int compareGroupValues(const QVariant &a, const QVariant &b) const;
    // Where a table row belongs in a list of rows kept in the current sort order.
    int insertionPoint(const std::vector<qint32> &rows, int tableRow) const;
    // The group whose value equals `value`, or the position where such a group would stand.
    std::pair<Group *, int> findGroup(const QVariant &value) const;
    Place placeOf(int tableRow) const;
    void shiftRows(int from, int delta);
    void renumberGroups(int from);

    // The display order of all rows under the current sort: empty for ID order.
    std::vector<qint32> sortedRows(bool *identity) const;
    // Computes the display order from the table; `sorted` is the order under the current sort when the
    // caller has it.
    void rebuild(std::optional<std::vector<qint32>> sorted = std::nullopt);
    void clearRows();

    // Shows a row that has just arrived in the table at its place in the current order.
    void placeNewRow(int tableRow);
    void beginRemove(const Place &place);
    bool eraseAt(const Place &place);
    void changedRow(int tableRow);
    void emitRowChanged(const QModelIndex &first);
    void emitGroupChanged(const Group *group);

    ContactTable &m_table;
    const CountryCodeTable *m_countries = nullptr;
    QList<ContactField> m_columns;
    QStringList m_captions;
    QString m_groupFormat;

    std::optional<ContactField> m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<ContactField> m_groupField;

    int m_contactCount = 0;
    // Flat: the table rows in display order, unless the order is the table's own.
    bool m_identity = true;
    std::vector<qint32> m_order;
    // Grouped: the groups in display order. Removed groups are kept until the next reset, since the views'
    // stale indexes may still point at them.
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<Group>> m_retiredGroups;

    // Between the table's aboutToReset and reset: no rows, and the table is not read.
    bool m_resetting = false;
    bool m_resetBegun = false;
    int m_following = 0;
    Place m_removing;
};
