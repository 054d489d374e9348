#pragma once

#include <QTableView>
#include <optional>
#include <utility>
#include <vector>

class ContactGridModel;
class ContactGridRowIndicator;

// The table view of the contact grid: contact rows alternate between two light blues, group rows (when the
// grid is grouped) span the whole width with their value and count, the row indicator at the left marks the
// current row, and an empty grid shows a hint in its middle. Cells whose text does not fit show it as their
// hint. A group opens and closes with a double click on its row, a click on its indicator, or the Left and
// Right (or - and +) keys; Left on a contact goes up to its group row.
class ContactGridView : public QTableView
{
    Q_OBJECT

public:
    static constexpr QRgb CellColor = 0xF9F9FF;
    static constexpr QRgb EvenRowColor = 0xE6E6FF;
    static constexpr QRgb OddRowColor = 0xF9F9FF;
    static constexpr QRgb SelectedRowColor = 0x7799F2;
    static constexpr QRgb SummaryColor = 0xF4FFF2;
    static constexpr QRgb SummaryTextColor = 0x800000;

    explicit ContactGridView(QWidget *parent = nullptr);

    // The grid's colours: the empty area, the rows of even and odd display row number, a selected row
    // (whose text is black).
    void setRowColors(const QColor &background, const QColor &evenRow, const QColor &oddRow,
                      const QColor &selectedRow);

    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    ContactGridRowIndicator *rowIndicator() const { return m_indicator; }

    // The selected display rows as ascending, separate first-last pairs. Worked out once per change of
    // the selection or the rows: a selection of half a million separate rows is half a million ranges of
    // the selection model, and walking those on every paint or question took a tenth of a second each.
    const std::vector<std::pair<int, int>> &selectedRowRanges() const;

    void setModel(QAbstractItemModel *model) override;
    void reset() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    ContactGridModel *gridModel() const;
    bool isGroupRow(const QModelIndex &index) const;
    void toggleGroup(int row);
    // The rows that touch `area`, as a range of display rows; empty when none do.
    std::pair<int, int> rowsIn(const QRect &area) const;
    int rowsRight() const;
    // Which of the rows first..last are selected.
    std::vector<bool> selectedRows(int first, int last) const;
    void forgetSelectedRows() { m_selectedRanges.reset(); }
    // Each paints the rows first..last; `selected` tells which of them are selected.
    void paintRowBackgrounds(QPainter &painter, int first, int last) const;
    void paintCells(QPainter &painter, const QRect &area, int first, int last,
                    const std::vector<bool> &selected) const;
    void paintGroupRows(QPainter &painter, int first, int last, const std::vector<bool> &selected) const;
    void fitRowHeight();
    bool showCellHint(const QPoint &position, const QPoint &globalPosition);

    ContactGridRowIndicator *m_indicator;
    QString m_emptyText;
    QColor m_evenRowColor{EvenRowColor};
    QColor m_oddRowColor{OddRowColor};
    mutable std::optional<std::vector<std::pair<int, int>>> m_selectedRanges;
};
