/*
 * Draws either an inviting text or a button for the grouping column, and turns clicks and drops
 * into signals. It changes no grouping itself: the requests go out as signals, and the look
 * follows when setGroupingCaption is called. Painting and hit testing share groupingRect and
 * closeRect, so what is drawn and what reacts stay in step. The header writes and reads the drag
 * data, so it decides which section a drop names.
 */
#include "gui/grid/ContactGridGroupBox.h"

#include "gui/grid/ContactGridHeader.h"
#include "gui/grid/ContactGridView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {
constexpr int Margin = 6;
constexpr int CloseWidth = 18;
} // namespace

ContactGridGroupBox::ContactGridGroupBox(ContactGridHeader *header, QWidget *parent)
    : QWidget(parent), m_header(header)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ContactGridGroupBox::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void ContactGridGroupBox::setGroupingCaption(const QString &caption)
{
    m_groupingCaption = caption;
    updateGeometry();
    update();
}

QSize ContactGridGroupBox::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_caption) + 2 * Margin, fontMetrics().height() + 18};
}

QSize ContactGridGroupBox::minimumSizeHint() const
{
    // The zero width lets a layout squeeze the box narrower than its caption, while the height
    // stays that of the size hint.
    return {0, sizeHint().height()};
}

QRect ContactGridGroupBox::groupingRect() const
{
    if (m_groupingCaption.isEmpty())
        return {};
    // The 16 px are 8 px on either side of the caption. A 50 px caption gives 50 + 16 + 18 = 84
    // px, the last 18 of them for the close mark.
    const int width = fontMetrics().horizontalAdvance(m_groupingCaption) + 16 + CloseWidth;
    return {Margin, 4, width, height() - 8};
}

QRect ContactGridGroupBox::closeRect() const
{
    const QRect grouping = groupingRect();
    if (!grouping.isValid())
        return {};
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A button from 6 to 89
    // puts the mark at 72 to 89, which is 18 px.
    return {grouping.right() - CloseWidth + 1, grouping.top(), CloseWidth, grouping.height()};
}

void ContactGridGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(ContactGridView::SummaryColor));
    if (m_dropTarget) {
        painter.setPen(QPen(QColor(ContactGridHeader::FrameColor), 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    painter.setPen(QColor(ContactGridView::SummaryTextColor));
    if (m_groupingCaption.isEmpty()) {
        painter.drawText(rect().adjusted(Margin, 0, -Margin, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
        return;
    }
    const QRect grouping = groupingRect();
    painter.fillRect(grouping, palette().color(QPalette::Button));
    painter.setPen(QColor(ContactGridHeader::FrameColor));
    painter.drawRect(grouping.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(ContactGridView::SummaryTextColor));
    painter.drawText(grouping.adjusted(8, 0, -CloseWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_groupingCaption);
    painter.drawText(closeRect(), Qt::AlignCenter, QStringLiteral("\u00D7"));
}

void ContactGridGroupBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The close mark lies inside the button, so it is tested first and keeps the press from also
    // starting a drag. Without a grouping both rectangles are empty and neither flag is set.
    m_pressedClose = event->button() == Qt::LeftButton && closeRect().contains(position);
    m_pressedGrouping =
        event->button() == Qt::LeftButton && !m_pressedClose && groupingRect().contains(position);
    m_pressPosition = position;
    QWidget::mousePressEvent(event);
}

void ContactGridGroupBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (m_pressedGrouping && (event->buttons() & Qt::LeftButton) &&
        (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag starts, because the release that ends the drag does not come
        // back to mouseReleaseEvent.
        m_pressedGrouping = false;
        auto *mime = new QMimeData;
        // Section 0 is only a filler: the receiving header checks that the data is its own and
        // names an existing section, but does not use the number.
        mime->setData(ContactGridHeader::GroupingMimeType, m_header->dragData(0));
        auto *drag = new QDrag(this);
        // The drag takes ownership of the mime data, and Qt disposes of the drag object itself.
        // The result of exec is not needed, since the header reports the drop with its own signal.
        drag->setMimeData(mime);
        drag->setPixmap(grab(groupingRect()));
        drag->setHotSpot(position - groupingRect().topLeft());
        drag->exec(Qt::MoveAction);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ContactGridGroupBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Both press and release must be on the mark, so sliding off it before letting go cancels the
    // click.
    const bool close = m_pressedClose && closeRect().contains(event->position().toPoint());
    m_pressedClose = false;
    m_pressedGrouping = false;
    if (close)
        Q_EMIT ungroupRequested();
    QWidget::mouseReleaseEvent(event);
}

int ContactGridGroupBox::droppedSection(const QMimeData *data) const
{
    // A grouping drag carries the other format, so the box refuses its own button dropped back
    // onto it.
    if (!data || !data->hasFormat(ContactGridHeader::ColumnMimeType))
        return -1;
    return m_header->sectionOfDragData(data->data(ContactGridHeader::ColumnMimeType));
}

void ContactGridGroupBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedSection(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropTarget = true;
    update();
}

void ContactGridGroupBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedSection(event->mimeData()) < 0)
        event->ignore();
    else
        event->acceptProposedAction();
}

void ContactGridGroupBox::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropTarget = false;
    update();
}

void ContactGridGroupBox::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the dashed frame is taken away here too, even
    // if the drop is then refused.
    m_dropTarget = false;
    update();
    const int section = droppedSection(event->mimeData());
    if (section < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT groupRequested(section);
}
