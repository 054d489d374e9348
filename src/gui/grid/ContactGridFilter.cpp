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
    apply();
}

void ContactGridFilter::setColumnFilter(ContactField field, const ColumnFilter &filter)
{
    m_headers.setColumnFilter(field, filter);
    apply();
}

void ContactGridFilter::setQuickFilter(const QuickFilter &filter)
{
    if (filter.narrows(m_quick)) {
        apply(std::exchange(m_quick, filter));
        return;
    }
    if (widenTo(filter))
        return;
    m_quick = filter;
    apply();
}

bool ContactGridFilter::widenTo(const QuickFilter &filter)
{
    // Both narrowing each other, the two filters let the same contacts through.
    const auto same = [&filter](const QuickFilter &earlier) {
        return filter.narrows(earlier) && earlier.narrows(filter);
    };
    const qsizetype at = std::find_if(m_wider.cbegin(), m_wider.cend(), same) - m_wider.cbegin();
    ContactGridModel *model = m_grid->model();
    // The model forgets its narrowings on any change of the table, the order or the other filters.
    if (at == m_wider.size() || model->narrowedLevels() != int(m_wider.size()) ||
        !model->widenRowFilter(int(m_wider.size() - at))) {
        return false;
    }
    m_wider.resize(at);
    m_quick = filter;
    if (!m_grid->view()->currentIndex().isValid())
        m_grid->view()->scrollToTop();
    Q_EMIT applied();
    return true;
}

void ContactGridFilter::markFilteredHeaders()
{
    ContactGridModel *model = m_grid->model();
    for (ContactField field : m_filterable) {
        const bool filtered =
            m_headers.hasColumnFilter(field) || (field == ContactField::Group && m_headers.hasRegion());
        m_grid->header()->setSectionFiltered(model->columnOf(field), filtered);
    }
}

void ContactGridFilter::apply(const std::optional<QuickFilter> &narrowedFrom)
{
    ContactGridModel *model = m_grid->model();
    markFilteredHeaders();
    if (m_headers.isEmpty() && !m_quick.isActive()) {
        m_wider.clear();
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
    if (narrowedFrom) {
        model->narrowRowFilter(std::move(accepts));
        // The model's narrowings are the last of these: it forgets all it kept on a change of the table.
        m_wider.append(*narrowedFrom);
        m_wider.remove(0, std::max<qsizetype>(0, m_wider.size() - model->narrowedLevels()));
    } else {
        model->setRowFilter(std::move(accepts));
        m_wider.clear();
    }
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
