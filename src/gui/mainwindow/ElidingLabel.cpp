/*
 * Paints one line of text cut to the width at hand, with shownText working out the cut anew at
 * each paint.
 */
#include "gui/mainwindow/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ElidingLabel::shownText() const
{
    // An unset indent is -1 and counts as 0. With 100 pixels of contents, margin 2 and indent 4,
    // the room is 100 - 4 - 8 = 88.
    const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

QSize ElidingLabel::minimumSizeHint() const
{
    // minimumWidth() is 0 until it is set, so a layout may shrink the label regardless of its
    // text.
    return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    const QString shown = shownText();
    // Kept in step here, where both the text and the room are known whatever changed last.
    const QString hint = shown == text() ? QString() : text();
    // Compared first, so that a repaint with nothing new does not send a tooltip change event.
    if (toolTip() != hint)
        setToolTip(hint);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room =
        contentsRect().adjusted(margin() + std::max(indent(), 0), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shown, foregroundRole());
}
