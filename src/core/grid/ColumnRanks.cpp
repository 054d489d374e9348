#include "core/grid/ColumnRanks.h"

#include "core/grid/TextOrder.h"
#include "core/memory/LargeAllocator.h"
#include "core/model/ContactTable.h"
#include "core/model/RadixSort.h"
#include "core/parallel/ParallelParts.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>

ColumnRanks ColumnRanks::compute(const ContactTable &table, ContactField field)
{
    ColumnRanks result;
    const int rows = table.count();
    result.m_ranks.resize(size_t(rows));
    if (field == ContactField::Id) {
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
    std::vector<quint64, LargeAllocator<quint64>> keyed;
    keyed.reserve(size_t(rows));
    bool anyNull = false;
    for (int row = 0; row < rows; ++row) {
        const std::optional<qint32> value = table.numberAt(row, field);
        if (!value) {
            anyNull = true;
            m_ranks[size_t(row)] = 0;
            continue;
        }
        keyed.push_back(quint64(quint32(*value) ^ 0x80000000u) << 32 | quint32(row));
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
    // Stored texts are read where the table keeps them, without a copy. A looked-up name is asked of the
    // table once per code.
    std::vector<QStringView> derived;
    std::deque<QString> names; // the looked-up names that `derived` points into
    if (ContactFields::isDerived(field)) {
        const ContactField codeField =
            field == ContactField::CallTypeName ? ContactField::CallType : ContactField::CallAlert;
        QHash<qint32, QStringView> nameOfCode;
        derived.resize(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            const std::optional<qint32> code = table.numberAt(row, codeField);
            if (!code)
                continue;
            auto known = nameOfCode.find(*code);
            if (known == nameOfCode.end())
                known = nameOfCode.insert(*code, names.emplace_back(table.value(row, field).toString()));
            derived[size_t(row)] = *known;
        }
    }
    const auto textOf = [&](int row) {
        return derived.empty() ? table.textAt(row, field) : derived[size_t(row)];
    };

    // Names and cities repeat a lot, so each distinct text is ordered once; m_ranks holds the text's
    // number meanwhile. The texts are numbered through an open-addressing table, twice as large as needed
    // so that probes stay short, whose slots hold a text's number beside its hash: with a million rows the
    // table is far beyond the caches, so a probe reads one slot and touches a text only when the hashes
    // agree.
    //
    // The probes, each a likely cache miss, are what this costs, so the texts are numbered in two halves
    // by the top bit of their hash, each on its own thread with a table of its own; the second half's
    // texts follow the first half's once both are done. The first thread writes the number of every row
    // (`inSecondHalf` where the text is not its own), the second thread into an array of its own, so the
    // two never write to the same cache line.
    constexpr quint32 secondHalf = 0x80000000u;
    constexpr quint32 inSecondHalf = 0xFFFFFFFFu;
    std::array<std::vector<QStringView, LargeAllocator<QStringView>>, ParallelParts::count> distinctOf;
    std::vector<quint32, LargeAllocator<quint32>> secondNumbers(static_cast<size_t>(rows));
    ParallelParts::run(rows >= 50000, [&](int part) {
        struct Slot
        {
            quint32 hash = 0;
            qint32 number = -1;
        };
        auto &distinct = distinctOf[size_t(part)];
        const quint32 partBit = part == 0 ? 0 : secondHalf;
        // Sized for the distinct texts found so far, not for the rows: a column of a few cities keeps a
        // table that stays in the cache, and fresh memory, costly on the machines measured, is not taken
        // for slots that would stay empty.
        std::vector<Slot, LargeAllocator<Slot>> table(1024);
        size_t mask = table.size() - 1;
        const auto place = [&table, &mask](quint32 hash) {
            size_t slot = hash & mask;
            while (table[slot].number >= 0)
                slot = (slot + 1) & mask;
            return slot;
        };
        for (int row = 0; row < rows; ++row) {
            const QStringView text = textOf(row);
            const quint32 hash = quint32(qHash(text));
            if ((hash & secondHalf) != partBit) {
                if (part == 0)
                    m_ranks[size_t(row)] = inSecondHalf;
                continue;
            }
            size_t slot = hash & mask;
            while (table[slot].number >= 0 &&
                   (table[slot].hash != hash || distinct[size_t(table[slot].number)] != text))
                slot = (slot + 1) & mask;
            if (table[slot].number < 0) {
                if ((distinct.size() + 1) * 2 > table.size()) {
                    // Half full: twice the slots, the texts placed again by their kept hashes.
                    std::vector<Slot, LargeAllocator<Slot>> old(table.size() * 2);
                    old.swap(table);
                    mask = table.size() - 1;
                    for (const Slot &kept : old) {
                        if (kept.number >= 0)
                            table[place(kept.hash)] = kept;
                    }
                    slot = place(hash);
                }
                table[slot] = {hash, qint32(distinct.size())};
                distinct.push_back(text);
            }
            (part == 0 ? m_ranks : secondNumbers)[size_t(row)] = quint32(table[slot].number);
        }
    });
    const quint32 firstHalfCount = quint32(distinctOf[0].size());
    std::vector<QStringView, LargeAllocator<QStringView>> &distinct = distinctOf[0];
    distinct.insert(distinct.end(), distinctOf[1].begin(), distinctOf[1].end());

    // The first eight folded characters as two integers settle most comparisons; the rest fall back on
    // TextOrder, which never ties two different texts.
    struct Entry
    {
        quint64 head;
        quint64 next;
        quint32 number;
    };
    std::vector<Entry, LargeAllocator<Entry>> entries(distinct.size());
    for (size_t number = 0; number < distinct.size(); ++number) {
        const QStringView text = distinct[number];
        entries[number] = {TextOrder::prefixKey(text),
                           TextOrder::prefixKey(text.mid(std::min<qsizetype>(4, text.size()))),
                           quint32(number)};
    }
    // A radix sort by the first four characters, then a comparison sort within each run that shares them.
    RadixSort::sortByKey(entries, [](const Entry &entry) { return entry.head; });
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = run + 1;
        while (end != entries.end() && end->head == run->head)
            ++end;
        if (end - run > 1) {
            std::sort(run, end, [&](const Entry &a, const Entry &b) {
                if (a.next != b.next)
                    return a.next < b.next;
                return TextOrder::compare(distinct[a.number], distinct[b.number]) < 0;
            });
        }
        run = end;
    }
    std::vector<quint32, LargeAllocator<quint32>> rankOfNumber(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        rankOfNumber[entries[i].number] = quint32(i);
    for (size_t row = 0; row < m_ranks.size(); ++row) {
        quint32 &rank = m_ranks[row];
        rank = rankOfNumber[rank != inSecondHalf ? rank : secondNumbers[row] + firstHalfCount];
    }
    m_count = quint32(entries.size());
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
