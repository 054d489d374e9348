/*
 * Wires a table view, its header, a group-by box and a footer around one ContactGridModel and
 * keeps them in step with the contact table. Signals from the header and the box end in groupBy()
 * and sortBy(), which change the model first and then the column visibility, marks and widths that
 * depend on it. Cursor moves run both ways between view and table, with m_movingCursor and a
 * comparison of rows stopping the echo. A model reset passes through rememberSelection(), the
 * rows-to-keep callback and restoreSelection(), in that order. Widths are kept as shares per
 * logical column, and m_fitting marks the resizes that the grid makes itself.
 */
#include "gui/grid/ContactGrid.h"

#include "core/grid/ContactGridModel.h"
#include "core/grid/CountFormat.h"
#include "core/model/ContactTable.h"
#include "gui/grid/ContactGridFooter.h"
#include "gui/grid/ContactGridGroupBox.h"
#include "gui/grid/ContactGridHeader.h"
#include "gui/grid/ContactGridView.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Starting widths of the columns, as shares of the grid's width.
double startingShare(ContactField field)
{
    // The numbers count only against each other, as fitColumns() divides by the sum of the columns
    // shown. The eleven named here add up to 1149, so with just these shown a viewport 1149 pixels
    // wide gives the ID 102 pixels, and one twice as wide gives it 204.
    switch (field) {
    case ContactField::Group:
        return 53;
    case ContactField::Id:
        return 102;
    case ContactField::CallAlertName:
        return 100;
    case ContactField::FirstName:
        return 164;
    case ContactField::LastName:
        return 148;
    case ContactField::City:
        return 111;
    case ContactField::CallTypeName:
        return 85;
    case ContactField::CallSign:
        return 106;
    case ContactField::State:
        return 107;
    case ContactField::Country:
        return 94;
    case ContactField::Remarks:
        return 79;
    default:
        return 80;
    }
}

QString oneLine(QString caption)
{
    // The pair goes first: replaced one character at a time, "Call\r\nAlert" would get two spaces
    // instead of one.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    caption.replace(u'\r', u' ');
    caption.replace(u'\n', u' ');
    return caption;
}
} // namespace

ContactGrid::ContactGrid(ContactTable &table, const CountryCodeTable *countries, QWidget *parent)
    : ContactGrid(table, countries, ContactGridModel::contactListColumns(), parent)
{
}

ContactGrid::ContactGrid(ContactTable &table, const CountryCodeTable *countries,
                         const QList<ContactField> &columns, QWidget *parent)
    : QWidget(parent), m_table(table), m_footerFormat(QStringLiteral("## ### ##0"))
{
    m_model = new ContactGridModel(table, columns, this);
    m_model->setCountryTable(countries);

    m_view = new ContactGridView(this);
    m_header = new ContactGridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    // The model has to be set before the connections below: setModel() gives the view a new
    // selection model, and a connection to an earlier one would hear nothing.
    m_view->setModel(m_model);
    // The view turns the sections' clicks off with its own sorting; the grid sorts on a click itself.
    m_header->setSectionsClickable(true);
    // The view returns its font by reference to a constant, so the size is changed in a copy and
    // set back.
    QFont cells = m_view->font();
    cells.setPixelSize(ContactGridHeader::CaptionPixelSize);
    m_view->setFont(cells);
    m_header->setKeySection(m_model->columnOf(ContactField::Id));
    updateColumnVisibility();
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    // One share for each entry of `columns`, in the same order as the model's columns, because the
    // shares are looked up by logical column index.
    for (ContactField field : columns)
        m_widthShares.push_back(startingShare(field));
    m_startingShares = m_widthShares;

    m_groupBox = new ContactGridGroupBox(m_header, this);
    m_footer = new ContactGridFooter(m_view, this);
    m_footer->setColumn(m_model->columnOf(ContactField::Id));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    nameParts(QStringLiteral("gridDCL"));
    // Renaming the grid renames its parts with it; an empty name leaves them the names they have.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        if (!name.isEmpty())
            nameParts(name);
    });

    connect(m_header, &QHeaderView::sectionClicked, this, &ContactGrid::headerClicked);
    connect(m_header, &QHeaderView::sectionResized, this, &ContactGrid::sectionResized);
    connect(m_header, &ContactGridHeader::groupRemovalDropped, this, [this] { groupBy(std::nullopt); });
    connect(m_groupBox, &ContactGridGroupBox::groupRequested, this,
            [this](int section) { groupBy(m_model->fieldAt(section)); });
    connect(m_groupBox, &ContactGridGroupBox::ungroupRequested, this, [this] { groupBy(std::nullopt); });
    // A double click on a group row has no table row behind it and asks for no edit.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_model->tableRow(index) >= 0)
            Q_EMIT editRequested();
    });
    connect(m_header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { Q_EMIT headerMenuRequested(m_header->mapToGlobal(position)); });
    // The position comes in the viewport's coordinates, as is usual for scroll areas, so the
    // viewport does the mapping and not the view.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        Q_EMIT contextMenuRequested(m_view->viewport()->mapToGlobal(position));
    });
    connect(m_model, &ContactGridModel::tableCurrentChanged, this, &ContactGrid::followTableCursor);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { moveTableCursor(current); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &ContactGrid::rememberSelection);
    // Slots run in the order they were connected. The view and its selection model connected
    // theirs in setModel() above, so they have dropped the old selection by the time
    // restoreSelection() sets the new one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ContactGrid::restoreSelection);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &ContactGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ContactGrid::updateFooter);
    // The viewport is watched and not the grid, because a scroll bar that comes or goes changes
    // the width left for the columns without resizing the grid.
    m_view->viewport()->installEventFilter(this);
    // A reset (bulk work, a regrouping) opens the groups of the selected contacts and of the current one
    // while it lays the rows out, so restoring them afterwards changes no rows again.
    m_model->setRowsToKeepInSight([this] {
        // This runs in the middle of a reset, after rememberSelection() and before
        // restoreSelection(). After a load the old IDs must not open any groups.
        if (m_table.resetIsLoad())
            m_rememberedIds.clear();
        // Looked up once and kept, so restoreSelection() need not search the table for the same
        // IDs again.
        m_rememberedRows = m_table.rowsOf(m_rememberedIds);
        // A copy, since the current row is added only to open its group. Added to
        // m_rememberedRows, it would be selected along with the remembered contacts.
        QList<int> rows = *m_rememberedRows;
        rows.append(m_table.currentRow());
        return rows;
    });
    updateFooter();
}

ContactGrid::~ContactGrid()
{
    // The model stops listening to the table before the view goes.
    m_view->setModel(nullptr);
    // Deleted here and not left to the base class, which deletes its children only after this
    // class's members are gone; the callback given to the model uses those members.
    delete m_model;
    m_model = nullptr;
}

void ContactGrid::nameParts(const QString &gridName)
{
    m_view->setObjectName(gridName + QStringLiteral("DBTableView"));
    m_header->setObjectName(gridName + QStringLiteral("Header"));
    m_groupBox->setObjectName(gridName + QStringLiteral("GroupByBox"));
    m_footer->setObjectName(gridName + QStringLiteral("Footer"));
}

QTableView *ContactGrid::view() const
{
    return m_view;
}

int ContactGrid::columnOf(ContactField field) const
{
    return m_model->columnOf(field);
}

// --- look ---

void ContactGrid::setColumnCaption(ContactField field, const QString &caption)
{
    const int column = columnOf(field);
    // columnOf() is negative for a field this grid has no column for; the other methods that take
    // a field rely on the same check.
    if (column < 0)
        return;
    m_model->setHeaderData(column, Qt::Horizontal, caption);
    // The group-by box holds a copy of the caption, which would go stale if the renamed column is
    // the grouping one.
    updateGroupingCaption();
}

QString ContactGrid::columnCaption(ContactField field) const
{
    const int column = columnOf(field);
    return column < 0 ? QString() : m_model->headerData(column, Qt::Horizontal).toString();
}

QString ContactGrid::columnCaptionLine(ContactField field) const
{
    return oneLine(columnCaption(field));
}

void ContactGrid::setHeaderColor(ContactField field, const QColor &color)
{
    if (const int column = columnOf(field); column >= 0)
        m_header->setSectionColor(column, color);
}

QColor ContactGrid::headerColor(ContactField field) const
{
    const int column = columnOf(field);
    return column < 0 ? QColor() : m_header->sectionColor(column);
}

void ContactGrid::setColumnWidthShare(ContactField field, double share)
{
    const int column = columnOf(field);
    // A share of zero or less is refused, as it would leave the column without width and could
    // bring the total that fitColumns() divides by to zero.
    if (column < 0 || share <= 0)
        return;
    m_widthShares[size_t(column)] = share;
    m_startingShares[size_t(column)] = share;
    fitColumns();
}

void ContactGrid::setRowColors(const QColor &background, const QColor &evenRow, const QColor &oddRow,
                               const QColor &selectedRow)
{
    m_view->setRowColors(background, evenRow, oddRow, selectedRow);
}

void ContactGrid::setGroupByBoxCaption(const QString &caption)
{
    m_groupBox->setCaption(caption);
    // A new caption can change the room the box asks for, so the layout must drop the sizes it has
    // cached.
    layout()->invalidate();
}

QString ContactGrid::groupByBoxCaption() const
{
    return m_groupBox->caption();
}

void ContactGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool ContactGrid::isGroupByBoxVisible() const
{
    // isVisible() would be false as long as the grid's window is not shown; isHidden() tells only
    // what was set on the box itself.
    return !m_groupBox->isHidden();
}

void ContactGrid::setEmptyText(const QString &text)
{
    m_view->setEmptyText(text);
}

QString ContactGrid::emptyText() const
{
    return m_view->emptyText();
}

void ContactGrid::setFooterFormat(const QString &pattern)
{
    m_footerFormat = pattern;
    updateFooter();
}

QString ContactGrid::footerText() const
{
    return m_footer->text();
}

void ContactGrid::setFooterTotalFormat(const QString &pattern)
{
    m_footerTotalFormat = pattern;
    updateFooter();
}

void ContactGrid::updateFooter()
{
    QString text = CountFormat::format(m_footerFormat, m_model->contactCount());
    // With 12 of 340 contacts let through, the text is the count 12 in the footer's pattern, a
    // space and 340 in the total's pattern. Without a filter or a total pattern only the first
    // part appears.
    if (m_model->hasRowFilter() && !m_footerTotalFormat.isEmpty())
        text += u' ' + CountFormat::format(m_footerTotalFormat, m_model->tableContactCount());
    m_footer->setText(text);
}

void ContactGrid::setGroupFormat(const QString &pattern)
{
    m_model->setGroupFormat(pattern);
}

// --- order ---

void ContactGrid::groupBy(std::optional<ContactField> field)
{
    // An empty field means no grouping and passes this check; only a named field needs a column.
    if (field && columnOf(*field) < 0)
        return;
    const std::optional<ContactField> before = m_model->groupField();
    // Nothing is refreshed when the grouping stays the same, so a caller that changed hidden
    // columns or shares must update those itself, as setColumnState() does.
    if (field == before)
        return;
    m_model->groupBy(field);
    // Must follow the model's change, since it reads the new grouping field from the model.
    updateColumnVisibility();
    // The keys cannot move a current cell that stands in a hidden column.
    const QModelIndex current = m_view->currentIndex();
    // The current cell moves sideways within its row, and NoUpdate leaves the selected rows as
    // they are.
    if (current.isValid() && m_view->isColumnHidden(current.column()))
        m_view->selectionModel()->setCurrentIndex(current.siblingAtColumn(firstShownColumn()),
                                                  QItemSelectionModel::NoUpdate);
    updateGroupingCaption();
    fitColumns();
}

std::optional<ContactField> ContactGrid::groupedBy() const
{
    return m_model->groupField();
}

void ContactGrid::setAllGroupsOpen(bool open)
{
    m_model->setAllGroupsOpen(open);
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

void ContactGrid::updateGroupingCaption()
{
    const std::optional<ContactField> field = m_model->groupField();
    m_groupBox->setGroupingCaption(field ? columnCaptionLine(*field) : QString());
}

void ContactGrid::sortBy(ContactField field, Qt::SortOrder order)
{
    if (columnOf(field) < 0)
        return;
    m_model->sortBy(field, order);
    m_header->setSortMark(columnOf(field), order);
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

std::optional<ContactField> ContactGrid::sortedBy() const
{
    return m_model->sortField();
}

Qt::SortOrder ContactGrid::sortOrder() const
{
    return m_model->sortOrder();
}

void ContactGrid::headerClicked(int logicalIndex)
{
    const ContactField field = m_model->fieldAt(logicalIndex);
    // A first click on a column sorts it ascending, a second descending, a third ascending again.
    // With another column sorted, or none, the comparison fails and the order starts at ascending.
    const bool turn = m_model->sortField() == field && m_model->sortOrder() == Qt::AscendingOrder;
    sortBy(field, turn ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- selection and current contact ---

ContactIds ContactGrid::selectedIds() const
{
    return m_model->idsInRows(m_view->selectedRowRanges());
}

int ContactGrid::selectedCount() const
{
    return int(selectedIds().size());
}

void ContactGrid::selectIds(const ContactIds &ids)
{
    selectTableRows(m_table.rowsOf(ids));
}

void ContactGrid::selectTableRows(const QList<int> &rows)
{
    // The groups open first, because the selection is made of model rows and opening a group
    // shifts the rows below it. The current cell is not touched, so the table's cursor stays.
    m_model->openGroupsOf(rows);
    m_view->selectionModel()->select(m_model->selectionOfTableRows(rows),
                                     QItemSelectionModel::ClearAndSelect);
}

QModelIndex ContactGrid::revealTableRow(int tableRow)
{
    if (tableRow < 0)
        return {};
    m_model->openGroupsOf({tableRow});
    // The index can still be invalid, for instance when a filter hides the contact, so callers
    // check it before use.
    return m_model->indexOfTableRow(tableRow, firstShownColumn());
}

int ContactGrid::firstShownColumn() const
{
    // Walks the columns as they stand on the screen, which can differ from their logical order,
    // and gives back a logical index. Column 0 is the answer when every column is hidden.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual)))
            return m_header->logicalIndex(visual);
    }
    return 0;
}

std::optional<qint32> ContactGrid::currentId() const
{
    return m_model->idAt(m_view->currentIndex());
}

void ContactGrid::setCurrentId(qint32 id)
{
    const std::optional<int> row = m_table.locate(id);
    if (!row)
        return;
    const QModelIndex index = revealTableRow(*row);
    if (!index.isValid())
        return;
    // m_movingCursor is left unset on purpose here, unlike in makeCurrent(): the change of the
    // current cell then reaches moveTableCursor(), which takes the table's cursor along.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

bool ContactGrid::manyRowsSelected() const
{
    int rows = 0;
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection()) {
        rows += range.height();
        // Stops at the second row, so a large selection is not counted to its end.
        if (rows > 1)
            return true;
    }
    return false;
}

void ContactGrid::makeCurrent(const QModelIndex &index, bool select)
{
    // The move comes from the table's side, so moveTableCursor() must not send it back. The flag
    // drops before scrolling, once the signals of the change have been handled.
    m_movingCursor = true;
    m_view->selectionModel()->setCurrentIndex(index, select ? QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows
                                                            : QItemSelectionModel::NoUpdate);
    m_movingCursor = false;
    m_view->scrollTo(index);
}

void ContactGrid::followTableCursor(int tableRow)
{
    if (!isEnabled() || !isVisible()) {
        m_cursorPending = true;
        return;
    }
    // Equal rows also end the round trip of a move that began in the view: the table reports its
    // new row, and the view already stands on it.
    if (tableRow < 0 || m_model->tableRow(m_view->currentIndex()) == tableRow)
        return;
    const QModelIndex index = revealTableRow(tableRow);
    if (!index.isValid())
        return;
    // A selection of several rows is the user's work for a command and stays; a single selected row
    // goes with the cursor.
    makeCurrent(index, !manyRowsSelected());
}

void ContactGrid::catchUpWithTableCursor()
{
    // The flag is cleared before following. If the grid is enabled but still hidden, or shown but
    // still disabled, followTableCursor() sets it again and the next change of state tries once
    // more.
    if (std::exchange(m_cursorPending, false))
        followTableCursor(m_table.currentRow());
}

void ContactGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The same event comes when the grid is disabled, when there is nothing to catch up with yet.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        catchUpWithTableCursor();
}

void ContactGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    catchUpWithTableCursor();
}

void ContactGrid::moveTableCursor(const QModelIndex &current)
{
    // Leaves out the moves the grid makes itself and those that happen while the model is taking
    // over a change of the table; only the user's moves and setCurrentId() should set the cursor.
    if (m_movingCursor || m_model->isFollowingTable())
        return;
    const int row = m_model->tableRow(current);
    // A group row has no table row, so standing on one leaves the table on its last contact.
    if (row < 0 || row == m_table.currentRow())
        return;
    m_movingCursor = true;
    m_table.setCurrentRow(row);
    m_movingCursor = false;
}

void ContactGrid::rememberSelection()
{
    // Emitted before anything changes, so the rows are still those the selection refers to.
    m_rememberedIds = selectedIds();
}

void ContactGrid::restoreSelection()
{
    // The selected contacts that are still there stay selected; when none are (a deletion of the
    // selection), nothing is, so a second deletion cannot hit a row the user did not choose. Only a grid
    // that had no selection at all selects its current row. A list loaded anew (opened, read, imported)
    // starts on its first contact, and the selection is that contact alone: contacts of the same IDs
    // are other contacts now, and F2 and Delete must act on the one row the user sees marked.
    if (m_table.resetIsLoad())
        m_rememberedIds.clear();
    // Both are taken out and emptied, so nothing of this reset is left for the next one.
    const ContactIds ids = std::exchange(m_rememberedIds, {});
    const std::optional<QList<int>> rows = std::exchange(m_rememberedRows, std::nullopt);
    // The rows are there if the callback ran during this reset; otherwise the IDs are looked up
    // now.
    if (!ids.isEmpty())
        selectTableRows(rows ? *rows : m_table.rowsOf(ids));
    const QModelIndex current = revealTableRow(m_table.currentRow());
    // `ids` holds what was selected before, whether or not it survived. After three selected
    // contacts are deleted it still has three entries, so the current row becomes current without
    // being selected.
    if (current.isValid())
        makeCurrent(current, ids.isEmpty());
}

// --- column widths ---

bool ContactGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The columns are fitted on the way, and the event still goes on to the viewport.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void ContactGrid::fitColumns()
{
    const int width = m_view->viewport()->width();
    // Before the first layout there may be no width to share out; the resize that follows fits the
    // columns.
    if (width <= 0)
        return;
    std::vector<int> shown;
    double total = 0;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical)) {
            shown.push_back(logical);
            total += m_widthShares[size_t(logical)];
        }
    }
    if (shown.empty() || total <= 0)
        return;
    // Each resizeSection() below comes back through sectionResized(), which would otherwise take
    // the rounded pixel widths for the user's own.
    m_fitting = true;
    int used = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int logical = shown[i];
        // Rounding down leaves a few pixels over, and the last column takes them. With a width of
        // 1000 and three equal shares the sizes are 333, 333 and 334.
        int size = i + 1 == shown.size() ? width - used
                                         : int(std::floor(width * m_widthShares[size_t(logical)] / total));
        used += size;
        // Columns raised to the header's minimum can together be wider than the viewport.
        m_header->resizeSection(logical, std::max(size, m_header->minimumSectionSize()));
    }
    m_fitting = false;
}

void ContactGrid::sectionResized(int logicalIndex)
{
    // A section being hidden also reports a resize, to zero, which says nothing about the width
    // the user wants.
    if (m_fitting || m_header->isSectionHidden(logicalIndex))
        return;
    // The user's widths become the shares the grid keeps when it is resized.
    for (int logical = 0; logical < m_header->count(); ++logical) {
        // All shown columns are taken over together, so their shares are in the same unit, pixels.
        // Widths of 200 and 300 become the shares 200 and 300, and a viewport of 1000 then gives
        // 400 and 600. At least 1 keeps the share above zero.
        if (!m_header->isSectionHidden(logical))
            m_widthShares[size_t(logical)] = std::max(1, m_header->sectionSize(logical));
    }
}

// --- columns the user chooses ---

void ContactGrid::updateColumnVisibility()
{
    // A column shown again comes back at its old size; the shares are the grid's to fit, not the user's.
    m_fitting = true;
    const std::optional<ContactField> grouping = m_model->groupField();
    // Each column is decided afresh from the present state, so a former grouping column comes back
    // by itself unless the user hid it as well.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const ContactField field = m_model->fieldAt(column);
        // The codes behind the looked-up names are there for sorting and editing, not to be read; the
        // grouping column leaves the header for the group-by box, as long as the grouping lasts.
        const bool hidden = field == ContactField::CallAlert || field == ContactField::CallType ||
                            m_userHidden.count(field) > 0 || field == grouping;
        m_view->setColumnHidden(column, hidden);
    }
    m_fitting = false;
}

QList<ContactField> ContactGrid::choosableColumns() const
{
    QList<ContactField> fields;
    for (ContactField field : m_model->columns()) {
        if (field != ContactField::Id && field != ContactField::CallAlert && field != ContactField::CallType)
            fields.append(field);
    }
    return fields;
}

void ContactGrid::setColumnShown(ContactField field, bool shown)
{
    // Fields that are not choosable stop here, so the ID cannot get into m_userHidden.
    if (!choosableColumns().contains(field) || isColumnShown(field) == shown)
        return;
    if (shown)
        m_userHidden.erase(field);
    else
        m_userHidden.insert(field);
    updateColumnVisibility();
    fitColumns();
}

bool ContactGrid::isColumnShown(ContactField field) const
{
    return columnOf(field) >= 0 && m_userHidden.count(field) == 0;
}

void ContactGrid::resetColumns()
{
    // Sorting and grouping stay as they are; a grouping column therefore remains out of the
    // header.
    m_userHidden.clear();
    m_widthShares = m_startingShares;
    updateColumnVisibility();
    fitColumns();
}

ContactGrid::ColumnState ContactGrid::columnState() const
{
    ColumnState state;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const ContactField field = m_model->fieldAt(column);
        // Shares are stored as whole numbers. One below 0.5 rounds to 0, which setColumnState()
        // passes over, leaving that column the share it has.
        if (field != ContactField::CallAlert && field != ContactField::CallType)
            state.widths.emplace_back(field, int(std::lround(m_widthShares[size_t(column)])));
    }
    state.hidden = m_userHidden;
    state.sortField = m_model->sortField();
    state.sortOrder = m_model->sortOrder();
    state.groupField = m_model->groupField();
    return state;
}

void ContactGrid::setColumnState(const ColumnState &state)
{
    // A column missing from the state keeps its present share.
    for (const auto &[field, share] : state.widths) {
        if (const int column = columnOf(field); column >= 0 && share > 0)
            m_widthShares[size_t(column)] = share;
    }
    m_userHidden.clear();
    for (ContactField field : state.hidden) {
        // A stored state can name fields that are not choosable here, such as the ID; those stay
        // out of the hidden set.
        if (choosableColumns().contains(field))
            m_userHidden.insert(field);
    }
    // A grouping field without a column in this grid leaves the present grouping standing, while
    // an empty one removes it.
    groupBy(state.groupField);
    if (state.sortField && columnOf(*state.sortField) >= 0) {
        sortBy(*state.sortField, state.sortOrder);
    } else {
        // Without a usable sort field the model's sort is taken away, and the mark goes to -1,
        // which is no column, so the header does not show an order that no longer holds.
        m_model->sortBy(std::nullopt);
        m_header->setSortMark(-1, Qt::AscendingOrder);
    }
    // Needed even after groupBy(), which returns early when the grouping is unchanged and would
    // leave the new hidden columns and shares without effect.
    updateColumnVisibility();
    fitColumns();
}
