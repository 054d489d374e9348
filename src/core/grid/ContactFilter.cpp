#include "core/grid/ContactFilter.h"

#include "core/grid/FieldText.h"

void ContactFilter::setRegion(const QList<qint32> &groups)
{
    m_region = GroupSet(groups);
}

void ContactFilter::clearRegion()
{
    m_region.reset();
}

QList<qint32> ContactFilter::region() const
{
    return m_region ? m_region->groups() : QList<qint32>();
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
    return !m_region || m_region->passes(contact);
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
