#pragma once

#include "core/model/Contact.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class ContactGridFooter;
class ContactGridGroupBox;
class ContactGridHeader;
class ContactGridModel;
class ContactGridView;
class ContactTable;
class CountryCodeTable;
class QModelIndex;
class QTableView;

// A grid over a contact table: the group-by box, the header, the rows and a footer with the record count.
// It shows the table through a ContactGridModel and owns no contact data.
//
// The grid's current row and the table's record cursor follow each other, so the record editor always
// works on the contact the user sees as current; in a grouped grid the current contact's group opens.
// Clicking a header sorts by that column (again: the other way round); dragging a header into the group-by
// box groups by it. Commands take the selection as IDs, which stay right whatever the sort and grouping. The
// selection survives the table's bulk work (a bulk write, a regrouping) for the contacts still present.
//
// The view's object name is the grid's followed by "DBTableView" ("gridDCLDBTableView" by default).
class ContactGrid : public QWidget
{
    Q_OBJECT

public:
    // What the user made of the columns, for the next run: widths (as shares), hidden columns, the sort and
    // the grouping.
    struct ColumnState
    {
        std::vector<std::pair<ContactField, int>> widths;
        std::set<ContactField> hidden;
        std::optional<ContactField> sortField;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        std::optional<ContactField> groupField;
    };

    // The contact list's columns.
    ContactGrid(ContactTable &table, const CountryCodeTable *countries, QWidget *parent = nullptr);
    ContactGrid(ContactTable &table, const CountryCodeTable *countries, const QList<ContactField> &columns,
                QWidget *parent = nullptr);
    ~ContactGrid() override;

    QTableView *view() const;
    ContactGridModel *model() const { return m_model; }
    ContactGridHeader *header() const { return m_header; }

    // Captions may hold a line break ("Call\r\nAlert" or "\n"): two header lines.
    void setColumnCaption(ContactField field, const QString &caption);
    QString columnCaption(ContactField field) const;
    // The caption on one line, for a menu or a box.
    QString columnCaptionLine(ContactField field) const;
    // The header fill of a column; an invalid colour is the neutral one (the system's button face).
    void setHeaderColor(ContactField field, const QColor &color);
    QColor headerColor(ContactField field) const;
    // A column's width as a share of the grid's width, against the other columns' shares (the ID column's
    // is 102); the columns are fitted again at once. Also the share that resetColumns() returns to.
    void setColumnWidthShare(ContactField field, double share);
    // The rows' colours (ContactGridView::setRowColors); the contact list's light blues by default.
    void setRowColors(const QColor &background, const QColor &evenRow, const QColor &oddRow,
                      const QColor &selectedRow);

    // The text that the empty group-by box shows.
    void setGroupByBoxCaption(const QString &caption);
    QString groupByBoxCaption() const;
    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    // Shown in the rows' place when there are no rows.
    void setEmptyText(const QString &text);
    QString emptyText() const;
    // The record count under the ID column, printed by this CountFormat pattern.
    void setFooterFormat(const QString &pattern);
    QString footerText() const;
    // While a filter hides contacts, the footer adds the table's count printed by this pattern ("of
    // ## ### ##0"); an empty pattern adds nothing.
    void setFooterTotalFormat(const QString &pattern);
    // The count of each group row, printed by this CountFormat pattern.
    void setGroupFormat(const QString &pattern);

    // Also what dragging a header into the group-by box does. A column the grid does not show is ignored.
    void groupBy(std::optional<ContactField> field);
    std::optional<ContactField> groupedBy() const;
    // Opens or closes every group at once.
    void setAllGroupsOpen(bool open);
    void sortBy(ContactField field, Qt::SortOrder order);
    std::optional<ContactField> sortedBy() const;
    Qt::SortOrder sortOrder() const;

    // The columns the user can show and hide (the ID always shows, the codes behind names never do).
    QList<ContactField> choosableColumns() const;
    void setColumnShown(ContactField field, bool shown);
    // False for a column the user hid; a grouping column hidden while grouped still counts as shown.
    bool isColumnShown(ContactField field) const;
    // Every column shown again at its starting width.
    void resetColumns();
    ColumnState columnState() const;
    // Columns the grid does not have are passed over.
    void setColumnState(const ColumnState &state);

    // IDs of the selected contact rows in display order, whatever the sort or grouping.
    ContactIds selectedIds() const;
    int selectedCount() const;
    // Selects these contacts alone, opening the groups they are in.
    void selectIds(const ContactIds &ids);
    std::optional<qint32> currentId() const;
    // Makes the contact current (and the table's current record) and selects it alone.
    void setCurrentId(qint32 id);

Q_SIGNALS:
    // Double click on a contact row.
    void editRequested();
    void contextMenuRequested(const QPoint &globalPos);
    // A right click on the header.
    void headerMenuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void nameParts(const QString &gridName);
    int columnOf(ContactField field) const;
    void followTableCursor(int tableRow);
    void catchUpWithTableCursor();
    void moveTableCursor(const QModelIndex &current);
    void makeCurrent(const QModelIndex &index, bool select);
    // The contact row of a table row, its group opened when needed.
    QModelIndex revealTableRow(int tableRow);
    int firstShownColumn() const;
    bool manyRowsSelected() const;
    void selectTableRows(const QList<int> &rows);
    void rememberSelection();
    void restoreSelection();
    void updateFooter();
    void updateGroupingCaption();
    void headerClicked(int logicalIndex);
    void sectionResized(int logicalIndex);
    void fitColumns();
    // Hides the codes, the user's hidden columns and the grouping column; shows the rest.
    void updateColumnVisibility();

    ContactTable &m_table;
    ContactGridModel *m_model;
    ContactGridView *m_view;
    ContactGridHeader *m_header;
    ContactGridGroupBox *m_groupBox;
    ContactGridFooter *m_footer;
    QString m_footerFormat;
    QString m_footerTotalFormat;
    std::set<ContactField> m_userHidden;
    ContactIds m_rememberedIds;
    // The table rows of the remembered IDs once the table's work is done; -1 when not looked up.
    std::optional<QList<int>> m_rememberedRows;
    // Column widths as shares of the grid's width; the user's resizing changes the shares.
    std::vector<double> m_widthShares;
    // The shares the grid was set up with, for a reset.
    std::vector<double> m_startingShares;
    bool m_fitting = false;
    bool m_movingCursor = false;
    // The table's cursor moved while the grid was disabled or hidden (a long operation walking the table):
    // the grid follows once it shows again, instead of at every step.
    bool m_cursorPending = false;
};
