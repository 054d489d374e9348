#pragma once

#include "core/grid/ContactFilter.h"
#include "gui/grid/ColumnFilterPopup.h"

#include <QList>
#include <QWidget>

class ContactGrid;
class ContactGridFilter;
class ContactTable;
class CountryCodeTable;
class QLabel;
class QPushButton;

// The page of the downloaded user list (object name tsBM): a panel with Import, a hint and Cancel over a
// grid of the list. The grid narrows the list by a region (a list of group numbers) and by the filters in
// the headers of the group and name columns; all of them must let a user through. The page only shows the
// list: Import and Cancel are reported as signals, and whoever runs the import or leaves the page connects
// to them.
class UserListPage : public QWidget
{
    Q_OBJECT

public:
    // The columns whose headers offer a filter.
    static const QList<ContactField> &filterableColumns();

    UserListPage(ContactTable &userList, const CountryCodeTable *countries, QWidget *parent = nullptr);

    ContactGrid *grid() const { return m_grid; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *updateButton() const { return m_updateButton; }
    QLabel *hintLabel() const { return m_hint; }
    void setFilterTexts(const ColumnFilterPopup::Texts &texts);

    const ContactFilter &filter() const;
    // Replaces the whole filter, the user's header filters too, with this region alone.
    void showRegion(const QList<qint32> &groups);
    // Removes the region and the header filter of the group column; the name filters stay.
    void removeGroupConditions();
    void clearFilter();
    // An inactive filter removes the column's header filter.
    void setColumnFilter(ContactField field, const ColumnFilter &filter);

    // Opens the header filter of a column under its header button.
    void openColumnFilter(ContactField field);
    // The header filter's pop-up while it is open.
    ColumnFilterPopup *columnFilterPopup() const;

    // The rows of the user list that the grid shows, in display order.
    QList<int> visibleUserListRows() const;

Q_SIGNALS:
    void importRequested(const QList<int> &visibleUserListRows);
    void cancelRequested();
    // The shown users as a newer list to compare the contact list with.
    void updateRequested(const QList<int> &visibleUserListRows);

private:
    void requestImport();
    void requestCancel();
    void requestUpdate();
    // Runs a handler of the buttons' signals once at a time: a second click while the first one's work
    // runs is dropped.
    template <typename Emit>
    void runOnce(Emit emitSignal);

    ContactGrid *m_grid;
    QPushButton *m_importButton;
    QPushButton *m_cancelButton;
    QPushButton *m_updateButton;
    QLabel *m_hint;
    ContactGridFilter *m_filter;
    bool m_working = false;
};
