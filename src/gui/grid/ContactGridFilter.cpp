#include "gui/grid/ContactGridFilter.h"

#include "core/grid/ColumnValueCounts.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/ContactTable.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridHeader.h"

#include <QScreen>
#include <QTableView>
#include <memory>

ContactGridFilter::ContactGridFilter(ContactGrid *grid, const QList<ContactField> &filterableColumns,
                                     QWidget *popupParent)
    : QObject(grid), m_grid(grid), m_popupParent(popupParent), m_filterable(filterableColumns)
{
    for (ContactField field : m_filterable)
        m_grid->header()->setSectionFilterable(m_grid->model()->columnOf(field), true);
    connect(m_grid->header(), &ContactGridHeader::filterButtonClicked, this, [this](int section) {
        const ContactField field = m_grid->model()->fieldAt(section);
        if (m_filterable.contains(field))
            openColumnFilter(field);
    });
}

void ContactGridFilter::setHeaderFilter(const ContactFilter &filter)
{
    m_headers = filter;
    apply(false);
}

void ContactGridFilter::setColumnFilter(ContactField field, const ColumnFilter &filter)
{
    m_headers.setColumnFilter(field, filter);
    apply(false);
}

void ContactGridFilter::setQuickFilter(const QuickFilter &filter)
{
    const bool narrowing = filter.narrows(m_quick);
    m_quick = filter;
    apply(narrowing);
}

void ContactGridFilter::apply(bool narrowing)
{
    ContactGridModel *model = m_grid->model();
    for (ContactField field : m_filterable) {
        const bool filtered =
            m_headers.hasColumnFilter(field) || (field == ContactField::Group && m_headers.hasRegion());
        m_grid->header()->setSectionFiltered(model->columnOf(field), filtered);
    }
    if (m_headers.isEmpty() && !m_quick.isActive()) {
        if (model->hasRowFilter())
            model->setRowFilter({});
        Q_EMIT applied();
        return;
    }
    // The model keeps the predicate for the rows that arrive later, so it holds its own copies.
    std::function<bool(const ContactView &)> accepts;
    if (m_headers.isEmpty()) {
        accepts = [quick = m_quick](const ContactView &contact) {
            return quick.accepts(contact);
        };
    } else {
        auto headers = std::make_shared<const ContactFilter>(m_headers);
        accepts = [headers, quick = m_quick](const ContactView &contact) {
            return quick.accepts(contact) && headers->accepts(contact);
        };
    }
    if (narrowing)
        model->narrowRowFilter(std::move(accepts));
    else
        model->setRowFilter(std::move(accepts));
    // A current row still shown keeps the view where it is; otherwise the narrowed list starts at its top.
    if (!m_grid->view()->currentIndex().isValid())
        m_grid->view()->scrollToTop();
    Q_EMIT applied();
}

void ContactGridFilter::openColumnFilter(ContactField field)
{
    const int column = m_grid->model()->columnOf(field);
    if (column < 0 || !m_filterable.contains(field) || m_grid->model()->table().listenersSuspended())
        return;
    if (m_popup)
        m_popup->close();
    // The values that the other conditions leave, so the counts say what choosing a value will show.
    std::function<bool(const ContactView &)> counted;
    if (!m_headers.isEmpty() || m_quick.isActive()) {
        counted = [this, field](const ContactView &contact) {
            return m_quick.accepts(contact) && m_headers.acceptsExcept(contact, field);
        };
    }
    const QList<ColumnValueCounts::Value> values =
        ColumnValueCounts::compute(m_grid->model()->table(), field, counted);
    m_popup = new ColumnFilterPopup(m_popupTexts, values, m_headers.columnFilter(field), m_popupParent);
    connect(m_popup, &ColumnFilterPopup::applied, this,
            [this, field](const ColumnFilter &filter) { setColumnFilter(field, filter); });

    // Under the section's filter button, its right edge at the button's, kept on the screen.
    const ContactGridHeader *header = m_grid->header();
    const QRect button = header->filterButtonRect(column);
    QPoint topLeft =
        header->viewport()->mapToGlobal(QPoint(button.right() + 1 - m_popup->width(), button.bottom() + 2));
    if (const QScreen *screen = header->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(qBound(available.left(), topLeft.x(), available.right() - m_popup->width()));
        topLeft.setY(qBound(available.top(), topLeft.y(), available.bottom() - m_popup->height()));
    }
    m_popup->move(topLeft);
    m_popup->show();
}
