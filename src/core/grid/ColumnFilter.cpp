/*
 * Tests whether a value passes a column's filter: it must be among the checked values and also
 * meet the text condition. Each setter stores its input along with a prepared form, a set or a
 * folded text, which the tests read, so the two must change together.
 */
#include "core/grid/ColumnFilter.h"

#include "core/grid/TextOrder.h"

void ColumnFilter::setCheckedValues(std::optional<QStringList> values)
{
    m_checkedSet.clear();
    m_checked = std::move(values);
    if (m_checked) {
        for (const QString &value : *m_checked)
            m_checkedSet.insert(value);
    }
}

bool ColumnFilter::isChecked(QStringView value) const
{
    // No list lets everything through, whereas an empty list lets nothing through.
    return !m_checked || m_checkedSet.find(value) != m_checkedSet.end();
}

void ColumnFilter::setTextCondition(TextMatch match, const QString &text)
{
    m_match = match;
    m_text = text;
    m_foldedText = TextOrder::folded(text);
}

bool ColumnFilter::matchesText(QStringView value) const
{
    return m_match == TextMatch::BeginsWith ? TextOrder::foldedStartsWith(value, m_foldedText)
                                            : TextOrder::foldedContains(value, m_foldedText);
}

bool ColumnFilter::accepts(QStringView value) const
{
    return isChecked(value) && matchesText(value);
}

bool ColumnFilter::operator==(const ColumnFilter &other) const
{
    return m_checked == other.m_checked && m_match == other.m_match && m_text == other.m_text;
}
