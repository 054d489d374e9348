#pragma once

#include <QLabel>

// A one-line label that never asks for more than its least width: a text longer than its room ends in "…"
// and the whole text becomes its hint. The status bar's panels are these, so a long text (a Czech setting's
// name, a file's path) never pushes the panels after it out of a small window.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // What the label shows now: the text, or the text cut with "…".
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
