#pragma once

#include <QHeaderView>

// The row indicator at the left of the contact grid: a narrow column that marks the current row with an
// arrow and shows on a group row whether the group is open (an arrow down) or closed (an arrow right). A
// click on a group row's indicator opens or closes the group; a click on a contact row's indicator selects
// the row, as the row headers of any table do.
class ContactGridRowIndicator : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int Width = 25;

    explicit ContactGridRowIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override;

Q_SIGNALS:
    void groupClicked(int row);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isGroupRow(int row) const;
};
