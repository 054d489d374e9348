#pragma once

#include <QWidget>

class QTableView;

// The footer row under the grid: the record count stands in the cell under one column (the ID) and follows
// that column when it is resized or scrolled sideways.
class ContactGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit ContactGridFooter(QTableView *view, QWidget *parent = nullptr);

    void setColumn(int logicalIndex);
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Where the count stands, in the footer's coordinates.
    QRect cellRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    int m_column = -1;
    QString m_text;
};
