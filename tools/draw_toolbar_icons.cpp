// Draws the toolbar's fallback icons, used where the desktop's icon theme lacks a name. The PNGs are
// committed, so the build does not need this program; after a change, from the repository's root:
//   g++ -std=c++20 -fPIC tools/draw_toolbar_icons.cpp -o /tmp/draw_icons $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons src/gui/resources/toolbar
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

namespace {
// The width and height of each icon in pixels. The coordinates below are written for this size and
// do not scale with it.
constexpr int Size = 32;

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// Sets the pen and the brush, which stay in force until they are changed. The line lies half on
// each side of the shape's edge, so a width of 1.5 adds 0.75 outside.
void outline(QPainter &p, const QColor &line, const QColor &fill, qreal width = 1.5)
{
    p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// Returns false if the file cannot be written, for instance because the folder does not exist;
// save() does not create it. An existing file of that name is replaced.
bool draw(const QString &folder, const QString &name, const std::function<void(QPainter &)> &paint)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    // A new QImage has undefined content, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting has to be finished before the image is saved.
    p.end();
    return image.save(folder + u'/' + name + QStringLiteral(".png"));
}

void arrow(QPainter &p, bool down, const QColor &line, const QColor &fill)
{
    outline(p, line, fill);
    QPolygonF shape = polygon({{12, 3}, {20, 3}, {20, 15}, {27, 15}, {16, 28}, {5, 15}, {12, 15}});
    if (!down) {
        // The upward arrow is the same shape mirrored top to bottom: the tip moves from y 28 to 4
        // and the flat end from 3 to 29.
        for (QPointF &point : shape)
            point.setY(Size - point.y());
    }
    p.drawPolygon(shape);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: draw_icons FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // &= does not stop at the first failure, so the remaining icons are still written, and the
    // exit code is 1 if one of them failed.
    bool ok = true;
    ok &= draw(folder, QStringLiteral("document-open"), [](QPainter &p) {
        outline(p, QColor(0x8a, 0x6d, 0x1c), QColor(0xf2, 0xc9, 0x4c));
        p.drawPolygon(polygon({{3, 8}, {12, 8}, {15, 11}, {28, 11}, {28, 27}, {3, 27}}));
        // Only the fill changes; the outline pen stays. The front is drawn second, over the back,
        // and shares its lower corners.
        p.setBrush(QColor(0xf7, 0xdc, 0x87));
        p.drawPolygon(polygon({{6, 15}, {31, 15}, {28, 27}, {3, 27}}));
    });
    ok &= draw(folder, QStringLiteral("document-save-as"), [](QPainter &p) {
        outline(p, QColor(0x1f, 0x3f, 0x73), QColor(0x4a, 0x7b, 0xc8));
        p.drawRoundedRect(QRectF(3, 3, 23, 24), 2, 2);
        // Without a pen the two inner rectangles get no outline of their own.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 13, 8));
        p.setBrush(QColor(0x1f, 0x3f, 0x73));
        p.drawRect(QRectF(9, 18, 11, 9));
        // The stroke comes last so that it lies over the corner of the disk.
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 29), QPointF(29.5, 18.5));
    });
    ok &= draw(folder, QStringLiteral("go-down"),
               [](QPainter &p) { arrow(p, true, QColor(0x1e, 0x7b, 0x34), QColor(0x3c, 0xb9, 0x5a)); });
    ok &= draw(folder, QStringLiteral("go-up"),
               [](QPainter &p) { arrow(p, false, QColor(0xa0, 0x40, 0x00), QColor(0xf0, 0x8a, 0x24)); });
    ok &= draw(folder, QStringLiteral("network-receive"), [](QPainter &p) {
        outline(p, QColor(0x1f, 0x5f, 0x8b), QColor(0x8e, 0xc5, 0xea));
        p.drawEllipse(QPointF(13, 13), 11, 11);
        // With a fill, the narrow ellipse would cover the middle of the line drawn next.
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(2, 13), QPointF(24, 13));
        p.drawEllipse(QPointF(13, 13), 4.5, 11);
        outline(p, QColor(0x1e, 0x7b, 0x34), QColor(0x3c, 0xb9, 0x5a), 1);
        p.drawPolygon(polygon({{22, 16}, {28, 16}, {28, 22}, {31, 22}, {25, 30}, {19, 22}, {22, 22}}));
    });
    ok &= draw(folder, QStringLiteral("edit-find"), [](QPainter &p) {
        // The handle is drawn before the lens, whose thick rim then covers the handle's round
        // upper end.
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        outline(p, QColor(0x33, 0x33, 0x33), QColor(0xd6, 0xec, 0xfa), 3);
        p.drawEllipse(QPointF(13, 13), 9, 9);
    });
    ok &= draw(folder, QStringLiteral("list-add"), [](QPainter &p) {
        outline(p, QColor(0x1e, 0x7b, 0x34), QColor(0x3c, 0xb9, 0x5a));
        // Both bars are 6 wide and run from 4 to 28, so the plus is centred on 16, the middle of
        // the icon.
        p.drawPolygon(polygon({{13, 4},
                               {19, 4},
                               {19, 13},
                               {28, 13},
                               {28, 19},
                               {19, 19},
                               {19, 28},
                               {13, 28},
                               {13, 19},
                               {4, 19},
                               {4, 13},
                               {13, 13}}));
    });
    ok &= draw(folder, QStringLiteral("document-properties"), [](QPainter &p) {
        outline(p, QColor(0x55, 0x55, 0x55), Qt::white);
        p.drawPolygon(polygon({{5, 3}, {19, 3}, {25, 9}, {25, 29}, {5, 29}}));
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1.5));
        for (const int y : {12, 17, 22})
            p.drawLine(QPointF(9, y), QPointF(y == 22 ? 15 : 21, y));
        p.setPen(QPen(QColor(0xc0, 0x7a, 0x00), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 27), QPointF(29, 14));
    });
    ok &= draw(folder, QStringLiteral("edit-delete"), [](QPainter &p) {
        // The round caps reach 2.75 beyond the end points, so the cross fills about 5 to 27.
        p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 5.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    });
    return ok ? 0 : 1;
}
