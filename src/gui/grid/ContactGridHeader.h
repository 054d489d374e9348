#pragma once

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QSet>

class QMimeData;

// The column header of the contact grid. Each section is filled with its column's colour (the radio
// family's formats highlight the fields they carry), its caption centred on up to two lines, framed in
// green on all four sides; the sorted column has a small triangle at its left end pointing the way it sorts.
// The key column (the ID) has its caption in maroon and a smaller font.
//
// A section may carry a filter button at its right end, drawn filled while the column is filtered. A press
// on it is reported as filterButtonClicked and neither sorts nor starts a drag.
//
// A section dragged with the mouse leaves the header as a drag of that column, which the group-by box takes
// to group by it; a grouping dragged back from the box onto the header is reported as groupRemovalDropped.
class ContactGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int Height = 40;
    static constexpr QRgb FrameColor = 0x008000;
    static constexpr QRgb KeyCaptionColor = 0x800000;
    static constexpr int CaptionPixelSize = 13;
    static constexpr int KeyCaptionPixelSize = 11;
    // The sort mark's width at the left of the sorted section, which the caption keeps clear of.
    static constexpr int SortMarkRoom = 13;
    // Drag formats: a column leaving the header, and the grouping leaving the group-by box.
    static const QString ColumnMimeType;
    static const QString GroupingMimeType;

    explicit ContactGridHeader(QWidget *parent = nullptr);

    // An invalid colour returns the section to the neutral colour, the system's button face.
    void setSectionColor(int logicalIndex, const QColor &color);
    QColor sectionColor(int logicalIndex) const;
    void setKeySection(int logicalIndex);
    int keySection() const { return m_keySection; }

    void setSectionFilterable(int logicalIndex, bool filterable);
    bool isSectionFilterable(int logicalIndex) const { return m_filterable.contains(logicalIndex); }
    void setSectionFiltered(int logicalIndex, bool filtered);
    bool isSectionFiltered(int logicalIndex) const { return m_filtered.contains(logicalIndex); }
    // The filter button of a section in the header's viewport; empty for a section without one.
    QRect filterButtonRect(int logicalIndex) const;
    // True when the section is too narrow for its caption, which then ends in "…" and shows whole as the
    // section's hint.
    bool isCaptionElided(int logicalIndex) const;
    // The sorted section (-1: none) and its direction, marked by a triangle.
    void setSortMark(int logicalIndex, Qt::SortOrder order);
    int sortMarkSection() const { return m_sortSection; }

    // Drag data naming a section of this header, and the section such data names (-1 for data from any
    // other header, so two grids never exchange columns).
    QByteArray dragData(int logicalIndex) const;
    int sectionOfDragData(const QByteArray &data) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void groupRemovalDropped();
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool isOnHandle(int x) const;
    bool acceptsGrouping(const QMimeData *data) const;
    QRect filterButtonIn(const QRect &sectionRect) const;
    void paintFilterButton(QPainter *painter, const QRect &button, bool filtered) const;

    void paintSortMark(QPainter *painter, const QRect &sectionRect) const;
    QString caption(int logicalIndex) const;
    QRect captionRectIn(const QRect &sectionRect, int logicalIndex) const;
    QFont captionFont(int logicalIndex) const;
    // The caption with each line cut to the width.
    QString shownCaption(int logicalIndex, int width) const;

    QHash<int, QColor> m_colors;
    int m_sortSection = -1;
    Qt::SortOrder m_sortMarkOrder = Qt::AscendingOrder;
    int m_keySection = -1;
    QSet<int> m_filterable;
    QSet<int> m_filtered;
    bool m_pressOnFilterButton = false;
    int m_pressedSection = -1;
    QPoint m_pressPosition;
};
