/*
 * Joins the filter box, the header filters and the column actions to a grid the caller supplies. A
 * change in the box goes by signal straight to the grid filter, and a tick in the column chooser
 * goes straight to the grid, so this object holds no copy of the filter or of the columns' state.
 * What restore and store carry is the grid's own state, passed to and from the window's memory as
 * it stands.
 */
#include "gui/mainwindow/ContactListControls.h"

#include "core/grid/ContactGridModel.h"
#include "core/lang/InterfaceTexts.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridFilter.h"
#include "gui/grid/ContactGridHeader.h"
#include "gui/grid/QuickFilterBar.h"
#include "gui/mainwindow/WindowMemory.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {
const QList<ContactField> filterableColumns = {ContactField::Group, ContactField::FirstName,
                                               ContactField::LastName, ContactField::City,
                                               ContactField::Country};
} // namespace

ContactListControls::ContactListControls(ContactGrid *grid, QWidget *window) : QObject(window), m_grid(grid)
{
    m_bar = new QuickFilterBar(window);
    m_filter = new ContactGridFilter(grid, filterableColumns, window);
    // Room for the group's caption beside its filter button.
    grid->setColumnWidthShare(ContactField::Group, 90);
    connect(m_bar, &QuickFilterBar::filterChanged, m_filter, &ContactGridFilter::setQuickFilter);

    m_focusAction = new QAction(window);
    m_focusAction->setObjectName(QStringLiteral("actViewQuickFilter"));
    m_focusAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_focusAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_focusAction, &QAction::triggered, m_bar, &QuickFilterBar::focusText);
    m_columnsAction = new QAction(window);
    m_columnsAction->setObjectName(QStringLiteral("actViewColumns"));
    // The action carries no mouse position, so the menu opens at the header's lower left corner.
    // In a header 24 pixels high that is the point (0, 24), turned into screen coordinates as
    // showColumnMenu expects.
    connect(m_columnsAction, &QAction::triggered, this, [this] {
        const ContactGridHeader *header = m_grid->header();
        showColumnMenu(header->mapToGlobal(QPoint(0, header->height())));
    });
    m_resetAction = new QAction(window);
    m_resetAction->setObjectName(QStringLiteral("actViewResetColumns"));
    connect(m_resetAction, &QAction::triggered, m_grid, &ContactGrid::resetColumns);
    window->addActions({m_focusAction, m_columnsAction, m_resetAction});
    connect(grid, &ContactGrid::headerMenuRequested, this, &ContactListControls::showColumnMenu);
}

void ContactListControls::applyTexts(const InterfaceTexts &texts, const ColumnFilterPopup::Texts &popupTexts)
{
    const auto text = [&texts](QStringView key) {
        return texts.text(u"Grid", key);
    };
    QuickFilterBar::Texts barTexts;
    barTexts.caption = text(u"fltCaption");
    barTexts.placeholder = text(u"fltPlaceholder");
    barTexts.allColumns = text(u"fltAllColumns");
    m_bar->setTexts(barTexts, [this](ContactField field) { return m_grid->columnCaptionLine(field); });
    m_focusAction->setText(text(u"fltQuickFilter"));
    m_columnsAction->setText(text(u"fltColumns"));
    m_resetAction->setText(text(u"fltResetColumns"));
    m_grid->setFooterTotalFormat(text(u"fltFooterTotal"));

    m_filter->setPopupTexts(popupTexts);
}

void ContactListControls::restore(const WindowMemory &memory)
{
    m_grid->setColumnState(memory.contactColumns());
}

void ContactListControls::store(WindowMemory &memory) const
{
    memory.setContactColumns(m_grid->columnState());
}

void ContactListControls::showColumnMenu(const QPoint &globalPos)
{
    // A menu closed earlier deletes itself and the QPointer then reads null, so only one that
    // still exists is closed here.
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(QStringLiteral("pmColumns"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (ContactField field : m_grid->choosableColumns()) {
        QAction *item = m_menu->addAction(m_grid->columnCaptionLine(field));
        item->setObjectName(QStringLiteral("actColumn") + ContactFields::name(field));
        item->setCheckable(true);
        // The tick is set before toggled is connected, so showing the present state does not call
        // back into the grid.
        item->setChecked(m_grid->isColumnShown(field));
        // The field is captured by value, since the item is clicked long after this loop has
        // ended.
        connect(item, &QAction::toggled, m_grid,
                [this, field](bool shown) { m_grid->setColumnShown(field, shown); });
    }
    m_menu->addSeparator();
    // The reset action belongs to the window and the menu only shows it, so it outlives each menu
    // that is deleted on closing.
    m_menu->addAction(m_resetAction);
    // popup returns at once, so the menu has to live on the heap and the items' signals do the
    // work later.
    m_menu->popup(globalPos);
}
