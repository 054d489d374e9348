#include "gui/navbar/NavBarGroupHeader.h"

#include "gui/navbar/NavBarLook.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

NavBarGroupHeader::NavBarGroupHeader(const QString &name, const QString &caption, QWidget *parent)
    : NavBarClickable(name, caption, parent)
{
}

void NavBarGroupHeader::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    update();
}

QFont NavBarGroupHeader::captionFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QSize NavBarGroupHeader::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    const int width = NavBarLook::headerPadding + metrics.horizontalAdvance(caption()) +
                      NavBarLook::headerPadding + NavBarLook::chevronSize + NavBarLook::headerPadding;
    return {width, qMax(26, metrics.height() + 12)};
}

QSize NavBarGroupHeader::minimumSizeHint() const
{
    return {NavBarLook::headerPadding * 3 + NavBarLook::chevronSize, sizeHint().height()};
}

void NavBarGroupHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect band = rect();
    const bool lit = isEnabled() && (underMouse() || isPressed());

    QLinearGradient fill(band.topLeft(), band.bottomLeft());
    fill.setColorAt(0.0, lit ? NavBarLook::headerHoverTop : NavBarLook::headerTop);
    fill.setColorAt(1.0, lit ? NavBarLook::headerHoverBottom : NavBarLook::headerBottom);
    painter.fillRect(band, fill);
    painter.setPen(NavBarLook::headerEdge);
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setPen(Qt::white);
    painter.drawLine(band.topLeft(), band.topRight());
    if (hasFocus()) {
        painter.setPen(NavBarLook::focusEdge);
        painter.drawRect(band.adjusted(1, 1, -2, -2));
    }

    const qreal chevronRight = band.right() - NavBarLook::headerPadding;
    const qreal chevronLeft = chevronRight - NavBarLook::chevronSize;
    const qreal middle = band.center().y() + 0.5;
    const qreal half = NavBarLook::chevronSize / 4.0;
    // Open groups point up (a click folds them away), closed ones point down.
    const qreal lean = m_expanded ? -half : half;
    QPainterPath chevron;
    chevron.moveTo(chevronLeft, middle - lean);
    chevron.lineTo((chevronLeft + chevronRight) / 2, middle + lean);
    chevron.lineTo(chevronRight, middle - lean);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isEnabled() ? NavBarLook::chevron : NavBarLook::itemDisabledText, 1.6, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);

    const QRect text = band.adjusted(NavBarLook::headerPadding, 0,
                                     -(NavBarLook::headerPadding * 2 + NavBarLook::chevronSize), 0);
    const QFont bold = captionFont();
    painter.setFont(bold);
    painter.setPen(isEnabled() ? NavBarLook::headerText : NavBarLook::itemDisabledText);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(caption(), Qt::ElideRight, text.width()));
}

void NavBarGroupHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    NavBarClickable::changeEvent(event);
}
