/*
 * Paints a strip with one framed text cell lined up with a column of the table view. The cell's
 * place is never stored: cellRect works it out from the view's header whenever it is asked, and
 * the signals of the header and the scroll bar only trigger a repaint. Until setColumn names a
 * column, only the background and the top line are drawn.
 */
#include "gui/grid/ContactGridFooter.h"

#include "gui/grid/ContactGridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

ContactGridFooter::ContactGridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The connections bind to the header the view has now, so the view needs its final horizontal
    // header before the footer is built.
    QHeaderView *header = m_view->horizontalHeader();
    const auto repaint = [this] {
        update();
    };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void ContactGridFooter::setColumn(int logicalIndex)
{
    m_column = logicalIndex;
    update();
}

void ContactGridFooter::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QSize ContactGridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 10};
}

QRect ContactGridFooter::cellRect() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    if (m_column < 0 || header->isSectionHidden(m_column))
        return {};
    // The footer stands flush with the view, so the view's viewport offset carries over.
    const int left = m_view->viewport()->geometry().left() + header->sectionViewportPosition(m_column);
    // A column narrower than the text does not cut it: a 60 px text in a 40 px column gets a 70 px
    // cell. The extra 10 px are the 5 px insets that paintEvent leaves on each side.
    const int width = std::max(header->sectionSize(m_column), fontMetrics().horizontalAdvance(m_text) + 10);
    return {left, 2, width, height() - 4};
}

void ContactGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(ContactGridView::SummaryColor));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    const QRect cell = cellRect();
    if (!cell.isValid())
        return;
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(ContactGridView::SummaryTextColor));
    painter.drawText(cell.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
