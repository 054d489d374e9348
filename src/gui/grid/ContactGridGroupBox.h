#pragma once

#include <QWidget>

class ContactGridHeader;
class QMimeData;

// The group-by box above the grid's header. Empty, it shows its caption, inviting the user to drag a column
// header into it; grouped, it shows the grouping column as a button with a close mark. A column header
// dropped on it asks for grouping by that column; the close mark, or the button dragged back onto the
// header, asks for the grouping to end.
class ContactGridGroupBox : public QWidget
{
    Q_OBJECT

public:
    explicit ContactGridGroupBox(ContactGridHeader *header, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // The grouping column's caption; empty when the grid is not grouped.
    void setGroupingCaption(const QString &caption);
    QString groupingCaption() const { return m_groupingCaption; }

    QRect groupingRect() const;
    QRect closeRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void groupRequested(int logicalIndex);
    void ungroupRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int droppedSection(const QMimeData *data) const;

    ContactGridHeader *m_header;
    QString m_caption;
    QString m_groupingCaption;
    QPoint m_pressPosition;
    bool m_pressedGrouping = false;
    bool m_pressedClose = false;
    bool m_dropTarget = false;
};
