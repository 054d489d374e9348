#pragma once

#include "gui/navbar/NavBarClickable.h"
#include "gui/navbar/NavMark.h"

#include <QString>

// One link of the navigation bar: a picture and a caption on a row that lights up under the mouse. It is a
// widget of its own so that it can be found by name, hidden, disabled and clicked like any control.
class NavBarItem : public NavBarClickable
{
    Q_OBJECT

public:
    NavBarItem(const QString &name, const QString &caption, int tag, NavMark mark, QWidget *parent = nullptr);

    // Shown as the tool tip.
    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    NavMark mark() const { return m_mark; }
    void setMark(NavMark mark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect captionRect() const;
    bool isCaptionCut() const;

    int m_tag;
    NavMark m_mark;
};
