/*
 * Shows a contact model as a table and paints the viewport in layers: row colours, cells, group
 * rows as single lines across the columns, and a text when there are no rows. paintEvent turns the
 * exposed area into a span of rows with rowsIn, has selectedRows mark the selected ones, and
 * passes both to the paint methods. The selection is read from a stored list of sorted, merged row
 * ranges, which must be forgotten whenever the selection or the rows change. The mouse, key and
 * tool tip handlers treat group rows apart and open or close them through the model.
 */
#include "gui/grid/ContactGridView.h"

#include "core/grid/ContactGridModel.h"
#include "gui/grid/ContactGridRowIndicator.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

ContactGridView::ContactGridView(QWidget *parent)
    : QTableView(parent), m_indicator(new ContactGridRowIndicator(this))
{
    setVerticalHeader(m_indicator);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAlternatingRowColors(false); // paintRowBackgrounds paints the row colours
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_indicator, &ContactGridRowIndicator::groupClicked, this, &ContactGridView::toggleGroup);

    setRowColors(QColor(CellColor), QColor(EvenRowColor), QColor(OddRowColor), QColor(SelectedRowColor));
    fitRowHeight();
}

void ContactGridView::setRowColors(const QColor &background, const QColor &evenRow, const QColor &oddRow,
                                   const QColor &selectedRow)
{
    // The palette set below has no place for the odd row's colour, so paintRowBackgrounds takes
    // both row colours from these members.
    m_evenRowColor = evenRow;
    m_oddRowColor = oddRow;
    QPalette colors = palette();
    // Active and inactive get the same colours, so a selection looks the same when the window
    // loses the focus. The disabled group keeps its own.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, background);
        colors.setColor(group, QPalette::AlternateBase, evenRow);
        colors.setColor(group, QPalette::Highlight, selectedRow);
        colors.setColor(group, QPalette::HighlightedText, Qt::black);
        colors.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(colors);
    viewport()->update();
}

void ContactGridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

ContactGridModel *ContactGridView::gridModel() const
{
    // Null when no model is set or the model is of another type, so callers check the result
    // before they use it.
    return qobject_cast<ContactGridModel *>(model());
}

bool ContactGridView::isGroupRow(const QModelIndex &index) const
{
    const ContactGridModel *grid = gridModel();
    return grid && grid->isGroupRow(index);
}

void ContactGridView::toggleGroup(int row)
{
    ContactGridModel *grid = gridModel();
    const QModelIndex index = grid ? grid->index(row, 0) : QModelIndex();
    // A row that is not a group row is ignored, so callers may pass a row number without checking
    // it first.
    if (grid && grid->isGroupRow(index))
        grid->setGroupOpen(index, !grid->isGroupOpen(index));
}

void ContactGridView::fitRowHeight()
{
    // Every row is one line of the cell font; fixed heights keep 300,000 rows cheap to lay out.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
}

void ContactGridView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // The row height comes from the font metrics, so a new font needs it worked out again.
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

std::pair<int, int> ContactGridView::rowsIn(const QRect &area) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // The span {0, -1} stands for no rows: a loop from first to last then does not run, and
    // selectedRows returns an empty list.
    if (rows == 0)
        return {0, -1};
    const int first = rowAt(area.top());
    // The exposed area begins below the last row.
    if (first < 0)
        return {0, -1};
    const int last = rowAt(area.bottom());
    // An area that reaches below the rows ends at the last one: with 20 rows, an area from row 15
    // down into the empty space gives {15, 19}.
    return {first, last < 0 ? rows - 1 : last};
}

int ContactGridView::rowsRight() const
{
    // Rows end with the last column or at the viewport's edge, whichever comes first. With columns
    // 1000 px long, scrolled by 300, in an 800 px viewport, they end at 700.
    return std::min(viewport()->width(), horizontalHeader()->length() - horizontalOffset());
}

void ContactGridView::paintRowBackgrounds(QPainter &painter, int first, int last) const
{
    const int right = rowsRight();
    for (int row = first; row <= last; ++row) {
        const QRect line(0, rowViewportPosition(row), right, rowHeight(row));
        // The colour goes by the row's number in the model, and group rows count too.
        painter.fillRect(line, row % 2 == 0 ? m_evenRowColor : m_oddRowColor);
    }
}

std::vector<bool> ContactGridView::selectedRows(int first, int last) const
{
    // Element 0 stands for the row first, not for row 0, so readers index with row - first.
    std::vector<bool> selected(size_t(std::max(last - first + 1, 0)), false);
    if (selected.empty())
        return selected;
    // The ranges are sorted and do not overlap, so their ends ascend too and a binary search can
    // find the start. For rows 10 to 14 and the ranges {2,3}, {8,11} and {14,20}, the search lands
    // on {8,11}, and elements 0, 1 and 4 become true.
    const std::vector<std::pair<int, int>> &ranges = selectedRowRanges();
    // The first range that reaches the rows shown, then the ranges up to their end.
    auto range = std::lower_bound(ranges.begin(), ranges.end(), first,
                                  [](const std::pair<int, int> &r, int row) { return r.second < row; });
    for (; range != ranges.end() && range->first <= last; ++range) {
        for (int row = std::max(range->first, first); row <= std::min(range->second, last); ++row)
            selected[size_t(row - first)] = true;
    }
    return selected;
}

const std::vector<std::pair<int, int>> &ContactGridView::selectedRowRanges() const
{
    // An empty list is a stored answer too, so a grid without a selection does not work it out
    // again at each paint.
    if (m_selectedRanges)
        return *m_selectedRanges;
    std::vector<std::pair<int, int>> ranges;
    if (selectionModel() && model()) {
        const QItemSelection selection = selectionModel()->selection();
        ranges.reserve(size_t(selection.size()));
        for (const QItemSelectionRange &range : selection) {
            // Only top-level ranges of the current model count. Columns are disregarded, which
            // fits a view that selects whole rows.
            if (range.model() == model() && !range.parent().isValid())
                ranges.emplace_back(range.top(), range.bottom());
        }
        // The check is one pass and saves the sort when the ranges already come in order.
        if (!std::is_sorted(ranges.begin(), ranges.end()))
            std::sort(ranges.begin(), ranges.end());
        // Overlapping and touching ranges become one.
        size_t kept = 0;
        // Merges in place: {1,3}, {4,6} and {9,9} become {1,6} and {9,9}. The + 1 joins
        // neighbours, and the maximum keeps a range that encloses the next one from shrinking.
        // Since kept never passes i, no range is overwritten before it is read.
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (kept > 0 && ranges[i].first <= ranges[kept - 1].second + 1)
                ranges[kept - 1].second = std::max(ranges[kept - 1].second, ranges[i].second);
            else
                ranges[kept++] = ranges[i];
        }
        ranges.resize(kept);
    }
    m_selectedRanges = std::move(ranges);
    return *m_selectedRanges;
}

void ContactGridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // Row numbers from the former model mean nothing in the new one, so the list goes even when
    // the model is null.
    forgetSelectedRows();
    if (!model)
        return;
    // The selection model moves its ranges along with inserted and removed rows without a signal of its
    // own; these come after it has done so.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ContactGridView::forgetSelectedRows);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ContactGridView::forgetSelectedRows);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ContactGridView::forgetSelectedRows);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ContactGridView::forgetSelectedRows);
    connect(model, &QAbstractItemModel::modelReset, this, &ContactGridView::forgetSelectedRows);
}

void ContactGridView::reset()
{
    forgetSelectedRows();
    QTableView::reset();
}

void ContactGridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Forgotten before the base class acts, so that a paint it leads to works from the new
    // selection.
    forgetSelectedRows();
    QTableView::selectionChanged(selected, deselected);
}

void ContactGridView::paintCells(QPainter &painter, const QRect &area, int first, int last,
                                 const std::vector<bool> &selected) const
{
    // The table view would ask the selection model about every cell, and it answers by walking all its
    // ranges: a selection of many separate rows made each paint take seconds. The grid selects whole rows,
    // so one pass over the selection answers for every cell painted.
    const QHeaderView *header = horizontalHeader();
    // An empty span has no elements in selected, and without sections there are no columns to look
    // up.
    if (first > last || header->count() == 0)
        return;
    // Columns are walked by visual place, so moved sections are painted where they stand. An edge
    // beyond the columns gives -1, and the span then reaches to the first or the last column.
    int firstColumn = header->visualIndexAt(area.left());
    int lastColumn = header->visualIndexAt(area.right());
    if (firstColumn < 0)
        firstColumn = 0;
    if (lastColumn < 0)
        lastColumn = header->count() - 1;

    QStyleOptionViewItem base;
    // The settings shared by all cells are filled in once and copied for each cell, which then
    // sets its own rectangle and state.
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    // The focus mark shows only while the view or its viewport has the keyboard focus.
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const ContactGridModel *grid = gridModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex rowIndex = model()->index(row, 0, rootIndex());
        if (grid && grid->isGroupRow(rowIndex))
            continue; // painted across the whole row by paintGroupRows
        const int top = rowViewportPosition(row);
        const int height = rowHeight(row);
        for (int visual = firstColumn; visual <= lastColumn; ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = rowIndex.siblingAtColumn(column);
            QStyleOptionViewItem option = base;
            option.rect = QRect(columnViewportPosition(column), top, columnWidth(column), height);
            if (selected[size_t(row - first)])
                option.state |= QStyle::State_Selected;
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            // In a disabled view the option stays as it is. In an enabled one each cell follows
            // its own flags, so a single disabled cell gets the disabled colours.
            if (option.state & QStyle::State_Enabled) {
                const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
                if (!enabled)
                    option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            // The row panel goes first because the delegate draws the cell's content over it.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

void ContactGridView::paintGroupRows(QPainter &painter, int first, int last,
                                     const std::vector<bool> &selected) const
{
    const ContactGridModel *grid = gridModel();
    // Without grouping the pass over the rows is saved.
    if (!grid || !grid->groupField())
        return;
    const int right = rowsRight();
    painter.setFont(font());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = grid->index(row, 0);
        if (!grid->isGroupRow(index))
            continue;
        // The line starts at the viewport's left edge whatever the sideways scroll, so the group's
        // text stays in view while the columns move.
        const QRect line(0, rowViewportPosition(row), right, rowHeight(row));
        const bool rowSelected = selected[size_t(row - first)];
        // Covers the even or odd colour that paintRowBackgrounds gave this row.
        painter.fillRect(line, rowSelected ? palette().color(QPalette::Highlight) : QColor(SummaryColor));
        const QRect textRect = line.adjusted(4, 0, -4, 0);
        painter.setPen(rowSelected ? QColor(Qt::black) : QColor(SummaryTextColor));
        const QString text =
            fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.setPen(QColor(0xD0D0E0));
        painter.drawLine(line.bottomLeft(), line.bottomRight());
    }
}

void ContactGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const auto [first, last] = rowsIn(area);
    const std::vector<bool> selected = selectedRows(first, last);
    // The order matters: the row colours fill whole lines and would hide cells or group rows
    // painted earlier.
    paintRowBackgrounds(painter, first, last);
    paintCells(painter, area, first, last, selected);
    paintGroupRows(painter, first, last, selected);
    // The text is for a model that has no rows; without a model nothing is written.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount(rootIndex()) > 0)
        return;
    painter.setPen(palette().color(QPalette::Text));
    const QRect inside = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(inside, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

void ContactGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The indicator marks the current row.
    m_indicator->viewport()->update();
}

void ContactGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A group row is one line across the grid, so a double click anywhere on it opens or closes it.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isGroupRow(index)) {
        // The event stops here, so doubleClicked is not emitted for a group row.
        toggleGroup(index.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ContactGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    ContactGridModel *grid = gridModel();
    // These keys set the state rather than switch it, so Left on a closed group leaves it closed.
    // Other keys go on to the table view, as does Left on a contact row with a modifier such as
    // Shift.
    if (grid && grid->isGroupRow(current)) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            grid->setGroupOpen(current, false);
            return;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            grid->setGroupOpen(current, true);
            return;
        default:
            break;
        }
    } else if (grid && grid->groupField() && event->key() == Qt::Key_Left &&
               event->modifiers() == Qt::NoModifier) {
        // As in a tree: from a contact up to its group row, which the next Left closes.
        setCurrentIndex(grid->groupRowOf(current));
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ContactGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // showCellHint returns true on each of its paths, so the base class's own tool tips do not
        // appear over the cells.
        if (showCellHint(help->pos(), help->globalPos()))
            return true;
    }
    return QTableView::viewportEvent(event);
}

bool ContactGridView::showCellHint(const QPoint &position, const QPoint &globalPosition)
{
    QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        // Beside the rows there is nothing to explain, so a hint left from a cell is taken away.
        QToolTip::hideText();
        return true;
    }
    const bool groupRow = isGroupRow(index);
    // A group row keeps its hint with its text, in the first column.
    if (groupRow)
        index = index.siblingAtColumn(0);
    const QRect cell = visualRect(index);
    const QString hint = index.data(Qt::ToolTipRole).toString();
    if (!hint.isEmpty()) {
        // The rectangle makes the hint vanish when the pointer leaves the cell. A group row passes
        // an empty one, since its hint holds for the whole line and not for one column.
        QToolTip::showText(globalPosition, hint, viewport(), groupRow ? QRect() : cell);
        return true;
    }
    // A text cut short by its column shows in full as the hint.
    const QString text = index.data().toString();
    // The standard item delegate keeps this margin on each side of a text. With a margin of 3, a
    // 100 px cell has room for 94 px, so a text of 95 px gets the hint.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    if (!groupRow && !text.isEmpty() && fontMetrics().horizontalAdvance(text) > cell.width() - 2 * margin) {
        QToolTip::showText(globalPosition, text, viewport(), cell);
        return true;
    }
    QToolTip::hideText();
    return true;
}
