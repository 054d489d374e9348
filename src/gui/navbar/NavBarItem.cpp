#include "gui/navbar/NavBarItem.h"

#include "gui/navbar/NavBarLook.h"
#include "gui/navbar/NavMarkPicture.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

NavBarItem::NavBarItem(const QString &name, const QString &caption, int tag, NavMark mark, QWidget *parent)
    : NavBarClickable(name, caption, parent), m_tag(tag), m_mark(mark)
{
}

void NavBarItem::setMark(NavMark mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    update();
}

QSize NavBarItem::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = NavBarLook::itemIndent + NavBarLook::pictureSize + NavBarLook::pictureGap +
                      metrics.horizontalAdvance(caption()) + NavBarLook::itemIndent;
    return {width, qMax(22, metrics.height() + 8)};
}

QSize NavBarItem::minimumSizeHint() const
{
    // Narrow enough for the splitter to squeeze the bar; the caption is cut with an ellipsis instead.
    return {NavBarLook::itemIndent + NavBarLook::pictureSize + NavBarLook::pictureGap, sizeHint().height()};
}

QRect NavBarItem::captionRect() const
{
    const int left = NavBarLook::itemIndent + NavBarLook::pictureSize + NavBarLook::pictureGap;
    return rect().adjusted(left, 0, -4, 0);
}

bool NavBarItem::isCaptionCut() const
{
    return fontMetrics().horizontalAdvance(caption()) > captionRect().width();
}

bool NavBarItem::event(QEvent *event)
{
    // Without a hint of its own, a cut caption shows in full as the tool tip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (isCaptionCut())
            QToolTip::showText(help->globalPos(), caption(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return NavBarClickable::event(event);
}

void NavBarItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    const QRectF row = QRectF(rect()).adjusted(3.5, 0.5, -3.5, -0.5);

    if (enabled && (underMouse() || isPressed())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(NavBarLook::itemHoverEdge);
        painter.setBrush(isPressed() ? NavBarLook::itemPressed : NavBarLook::itemHover);
        painter.drawRoundedRect(row, 3, 3);
    } else if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(NavBarLook::focusEdge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row, 3, 3);
    }

    const QRectF picture(NavBarLook::itemIndent, (height() - NavBarLook::pictureSize) / 2.0,
                         NavBarLook::pictureSize, NavBarLook::pictureSize);
    if (!enabled)
        painter.setOpacity(0.35);
    NavMarkPicture::paint(painter, picture, m_mark);
    painter.setOpacity(1.0);

    const QRect text = captionRect();
    painter.setPen(enabled ? NavBarLook::itemText : NavBarLook::itemDisabledText);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(caption(), Qt::ElideRight, text.width()));
}

void NavBarItem::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    case QEvent::FontChange:
        updateGeometry();
        break;
    default:
        break;
    }
    NavBarClickable::changeEvent(event);
}
