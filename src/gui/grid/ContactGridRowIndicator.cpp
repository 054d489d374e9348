/*
 * Draws a narrow strip beside the table's rows and reports presses on group rows. Whether a row is
 * a group row, and whether it is open, is read from the model's roles at each paint or press, so
 * no group state is kept here. groupClicked only tells which row was pressed; the receiver opens
 * or closes the group.
 */
#include "gui/grid/ContactGridRowIndicator.h"

#include "core/grid/ContactGridModel.h"
#include "gui/grid/ContactGridView.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ContactGridRowIndicator::ContactGridRowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // Rows cannot be resized by dragging their borders.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    setFixedWidth(Width);
}

QSize ContactGridRowIndicator::sizeHint() const
{
    return {Width, QHeaderView::sizeHint().height()};
}

bool ContactGridRowIndicator::isGroupRow(int row) const
{
    return model() && model()->index(row, 0).data(ContactGridModel::GroupRowRole).toBool();
}

void ContactGridRowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect).center();
    const QModelIndex index = model()->index(logicalIndex, 0);
    if (index.data(ContactGridModel::GroupRowRole).toBool()) {
        painter->fillRect(rect, QColor(ContactGridView::SummaryColor));
        QPainterPath arrow;
        if (index.data(ContactGridModel::GroupOpenRole).toBool()) {
            // The points are offsets from the section's centre: an open group gets a triangle 8 px
            // wide and 5 px high.
            arrow.moveTo(centre + QPointF(-4, -2));
            arrow.lineTo(centre + QPointF(4, -2));
            arrow.lineTo(centre + QPointF(0, 3));
        } else {
            arrow.moveTo(centre + QPointF(-2, -4));
            arrow.lineTo(centre + QPointF(3, 0));
            arrow.lineTo(centre + QPointF(-2, 4));
        }
        arrow.closeSubpath();
        painter->fillPath(arrow, QColor(ContactGridView::SummaryTextColor));
    } else {
        painter->fillRect(rect, palette().color(QPalette::Button));
        const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
        // The current row's mark is drawn only in this branch, so a current group row shows just
        // its own arrow.
        if (current.isValid() && current.row() == logicalIndex) {
            QPainterPath mark;
            mark.moveTo(centre + QPointF(-3, -5));
            mark.lineTo(centre + QPointF(3, 0));
            mark.lineTo(centre + QPointF(-3, 5));
            mark.closeSubpath();
            painter->fillPath(mark, Qt::black);
        }
    }
    // Without antialiasing the border stays a sharp line one pixel wide.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

void ContactGridRowIndicator::mousePressEvent(QMouseEvent *event)
{
    const int row = logicalIndexAt(event->position().toPoint());
    // Below the last row logicalIndexAt gives -1. A press on a group row stops here, so the base
    // class does not select the row.
    if (event->button() == Qt::LeftButton && row >= 0 && isGroupRow(row)) {
        Q_EMIT groupClicked(row);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}
