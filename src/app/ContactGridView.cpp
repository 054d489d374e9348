#include "ContactGridView.h"

#include "ContactGridModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

ContactGridView::ContactGridView(QWidget *parent) : QTreeView(parent)
{
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAlternatingRowColors(false); // drawRow paints the row colours
    // The branch area of the first column is the row indicator; group rows put their expander there.
    setRootIsDecorated(true);
    setIndentation(IndicatorWidth);
    setExpandsOnDoubleClick(true);
    setAnimated(false);
    setTextElideMode(Qt::ElideRight);
    setContextMenuPolicy(Qt::CustomContextMenu);

    QPalette colors = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, QColor(CellColor));
        colors.setColor(group, QPalette::AlternateBase, QColor(EvenRowColor));
        colors.setColor(group, QPalette::Highlight, QColor(SelectedRowColor));
        colors.setColor(group, QPalette::HighlightedText, Qt::black);
        colors.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(colors);
}

void ContactGridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

bool ContactGridView::isGroupRow(const QModelIndex &index) const
{
    return index.data(ContactGridModel::GroupRowRole).toBool();
}

void ContactGridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    if (isGroupRow(index)) {
        drawGroupRow(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, QColor(index.row() % 2 == 0 ? EvenRowColor : OddRowColor));
    QTreeView::drawRow(painter, option, index);
}

void ContactGridView::drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    painter->save();
    painter->fillRect(option.rect, selected ? palette().color(QPalette::Highlight) : QColor(SummaryColor));
    const int left = header()->sectionViewportPosition(treePosition());
    const QRect expander(left, option.rect.top(), indentation(), option.rect.height());
    drawBranches(painter, expander, index);

    const QRect textRect = option.rect.adjusted(left + indentation() + 4 - option.rect.left(), 0, -4, 0);
    painter->setPen(selected ? QColor(Qt::black) : QColor(SummaryTextColor));
    painter->setFont(option.font);
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->setPen(QColor(0xD0D0E0));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void ContactGridView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area(rect.left(), rect.top(), IndicatorWidth, rect.height());
    const QPointF centre = QRectF(area).center();
    if (isGroupRow(index)) {
        // An arrow right for a closed group, down for an open one.
        QPainterPath arrow;
        if (isExpanded(index)) {
            arrow.moveTo(centre + QPointF(-4, -2));
            arrow.lineTo(centre + QPointF(4, -2));
            arrow.lineTo(centre + QPointF(0, 3));
        } else {
            arrow.moveTo(centre + QPointF(-2, -4));
            arrow.lineTo(centre + QPointF(3, 0));
            arrow.lineTo(centre + QPointF(-2, 4));
        }
        arrow.closeSubpath();
        painter->fillPath(arrow, QColor(SummaryTextColor));
    } else {
        painter->fillRect(area, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(area.topRight(), area.bottomRight());
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() == index.row() && current.parent() == index.parent()) {
            QPainterPath mark;
            mark.moveTo(centre + QPointF(-3, -5));
            mark.lineTo(centre + QPointF(3, 0));
            mark.lineTo(centre + QPointF(-3, 5));
            mark.closeSubpath();
            painter->fillPath(mark, Qt::black);
        }
    }
    painter->restore();
}

void ContactGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A group row is one line across the grid, so a double click anywhere on it opens or closes it; the
    // tree view would only do so in the group's own column.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (isGroupRow(index) && index.column() != 0) {
        const QModelIndex group = index.siblingAtColumn(0);
        setExpanded(group, !isExpanded(group));
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void ContactGridView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (m_emptyText.isEmpty() || !model() || model()->rowCount(rootIndex()) > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

bool ContactGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (showCellHint(help->pos(), help->globalPos()))
            return true;
    }
    return QTreeView::viewportEvent(event);
}

bool ContactGridView::showCellHint(const QPoint &position, const QPoint &globalPosition)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    const QString hint = index.data(Qt::ToolTipRole).toString();
    if (!hint.isEmpty()) {
        QToolTip::showText(globalPosition, hint, viewport(), visualRect(index));
        return true;
    }
    // A text cut short by its column shows in full as the hint.
    const QString text = index.data().toString();
    const QRect cell = visualRect(index);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    if (!isGroupRow(index) && !text.isEmpty() &&
        fontMetrics().horizontalAdvance(text) > cell.width() - 2 * margin) {
        QToolTip::showText(globalPosition, text, viewport(), cell);
        return true;
    }
    QToolTip::hideText();
    return true;
}
