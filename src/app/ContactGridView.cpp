#include "ContactGridView.h"

#include "ContactGridModel.h"
#include "ContactGridRowIndicator.h"

#include <QHeaderView>
#include <QHelpEvent>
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

    QPalette colors = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, QColor(CellColor));
        colors.setColor(group, QPalette::AlternateBase, QColor(EvenRowColor));
        colors.setColor(group, QPalette::Highlight, QColor(SelectedRowColor));
        colors.setColor(group, QPalette::HighlightedText, Qt::black);
        colors.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(colors);
    fitRowHeight();
}

void ContactGridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

ContactGridModel *ContactGridView::gridModel() const
{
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
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

std::pair<int, int> ContactGridView::rowsIn(const QRect &area) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return {0, -1};
    const int first = rowAt(area.top());
    if (first < 0)
        return {0, -1};
    const int last = rowAt(area.bottom());
    return {first, last < 0 ? rows - 1 : last};
}

int ContactGridView::rowsRight() const
{
    return std::min(viewport()->width(), horizontalHeader()->length() - horizontalOffset());
}

void ContactGridView::paintRowBackgrounds(QPainter &painter, const QRect &area) const
{
    const auto [first, last] = rowsIn(area);
    const int right = rowsRight();
    for (int row = first; row <= last; ++row) {
        const QRect line(0, rowViewportPosition(row), right, rowHeight(row));
        painter.fillRect(line, QColor(row % 2 == 0 ? EvenRowColor : OddRowColor));
    }
}

void ContactGridView::paintGroupRows(QPainter &painter, const QRect &area) const
{
    const ContactGridModel *grid = gridModel();
    if (!grid || !grid->groupField())
        return;
    const auto [first, last] = rowsIn(area);
    const int right = rowsRight();
    painter.setFont(font());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = grid->index(row, 0);
        if (!grid->isGroupRow(index))
            continue;
        const QRect line(0, rowViewportPosition(row), right, rowHeight(row));
        const bool selected = selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
        painter.fillRect(line, selected ? palette().color(QPalette::Highlight) : QColor(SummaryColor));
        const QRect textRect = line.adjusted(4, 0, -4, 0);
        painter.setPen(selected ? QColor(Qt::black) : QColor(SummaryTextColor));
        const QString text =
            fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.setPen(QColor(0xD0D0E0));
        painter.drawLine(line.bottomLeft(), line.bottomRight());
    }
}

void ContactGridView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        paintRowBackgrounds(painter, event->rect());
    }
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    paintGroupRows(painter, event->rect());
    if (m_emptyText.isEmpty() || !model() || model()->rowCount(rootIndex()) > 0)
        return;
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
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
        toggleGroup(index.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ContactGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    ContactGridModel *grid = gridModel();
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
        if (showCellHint(help->pos(), help->globalPos()))
            return true;
    }
    return QTableView::viewportEvent(event);
}

bool ContactGridView::showCellHint(const QPoint &position, const QPoint &globalPosition)
{
    QModelIndex index = indexAt(position);
    if (!index.isValid()) {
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
        QToolTip::showText(globalPosition, hint, viewport(), groupRow ? QRect() : cell);
        return true;
    }
    // A text cut short by its column shows in full as the hint.
    const QString text = index.data().toString();
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    if (!groupRow && !text.isEmpty() && fontMetrics().horizontalAdvance(text) > cell.width() - 2 * margin) {
        QToolTip::showText(globalPosition, text, viewport(), cell);
        return true;
    }
    QToolTip::hideText();
    return true;
}
