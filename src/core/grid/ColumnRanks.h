#pragma once

#include "core/memory/LargeAllocator.h"
#include "core/model/ContactField.h"

#include <QVariant>
#include <vector>

class ContactTable;

// The order of one column over all contacts of a table, as a rank per row: rows with equal values share a
// rank, and a lower rank sorts first. Numbers without a value rank first, then the numbers ascending; texts
// (looked-up names too) rank in TextOrder. Computing the ranks reads each row once, so sorting and grouping
// 300,000 contacts comes down to array work.
class ColumnRanks
{
public:
    static ColumnRanks compute(const ContactTable &table, ContactField field);
    // The same order for two single values of the field (a QVariant as ContactTable::value gives it).
    static int compareValues(const QVariant &a, const QVariant &b, ContactField field);

    quint32 rankOf(int row) const { return m_ranks[size_t(row)]; }
    // The number of distinct ranks; every rank is below it.
    quint32 count() const { return m_count; }
    const std::vector<quint32, LargeAllocator<quint32>> &ranks() const { return m_ranks; }

private:
    void computeNumbers(const ContactTable &table, ContactField field);
    void computeTexts(const ContactTable &table, ContactField field);

    std::vector<quint32, LargeAllocator<quint32>> m_ranks;
    quint32 m_count = 0;
};
