#include "ColumnRanks.h"

#include "ContactTable.h"
#include "TextOrder.h"

#include <QHash>
#include <algorithm>
#include <numeric>

ColumnRanks ColumnRanks::compute(const ContactTable &table, ContactField field)
{
    ColumnRanks result;
    const int rows = table.count();
    result.m_ranks.resize(size_t(rows));
    if (field == ContactField::intID) {
        // The table keeps its contacts in ID order, and IDs are unique.
        std::iota(result.m_ranks.begin(), result.m_ranks.end(), 0u);
        result.m_count = quint32(rows);
    } else if (ContactFields::isText(field)) {
        result.computeTexts(table, field);
    } else {
        result.computeNumbers(table, field);
    }
    return result;
}

void ColumnRanks::computeNumbers(const ContactTable &table, ContactField field)
{
    const int rows = int(m_ranks.size());
    // Value and row in one integer, the value's sign bit flipped so that the unsigned order is numeric.
    std::vector<quint64> keyed;
    keyed.reserve(size_t(rows));
    bool anyNull = false;
    for (int row = 0; row < rows; ++row) {
        const QVariant value = table.value(row, field);
        if (value.isNull()) {
            anyNull = true;
            m_ranks[size_t(row)] = 0;
            continue;
        }
        keyed.push_back(quint64(quint32(value.toInt()) ^ 0x80000000u) << 32 | quint32(row));
    }
    std::sort(keyed.begin(), keyed.end());
    quint32 rank = anyNull ? 1 : 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && (keyed[i] >> 32) != (keyed[i - 1] >> 32))
            ++rank;
        m_ranks[size_t(quint32(keyed[i]))] = rank;
    }
    m_count = keyed.empty() ? rank : rank + 1;
}

void ColumnRanks::computeTexts(const ContactTable &table, ContactField field)
{
    const int rows = int(m_ranks.size());
    // Names repeat a lot, so each distinct text is ordered once; m_ranks holds the text's number meanwhile.
    QHash<QString, quint32> numbers;
    std::vector<QString> texts;
    for (int row = 0; row < rows; ++row) {
        QString text = table.value(row, field).toString();
        auto found = numbers.constFind(text);
        if (found == numbers.cend()) {
            found = numbers.insert(text, quint32(texts.size()));
            texts.push_back(std::move(text));
        }
        m_ranks[size_t(row)] = *found;
    }
    numbers = {};

    struct Entry
    {
        quint64 prefix;
        quint32 number;
    };
    std::vector<Entry> order(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        order[i] = {TextOrder::prefixKey(texts[i]), quint32(i)};
    std::sort(order.begin(), order.end(), [&texts](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return TextOrder::compare(texts[a.number], texts[b.number]) < 0;
    });
    std::vector<quint32> rankOfNumber(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        rankOfNumber[order[i].number] = quint32(i);
    for (quint32 &rank : m_ranks)
        rank = rankOfNumber[rank];
    m_count = quint32(texts.size());
}

int ColumnRanks::compareValues(const QVariant &a, const QVariant &b, ContactField field)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (ContactFields::isText(field))
        return TextOrder::compare(a.toString(), b.toString());
    const int x = a.toInt();
    const int y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}
