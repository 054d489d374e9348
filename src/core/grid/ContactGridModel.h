#pragma once

#include "core/grid/ContactRowLayout.h"
#include "core/grid/ContactRowLayoutObserver.h"
#include "core/grid/ContactTableFollower.h"
#include "core/model/Contact.h"
#include "core/model/ContactView.h"

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ContactTable;
class CountryCodeTable;

// The grid's Qt model of a contact table: a thin adapter that reads every cell from the table when a view
// asks for it and passes the changes of its ContactRowLayout (which rows show, in which order, grouped how)
// on to the views as model signals, keeping their persistent indexes. ContactTableFollower brings the
// table's changes to the layout. The table's bulk work arrives as one model reset.
class ContactGridModel : public QAbstractTableModel, private ContactRowLayoutObserver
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
    std::optional<ContactField> sortField() const { return m_layout.sortField(); }
    Qt::SortOrder sortOrder() const { return m_layout.sortOrder(); }
    // Regrouping is a model reset. No field: flat.
    void groupBy(std::optional<ContactField> field);
    std::optional<ContactField> groupField() const { return m_layout.groupField(); }

    // Only the contacts that `accepts` lets through show (all without it). Setting it is a model reset;
    // contacts that change or arrive later are shown or hidden by it as they come. It may be asked from two
    // threads at once, so it only reads.
    void setRowFilter(std::function<bool(const ContactView &)> accepts);
    bool hasRowFilter() const { return m_layout.hasRowFilter(); }
    // A filter that lets through no contact the current one stops: only the shown rows are tested again.
    void narrowRowFilter(std::function<bool(const ContactView &)> accepts);
    // The rows and filter of before the last `levels` narrowings, while the layout keeps them (a reset).
    int narrowedLevels() const { return m_layout.narrowedLevels(); }
    bool widenRowFilter(int levels) { return m_layout.widenRowFilter(levels); }

    // How many contacts the grid shows (group rows not counted; contacts of closed groups counted).
    int contactCount() const { return m_layout.contactCount(); }
    // How many contacts the table holds, shown or not.
    int tableContactCount() const { return m_layout.tableContactCount(); }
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
    void setRowsToKeepInSight(std::function<QList<int>()> rows)
    {
        m_layout.setRowsToKeepInSight(std::move(rows));
    }
    // The table row of a contact row; -1 for a group row or an invalid index.
    // The same for a display row; -1 for a group row or a row beyond the end.
    int tableRowAt(int row) const { return m_layout.tableRowAt(row); }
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
    bool isFollowingTable() const { return m_follower.isFollowing(); }

Q_SIGNALS:
    // The table's record cursor moved to this table row (-1: none). Finding its place in a sorted grid
    // costs a pass over the order, so whoever shows it maps it with indexOfTableRow when it needs to.
    void tableCurrentChanged(int tableRow);

private:
    // ContactRowLayoutObserver
    void aboutToInsertRows(int first, int last) override;
    void insertedRows() override;
    void aboutToRemoveRows(int first, int last) override;
    void removedRows() override;
    void aboutToMoveRow(int row, int destination) override;
    void movedRow() override;
    void changedRows(int first, int last) override;
    void changedGroupRow(int row) override;
    void aboutToChangeLayout() override;
    void changedLayout() override;
    void aboutToReset() override;
    void finishedReset() override;

    bool hasGroupRows() const { return m_layout.groupField() && m_layout.rowCount() > 0; }
    QVariant groupRowData(const ContactRowLayout::Group &group, int column, int role) const;
    QVariant displayValue(const QVariant &value) const;
    QString groupText(const ContactRowLayout::Group &group) const;
    QVariant groupHint(const QVariant &value, const QString &text) const;

    ContactTable &m_table;
    const CountryCodeTable *m_countries = nullptr;
    QList<ContactField> m_columns;
    QStringList m_captions;
    QString m_groupFormat;
    ContactRowLayout m_layout;
    ContactTableFollower m_follower;
    // Between the layout's two calls of a change of the layout: the persistent indexes and what they stood
    // for.
    QModelIndexList m_persistentBefore;
    std::vector<ContactRowLayout::Anchor> m_anchors;
};
