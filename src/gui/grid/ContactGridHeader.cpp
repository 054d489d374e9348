/*
 * Paints the sections of the grid's header itself and sorts mouse presses into filter button
 * clicks, column drags and the clicks and resizes left to QHeaderView. The setters keep their
 * state by logical index and repaint the viewport; paintSection reads that state back. Painting,
 * hit testing and the hint share the geometry of filterButtonIn and captionRectIn, so a button is
 * pressed where it is drawn and a hint shows where a caption is cut. A press sets m_pressedSection
 * or m_pressOnFilterButton, and the move and release handlers go by these.
 */
#include "gui/grid/ContactGridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

// The two formats keep the directions of a drag apart: this header sends the first and takes drops
// only of the second, so a column dragged out and dropped back on the header changes nothing.
const QString ContactGridHeader::ColumnMimeType = QStringLiteral("application/x-velmora-grid-column");
const QString ContactGridHeader::GroupingMimeType = QStringLiteral("application/x-velmora-grid-grouping");

ContactGridHeader::ContactGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // Moving sections stays off because QHeaderView would use the same mouse drag to reorder them,
    // while mouseMoveEvent turns it into a QDrag.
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
    // An invalid colour has to be removed, not stored: value() in sectionColor falls back to the
    // palette only for a section with no entry.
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

void ContactGridHeader::setSectionFilterable(int logicalIndex, bool filterable)
{
    if (filterable)
        m_filterable.insert(logicalIndex);
    else
        m_filterable.remove(logicalIndex);
    viewport()->update();
}

void ContactGridHeader::setSectionFiltered(int logicalIndex, bool filtered)
{
    if (filtered == isSectionFiltered(logicalIndex))
        return;
    if (filtered)
        m_filtered.insert(logicalIndex);
    else
        m_filtered.remove(logicalIndex);
    viewport()->update();
}

QRect ContactGridHeader::filterButtonIn(const QRect &sectionRect) const
{
    constexpr int size = 14;
    // A section 100 wide and 40 high at the origin has right() 99, so the button starts at x 83
    // and y 13 and ends at x 96. Two clear pixels are left before the frame at x 99.
    return {sectionRect.right() - size - 2, sectionRect.top() + (sectionRect.height() - size) / 2, size,
            size};
}

QRect ContactGridHeader::filterButtonRect(int logicalIndex) const
{
    // The empty rectangle contains no point, so a press on a section without a button goes on to
    // the handle and drag checks in mousePressEvent.
    if (!isSectionFilterable(logicalIndex) || isSectionHidden(logicalIndex))
        return {};
    return filterButtonIn(
        QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height()));
}

void ContactGridHeader::paintFilterButton(QPainter *painter, const QRect &button, bool filtered) const
{
    // A funnel: hollow while the column shows every value, filled while its filter holds rows back.
    const QColor ink(filtered ? 0x1E5AB4 : 0x606060);
    painter->setPen(QColor(0xA0A0A0));
    painter->setBrush(filtered ? QColor(0xDCE8FA) : QColor(0xF6F6F6));
    // The outline of a one-pixel pen reaches one pixel past the rectangle's width and height;
    // taking that off keeps it inside the button.
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    const QRectF inner = QRectF(button).adjusted(3, 3.5, -3, -3);
    const double middle = inner.center().x();
    // For a button at (83, 13) the inner area runs from x 86 to 94 and y 16.5 to 24. The funnel
    // narrows to a stem 2 wide around x 90 at y 20.25, and the stem's left side ends 1.5 higher,
    // which gives it a slanted tip.
    const QPolygonF funnel{{inner.left(), inner.top()},
                           {inner.right(), inner.top()},
                           {middle + 1, inner.top() + inner.height() * 0.5},
                           {middle + 1, inner.bottom()},
                           {middle - 1, inner.bottom() - 1.5},
                           {middle - 1, inner.top() + inner.height() * 0.5}};
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(filtered ? ink : QColor(Qt::transparent));
    painter->drawPolygon(funnel);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

QSize ContactGridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), Height};
}

void ContactGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The same painter goes on to the next section, so its font, pen and brush must be put back.
    // The base class's painting is not called: whatever a section shows has to be drawn here.
    painter->save();
    painter->fillRect(rect, sectionColor(logicalIndex));

    const bool key = logicalIndex == m_keySection;
    painter->setFont(captionFont(logicalIndex));
    painter->setPen(key ? QColor(KeyCaptionColor) : palette().color(QPalette::ButtonText));
    const QRect captionRect = captionRectIn(rect, logicalIndex);
    painter->drawText(captionRect, Qt::AlignCenter, shownCaption(logicalIndex, captionRect.width()));
    if (isSectionFilterable(logicalIndex))
        paintFilterButton(painter, filterButtonIn(rect), isSectionFiltered(logicalIndex));

    if (logicalIndex == m_sortSection)
        paintSortMark(painter, rect);

    painter->setPen(QColor(FrameColor));
    // The filter button and the sort mark leave their own brush set, and drawRect would fill the
    // whole section with it, over the caption. The frame comes last so that nothing covers it.
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void ContactGridHeader::setSortMark(int logicalIndex, Qt::SortOrder order)
{
    m_sortSection = logicalIndex;
    m_sortMarkOrder = order;
    viewport()->update();
}

void ContactGridHeader::paintSortMark(QPainter *painter, const QRect &sectionRect) const
{
    // At the section's left end, where a centred caption seldom reaches and the filter button never is.
    constexpr int halfWidth = 4;
    constexpr int height = 5;
    const int left = sectionRect.left() + 3;
    const int top = sectionRect.center().y() - height / 2;
    const bool up = m_sortMarkOrder == Qt::AscendingOrder;
    // In a section 40 high at the origin, top is 17 and the triangle spans x 3 to 11 and y 17 to
    // 22, its point up for ascending order. It ends short of SortMarkRoom, where the caption
    // begins.
    const QPoint points[3] = {
        QPoint(left, up ? top + height : top),
        QPoint(left + 2 * halfWidth, up ? top + height : top),
        QPoint(left + halfWidth, up ? top : top + height),
    };
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(points, 3);
}

bool ContactGridHeader::isOnHandle(int x) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // A handle is near when the points a margin to either side lie in different sections. With a
    // margin of 4 and a border at x 100, that holds from x 96 to 103. Outside the sections
    // logicalIndexAt gives -1, so the header's outer edges count as handles too.
    return logicalIndexAt(x - margin) != logicalIndexAt(x + margin);
}

QByteArray ContactGridHeader::dragData(int logicalIndex) const
{
    return QByteArray::number(quintptr(this)) + ':' + QByteArray::number(logicalIndex);
}

int ContactGridHeader::sectionOfDragData(const QByteArray &data) const
{
    const qsizetype colon = data.indexOf(':');
    // The header's address is only compared as text and never turned back into a pointer, so
    // foreign data cannot make the code follow one.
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
    m_pressOnFilterButton = false;
    if (event->button() == Qt::LeftButton) {
        // The button is tested before the handle, so it wins where the two overlap. The base class
        // never sees this press and so starts neither a click nor a resize.
        const int section = logicalIndexAt(position);
        if (section >= 0 && filterButtonRect(section).contains(position)) {
            m_pressOnFilterButton = true;
            event->accept();
            Q_EMIT filterButtonClicked(section);
            return;
        }
    }
    if (event->button() == Qt::LeftButton && !isOnHandle(position.x())) {
        m_pressedSection = logicalIndexAt(position);
        m_pressPosition = position;
    }
    QHeaderView::mousePressEvent(event);
}

void ContactGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The release does not clear m_pressedSection, so the button check is what keeps a later move
    // with no button down from starting a drag.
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
        // The picture hangs from the pointer at the spot where it was taken: with the section at x
        // 120 and the pointer at 150, the hot spot's x is 30.
        drag->setHotSpot(position - sectionRect.topLeft());
        // exec() runs its own event loop until the drop. The pressed section was cleared before
        // it, so a move handled meanwhile cannot start a second drag.
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void ContactGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a press on a filter button belongs to that press, not to a click that sorts.
    if (std::exchange(m_pressOnFilterButton, false)) {
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

bool ContactGridHeader::acceptsGrouping(const QMimeData *data) const
{
    // The section number only proves that the data names a section of this header; the drop itself
    // reports no column.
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

QString ContactGridHeader::caption(int logicalIndex) const
{
    // Captions from the language file break their line with CR LF.
    QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The pair must go first: replacing the single CR first would leave two line feeds and an
    // empty line between the caption's lines.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    caption.replace(u'\r', u'\n');
    return caption;
}

QRect ContactGridHeader::captionRectIn(const QRect &sectionRect, int logicalIndex) const
{
    // In a section 100 wide at the origin the caption runs from x 2 to 97; a filter button moves
    // its right end to 82, and the sort mark its left end to 13.
    QRect captionRect = sectionRect.adjusted(2, 1, -2, -1);
    if (isSectionFilterable(logicalIndex))
        captionRect.setRight(filterButtonIn(sectionRect).left() - 1);
    if (logicalIndex == m_sortSection)
        captionRect.setLeft(sectionRect.left() + SortMarkRoom);
    return captionRect;
}

QFont ContactGridHeader::captionFont(int logicalIndex) const
{
    QFont captionFont = font();
    captionFont.setPixelSize(logicalIndex == m_keySection ? KeyCaptionPixelSize : CaptionPixelSize);
    return captionFont;
}

QString ContactGridHeader::shownCaption(int logicalIndex, int width) const
{
    const QFontMetrics metrics(captionFont(logicalIndex));
    QStringList lines = caption(logicalIndex).split(u'\n');
    // Each line is cut by itself, so a long first line does not take the second with it. The width
    // can be negative: a sorted, filterable section 16 wide leaves -14, which counts as 0.
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, std::max(width, 0));
    return lines.join(u'\n');
}

bool ContactGridHeader::isCaptionElided(int logicalIndex) const
{
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    // Comparing with the very text that paintSection draws makes the hint follow the font, the
    // filter button and the sort mark without a rule of its own.
    return shownCaption(logicalIndex, captionRectIn(section, logicalIndex).width()) != caption(logicalIndex);
}

bool ContactGridHeader::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int section = logicalIndexAt(help->pos());
        if (section >= 0 && isCaptionElided(section)) {
            QString full = caption(section);
            full.replace(u'\n', u' ');
            QToolTip::showText(help->globalPos(), full, viewport());
        } else {
            // A hint may still be up from a neighbouring section whose caption was cut, so it is
            // taken down here.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QHeaderView::viewportEvent(event);
}
