#pragma once

#include "gui/navbar/NavBarClickable.h"

#include <QString>

// The title row of a navigation bar group: a shaded band with the group's caption and a chevron telling
// whether the group is open. A click (or Space or Enter) asks to open or close the group.
class NavBarGroupHeader : public NavBarClickable
{
    Q_OBJECT

public:
    NavBarGroupHeader(const QString &name, const QString &caption, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // Only the chevron: the bar shows or hides the items.
    void setExpanded(bool expanded);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont captionFont() const;

    bool m_expanded = true;
};
