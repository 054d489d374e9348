#pragma once

#include <QWidget>

// A row of the navigation bar with a caption that acts like a button: a left click (let go inside the row) or
// Space or Enter on an enabled row emits `clicked`. Subclasses paint the row and may show it pressed.
class NavBarClickable : public QWidget
{
    Q_OBJECT

public:
    NavBarClickable(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

Q_SIGNALS:
    // A click (or Space or Enter) on an enabled row.
    void clicked();

protected:
    // True from a left press until it is let go or the row is disabled.
    bool isPressed() const { return m_pressed; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_caption;
    bool m_pressed = false;
};
