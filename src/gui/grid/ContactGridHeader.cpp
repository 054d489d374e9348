#include "gui/grid/ContactGridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

const QString ContactGridHeader::ColumnMimeType = QStringLiteral("application/x-velmora-grid-column");
const QString ContactGridHeader::GroupingMimeType = QStringLiteral("application/x-velmora-grid-grouping");

ContactGridHeader::ContactGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(16);
    // Drops land on the viewport, which hands them to the header's handlers.
    viewport()->setAcceptDrops(true);
}

void ContactGridHeader::setSectionColor(int logicalIndex, const QColor &color)
{
    if (color.isValid())
        m_colors.insert(logicalIndex, color);
    else
        m_colors.remove(logicalIndex);
    viewport()->update();
}

QColor ContactGridHeader::sectionColor(int logicalIndex) const
{
    return m_colors.value(logicalIndex, palette().color(QPalette::Button));
}

void ContactGridHeader::setKeySection(int logicalIndex)
{
    m_keySection = logicalIndex;
    viewport()->update();
}

QSize ContactGridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), Height};
}

void ContactGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, sectionColor(logicalIndex));

    QFont captionFont = font();
    const bool key = logicalIndex == m_keySection;
    captionFont.setPixelSize(key ? KeyCaptionPixelSize : CaptionPixelSize);
    painter->setFont(captionFont);
    painter->setPen(key ? QColor(KeyCaptionColor) : palette().color(QPalette::ButtonText));
    // Captions from the language file break their line with CR LF.
    QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    caption.replace(u'\r', u'\n');
    painter->drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter, caption);

    painter->setPen(QColor(FrameColor));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool ContactGridHeader::isOnHandle(int x) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    return logicalIndexAt(x - margin) != logicalIndexAt(x + margin);
}

QByteArray ContactGridHeader::dragData(int logicalIndex) const
{
    return QByteArray::number(quintptr(this)) + ':' + QByteArray::number(logicalIndex);
}

int ContactGridHeader::sectionOfDragData(const QByteArray &data) const
{
    const qsizetype colon = data.indexOf(':');
    if (colon < 0 || data.left(colon) != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int section = data.mid(colon + 1).toInt(&ok);
    return ok && section >= 0 && section < count() ? section : -1;
}

void ContactGridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    m_pressedSection = -1;
    if (event->button() == Qt::LeftButton && !isOnHandle(position.x())) {
        m_pressedSection = logicalIndexAt(position);
        m_pressPosition = position;
    }
    QHeaderView::mousePressEvent(event);
}

void ContactGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (m_pressedSection >= 0 && (event->buttons() & Qt::LeftButton) &&
        (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag takes the release, so the press never turns into a click (a sort).
        const int section = std::exchange(m_pressedSection, -1);
        auto *mime = new QMimeData;
        mime->setData(ColumnMimeType, dragData(section));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect sectionRect(sectionViewportPosition(section), 0, sectionSize(section), height());
        drag->setPixmap(viewport()->grab(sectionRect));
        drag->setHotSpot(position - sectionRect.topLeft());
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

bool ContactGridHeader::acceptsGrouping(const QMimeData *data) const
{
    return data && data->hasFormat(GroupingMimeType) && sectionOfDragData(data->data(GroupingMimeType)) >= 0;
}

void ContactGridHeader::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsGrouping(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContactGridHeader::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsGrouping(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContactGridHeader::dropEvent(QDropEvent *event)
{
    if (!acceptsGrouping(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT groupRemovalDropped();
}
