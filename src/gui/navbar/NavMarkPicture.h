#pragma once

#include "gui/navbar/NavMark.h"

#include <QImage>
#include <QRectF>

class QPainter;

// The navigation bar's pictures, drawn as shapes so they stay sharp at any scale and need no image files.
class NavMarkPicture
{
public:
    // The size the pictures are designed for, in device-independent pixels.
    static constexpr int size = 16;

    // Draws the picture scaled into `rect`; NavMark::None draws nothing.
    static void paint(QPainter &painter, const QRectF &rect, NavMark mark);
    // The picture on a transparent square of `pixels` pixels.
    static QImage image(NavMark mark, int pixels = size);
};
