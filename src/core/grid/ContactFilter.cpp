#include "core/grid/ContactFilter.h"

#include "core/grid/FieldText.h"

#include <algorithm>

void ContactFilter::setRegion(const QList<qint32> &groups)
{
    m_hasRegion = true;
    m_region.assign(groups.begin(), groups.end());
    std::sort(m_region.begin(), m_region.end());
    m_region.erase(std::unique(m_region.begin(), m_region.end()), m_region.end());
}

void ContactFilter::clearRegion()
{
    m_hasRegion = false;
    m_region.clear();
}

QList<qint32> ContactFilter::region() const
{
    return QList<qint32>(m_region.begin(), m_region.end());
}

void ContactFilter::setColumnFilter(ContactField field, const ColumnFilter &filter)
{
    if (filter.isActive())
        m_columns[field] = filter;
    else
        m_columns.erase(field);
}

void ContactFilter::removeColumnFilter(ContactField field)
{
    m_columns.erase(field);
}

ColumnFilter ContactFilter::columnFilter(ContactField field) const
{
    const auto found = m_columns.find(field);
    return found == m_columns.end() ? ColumnFilter() : found->second;
}

void ContactFilter::clearColumn(ContactField field)
{
    m_columns.erase(field);
    if (field == ContactField::Group)
        clearRegion();
}

void ContactFilter::clear()
{
    clearRegion();
    m_columns.clear();
}

bool ContactFilter::inRegion(const ContactView &contact) const
{
    return !m_hasRegion ||
           (contact.group && std::binary_search(m_region.begin(), m_region.end(), *contact.group));
}

bool ContactFilter::accepts(const ContactView &contact) const
{
    return passes(contact, std::nullopt);
}

bool ContactFilter::acceptsExcept(const ContactView &contact, ContactField ignored) const
{
    return passes(contact, ignored);
}

bool ContactFilter::passes(const ContactView &contact, std::optional<ContactField> ignored) const
{
    if (!inRegion(contact))
        return false;
    FieldText::Buffer buffer;
    for (const auto &[field, filter] : m_columns) {
        if (field != ignored && !filter.accepts(FieldText::of(contact, field, buffer)))
            return false;
    }
    return true;
}
