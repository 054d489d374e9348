#include "core/grid/QuickFilter.h"

#include "core/grid/FieldText.h"
#include "core/grid/TextOrder.h"

#include <algorithm>

namespace {
// The text columns of "every column" besides the ID, read straight from the view: a keystroke tests them
// on a million contacts.
constexpr QStringView ContactView::*searchedTexts[] = {
    &ContactView::callSign, &ContactView::firstName, &ContactView::lastName, &ContactView::city,
    &ContactView::state,    &ContactView::country,   &ContactView::remarks};

bool isNumber(ContactField field)
{
    return field == ContactField::Id || field == ContactField::Group;
}

// Whether the decimal digits of a number start with those of `key`, a number of `digits` digits.
bool startsWithDigits(qint32 number, qint64 key, qsizetype digits)
{
    qint64 value = number;
    qsizetype length = 1;
    for (qint64 rest = value / 10; rest > 0; rest /= 10)
        ++length;
    if (length < digits)
        return false;
    for (; length > digits; --length)
        value /= 10;
    return value == key;
}
} // namespace

const QList<ContactField> &QuickFilter::choosableColumns()
{
    static const QList<ContactField> columns = {
        ContactField::Group,    ContactField::Id,      ContactField::FirstName,
        ContactField::LastName, ContactField::City,    ContactField::CallSign,
        ContactField::State,    ContactField::Country, ContactField::Remarks};
    return columns;
}

QuickFilter::QuickFilter(const QString &text, std::optional<ContactField> column)
    : m_text(text), m_column(column), m_key(TextOrder::folded(QStringView(text).trimmed()))
{
    const bool digits =
        !m_key.empty() && m_key.size() <= 10 &&
        std::all_of(m_key.begin(), m_key.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (digits)
        m_number = QStringView(m_key).toLongLong();
    // An ID's text is its digits, so any other key never starts one.
    m_searchesId = std::all_of(m_key.begin(), m_key.end(),
                               [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
}

bool QuickFilter::matches(const ContactView &contact, ContactField field) const
{
    if (isNumber(field) && m_number) {
        const std::optional<qint32> &number = field == ContactField::Id ? contact.id : contact.group;
        if (number && *number >= 0)
            return startsWithDigits(*number, *m_number, qsizetype(m_key.size()));
    }
    FieldText::Buffer buffer;
    const QStringView value = FieldText::of(contact, field, buffer);
    return isNumber(field) ? TextOrder::foldedStartsWith(value, m_key)
                           : TextOrder::foldedContains(value, m_key);
}

bool QuickFilter::accepts(const ContactView &contact) const
{
    if (m_key.empty())
        return true;
    if (m_column)
        return matches(contact, *m_column);
    // The ID first, since most searches are for one.
    if (m_searchesId && matches(contact, ContactField::Id))
        return true;
    return std::any_of(
        std::begin(searchedTexts), std::end(searchedTexts),
        [&](QStringView ContactView::*text) { return TextOrder::foldedContains(contact.*text, m_key); });
}

bool QuickFilter::narrows(const QuickFilter &wider) const
{
    // A longer start is found in fewer places, both inside a text and at a number's start.
    return m_column == wider.m_column && m_key.size() >= wider.m_key.size() &&
           std::u16string_view(m_key).substr(0, wider.m_key.size()) == wider.m_key;
}
