#include "gui/navbar/NavMarkPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Every picture is drawn on a 16 by 16 grid; paint() scales the grid into the target.

void paintSelected(QPainter &p)
{
    QRadialGradient fill(QPointF(6.5, 5.5), 8.0);
    fill.setColorAt(0.0, QColor(0x6c, 0xd4, 0x6a));
    fill.setColorAt(1.0, QColor(0x23, 0x8a, 0x32));
    p.setPen(QPen(QColor(0x1b, 0x6e, 0x28), 0.8));
    p.setBrush(fill);
    p.drawEllipse(QPointF(8.0, 8.0), 6.6, 6.6);

    QPainterPath tick;
    tick.moveTo(4.9, 8.3);
    tick.lineTo(7.1, 10.5);
    tick.lineTo(11.3, 5.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void paintSwitchedOn(QPainter &p)
{
    const QRectF track(0.8, 3.8, 14.4, 8.4);
    QLinearGradient fill(track.topLeft(), track.bottomLeft());
    fill.setColorAt(0.0, QColor(0x52, 0xc4, 0x5c));
    fill.setColorAt(1.0, QColor(0x2b, 0x9a, 0x3a));
    p.setPen(QPen(QColor(0x1f, 0x7a, 0x2c), 0.8));
    p.setBrush(fill);
    p.drawRoundedRect(track, 4.2, 4.2);

    p.setPen(QPen(QColor(0x1f, 0x7a, 0x2c, 0x90), 0.6));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11.0, 8.0), 3.2, 3.2);
}

// Flags stand 11 pixels high on the 16-pixel grid, with a thin dark edge so white parts stay visible.
const QRectF flagRect(0.5, 2.5, 15.0, 11.0);

void paintFlagEdge(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 0x60), 0.8));
    p.drawRect(flagRect);
}

void paintFlagEnglish(QPainter &p)
{
    const QColor blue(0x01, 0x21, 0x69);
    const QColor red(0xc8, 0x10, 0x2e);
    p.save();
    p.setClipRect(flagRect);
    p.fillRect(flagRect, blue);
    const QPointF topLeft = flagRect.topLeft();
    const QPointF topRight = flagRect.topRight();
    const QPointF bottomLeft = flagRect.bottomLeft();
    const QPointF bottomRight = flagRect.bottomRight();
    const QPointF centre = flagRect.center();

    p.setPen(QPen(Qt::white, 2.4));
    p.drawLine(topLeft, bottomRight);
    p.drawLine(bottomLeft, topRight);
    p.setPen(QPen(red, 0.9));
    p.drawLine(topLeft, bottomRight);
    p.drawLine(bottomLeft, topRight);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(centre.x() - 2.2, flagRect.top(), 4.4, flagRect.height()));
    p.drawRect(QRectF(flagRect.left(), centre.y() - 2.0, flagRect.width(), 4.0));
    p.setBrush(red);
    p.drawRect(QRectF(centre.x() - 1.2, flagRect.top(), 2.4, flagRect.height()));
    p.drawRect(QRectF(flagRect.left(), centre.y() - 1.1, flagRect.width(), 2.2));
    p.restore();
    paintFlagEdge(p);
}

void paintFlagCzech(QPainter &p)
{
    const QRectF upper(flagRect.left(), flagRect.top(), flagRect.width(), flagRect.height() / 2);
    const QRectF lower(flagRect.left(), upper.bottom(), flagRect.width(), flagRect.height() / 2);
    p.fillRect(upper, Qt::white);
    p.fillRect(lower, QColor(0xd7, 0x14, 0x1a));

    // The blue wedge reaches from the hoist to the middle of the flag.
    QPainterPath wedge;
    wedge.moveTo(flagRect.topLeft());
    wedge.lineTo(flagRect.center().x(), flagRect.center().y());
    wedge.lineTo(flagRect.bottomLeft());
    wedge.closeSubpath();
    p.fillPath(wedge, QColor(0x11, 0x45, 0x7e));
    paintFlagEdge(p);
}

void paintLimitValue(QPainter &p)
{
    // A ruler with a red stop: texts are cut where the stop stands.
    const QRectF ruler(0.5, 8.5, 15.0, 6.0);
    QLinearGradient wood(ruler.topLeft(), ruler.bottomLeft());
    wood.setColorAt(0.0, QColor(0xfb, 0xe6, 0x9a));
    wood.setColorAt(1.0, QColor(0xe9, 0xc2, 0x5a));
    p.setPen(QPen(QColor(0x9a, 0x74, 0x1c), 0.8));
    p.setBrush(wood);
    p.drawRect(ruler);
    p.setPen(QPen(QColor(0x6b, 0x50, 0x12), 0.8));
    for (int i = 1; i < 8; ++i) {
        const qreal x = ruler.left() + i * 1.875;
        p.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + (i % 2 ? 1.6 : 2.8)));
    }

    // Three grey letters' worth of text up to the stop.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4b, 0x55, 0x63));
    p.drawRoundedRect(QRectF(1.2, 3.0, 2.4, 4.4), 0.6, 0.6);
    p.drawRoundedRect(QRectF(4.4, 4.4, 2.4, 3.0), 0.6, 0.6);
    p.drawRoundedRect(QRectF(7.6, 3.0, 2.4, 4.4), 0.6, 0.6);

    const QColor red(0xd9, 0x23, 0x1f);
    p.setPen(QPen(red, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12.2, 1.8), QPointF(12.2, 14.5));
    QPainterPath cap;
    cap.moveTo(10.0, 0.8);
    cap.lineTo(14.4, 0.8);
    cap.lineTo(12.2, 3.4);
    cap.closeSubpath();
    p.fillPath(cap, red);
}

} // namespace

void NavMarkPicture::paint(QPainter &painter, const QRectF &rect, NavMark mark)
{
    if (mark == NavMark::None || rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / size, rect.height() / size);
    switch (mark) {
    case NavMark::None:
        break;
    case NavMark::Selected:
        paintSelected(painter);
        break;
    case NavMark::SwitchedOn:
        paintSwitchedOn(painter);
        break;
    case NavMark::FlagEnglish:
        paintFlagEnglish(painter);
        break;
    case NavMark::FlagCzech:
        paintFlagCzech(painter);
        break;
    case NavMark::LimitValue:
        paintLimitValue(painter);
        break;
    }
    painter.restore();
}

QImage NavMarkPicture::image(NavMark mark, int pixels)
{
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, pixels, pixels), mark);
    painter.end();
    return result;
}
