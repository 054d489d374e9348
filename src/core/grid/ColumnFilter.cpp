/*
 * Decides whether a cell's text passes both the list of checked values and the text condition.
 * Each setter also prepares a lookup form, a hash set or a folded text, that the per-row tests
 * read; equality compares only what was set, as those forms follow from it.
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
    return !m_checked || m_checkedSet.find(value) != m_checkedSet.end();
}

void ColumnFilter::setTextCondition(TextMatch match, const QString &text)
{
    m_match = match;
    m_text = text;
    m_foldedText.clear();
    for (QChar c : text)
        m_foldedText.push_back(TextOrder::fold(c.unicode()));
}

bool ColumnFilter::matchesText(QStringView value) const
{
    const qsizetype needle = qsizetype(m_foldedText.size());
    if (needle == 0)
        return true;
    // Needed for both kinds of match, because the loop below reads a full needle's length from
    // each start.
    if (value.size() < needle)
        return false;
    // For a five-character value and a three-character needle, Contains tries starts 0 to 2 and
    // BeginsWith only 0.
    const qsizetype last = m_match == TextMatch::BeginsWith ? 0 : value.size() - needle;
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype i = 0;
        while (i < needle && TextOrder::fold(value[start + i].unicode()) == m_foldedText[size_t(i)])
            ++i;
        if (i == needle)
            return true;
    }
    return false;
}

bool ColumnFilter::accepts(QStringView value) const
{
    return isChecked(value) && matchesText(value);
}

bool ColumnFilter::operator==(const ColumnFilter &other) const
{
    return m_checked == other.m_checked && m_match == other.m_match && m_text == other.m_text;
}
