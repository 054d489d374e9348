#pragma once

#include <QTreeView>

// The table view of the contact grid: contact rows alternate between two light blues, group rows (when the
// grid is grouped) span the whole width with their value and count, a 25-pixel row indicator at the left
// marks the current row, and an empty grid shows a hint in its middle. Cells whose text does not fit show
// it as their hint.
class ContactGridView : public QTreeView
{
    Q_OBJECT

public:
    static constexpr QRgb CellColor = 0xF9F9FF;
    static constexpr QRgb EvenRowColor = 0xE6E6FF;
    static constexpr QRgb OddRowColor = 0xF9F9FF;
    static constexpr QRgb SelectedRowColor = 0x7799F2;
    static constexpr QRgb SummaryColor = 0xF4FFF2;
    static constexpr QRgb SummaryTextColor = 0x800000;
    static constexpr int IndicatorWidth = 25;

    explicit ContactGridView(QWidget *parent = nullptr);

    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool isGroupRow(const QModelIndex &index) const;
    void drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool showCellHint(const QPoint &position, const QPoint &globalPosition);

    QString m_emptyText;
};
