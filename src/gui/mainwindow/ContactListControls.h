#pragma once

#include "gui/grid/ColumnFilterPopup.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ContactGrid;
class ContactGridFilter;
class InterfaceTexts;
class QAction;
#include <QMenu>
class QuickFilterBar;
class WindowMemory;

// What the contact list page adds to its grid: the filter box above it (Ctrl+L, actViewQuickFilter), the
// header filters of the group, name, city and country columns, and the column chooser of the header's
// right click (actViewColumns) with "Reset columns" (actViewResetColumns). The columns' widths, the hidden
// ones, the sort and the grouping are kept in the window's memory, never in Config.xml. Commands keep acting
// on the selection, so after filtering they act only on rows the grid shows.
class ContactListControls : public QObject
{
    Q_OBJECT

public:
    // The actions are added to `window`, so their keys work wherever the focus is in it.
    ContactListControls(ContactGrid *grid, QWidget *window);

    // For the page's layout, over the grid.
    QuickFilterBar *filterBar() const { return m_bar; }
    ContactGridFilter *filter() const { return m_filter; }
    QAction *quickFilterAction() const { return m_focusAction; }
    QAction *columnsAction() const { return m_columnsAction; }
    QAction *resetColumnsAction() const { return m_resetAction; }

    // After the grid's captions, which the column box and the chooser repeat.
    void applyTexts(const InterfaceTexts &texts, const ColumnFilterPopup::Texts &popupTexts);
    void restore(const WindowMemory &memory);
    void store(WindowMemory &memory) const;

    // The column chooser at a place on the screen; it stays open until an item is chosen or the user
    // clicks elsewhere.
    void showColumnMenu(const QPoint &globalPos);
    QMenu *columnMenu() const { return m_menu; }

private:
    ContactGrid *m_grid;
    QuickFilterBar *m_bar;
    ContactGridFilter *m_filter;
    QAction *m_focusAction;
    QAction *m_columnsAction;
    QAction *m_resetAction;
    QPointer<QMenu> m_menu;
};
