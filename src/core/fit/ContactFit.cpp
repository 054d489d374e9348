/*
 * Decides which rows of a contact table fit a capacity. The constructor sorts the rows into
 * buckets of equal keys; firstClaims gives each bucket to one item, countFrom shares the capacity
 * out among the items, and keptRows turns those numbers into single rows. Counting needs only the
 * buckets, while choosing rows goes back to the table, which must therefore stay alive and
 * unchanged as long as the object is used. The static functions build such an object for one fit
 * and apply its result.
 */
#include "core/fit/ContactFit.h"

#include "core/grid/CountFormat.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

using Kind = FitPriority::Item::Kind;

ContactFit::ContactFit(const ContactTable &table, std::optional<qint32> myId) : m_table(table), m_myId(myId)
{
    const int rows = table.count();
    m_rowBucket.resize(rows);
    // Keyed by group and the by-hand flag; neighbours in ID order mostly share a group, so the last bucket
    // is tried before the hash.
    QHash<qint64, int> index;
    // Keys are never negative, so the first row cannot match this and always gets a bucket.
    qint64 lastKey = -1;
    int lastBucket = -1;
    for (int row = 0; row < rows; ++row) {
        const std::optional<qint32> group = table.numberAt(row, ContactField::Group);
        const bool byHand = table.isByHand(row);
        // Bit 0 is the by-hand flag, bit 1 says that there is a group, and the group's 32 bits sit
        // above them. Group 230 made by hand gives 230 * 4 + 2 + 1 = 923. Bit 1 keeps group 0 (key
        // 2) apart from no group (key 0).
        const qint64 key = (group ? (qint64(quint32(*group)) << 2) | 2 : 0) | (byHand ? 1 : 0);
        if (key != lastKey) {
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                found = index.insert(key, int(m_buckets.size()));
                m_buckets.push_back({group, byHand, 0});
            }
            lastKey = key;
            lastBucket = *found;
        }
        m_rowBucket[row] = lastBucket;
        ++m_buckets[lastBucket].count;
    }
}

// The answer may depend only on what a bucket holds, since it stands for all the bucket's rows. A
// new kind of item that looks at anything else needs that value in the key as well.
bool ContactFit::claims(const FitPriority::Item &item, const Bucket &bucket) const
{
    switch (item.kind) {
    case Kind::Region:
    case Kind::Group:
        return item.groups.passes(bucket.group);
    case Kind::Nearest:
        return m_myId.has_value();
    case Kind::ByHand:
        return bucket.byHand;
    case Kind::Rest:
        break;
    }
    return true;
}

// A bucket goes whole to the earliest item that claims it, so the order of the items matters:
// after a rest item, nothing is left for later ones to claim.
std::vector<int> ContactFit::firstClaims(const FitPriority::Items &items) const
{
    std::vector<int> first(m_buckets.size(), -1);
    for (size_t b = 0; b < m_buckets.size(); ++b) {
        for (int i = 0; i < items.size(); ++i) {
            if (claims(items[i], m_buckets[b])) {
                first[b] = i;
                break;
            }
        }
    }
    return first;
}

ContactFit::Counts ContactFit::countFrom(const std::vector<int> &claims, const FitPriority::Items &items,
                                         int capacity) const
{
    Counts counts;
    counts.total = int(m_rowBucket.size());
    QList<int> claimed(items.size(), 0);
    for (size_t b = 0; b < m_buckets.size(); ++b) {
        if (claims[b] < 0)
            counts.unclaimed += m_buckets[b].count;
        else
            claimed[claims[b]] += m_buckets[b].count;
    }
    // A negative capacity counts as none. With room for 100 and items claiming 60, 70 and 10
    // contacts, they keep 60, 40 and 0 and leave 0, 30 and 10. Unclaimed contacts get no room even
    // when some remains.
    int room = std::max(capacity, 0);
    for (const int members : claimed) {
        const int kept = std::min(room, members);
        room -= kept;
        counts.kept += kept;
        counts.itemKept << kept;
        counts.itemLeft << members - kept;
    }
    return counts;
}

ContactFit::Counts ContactFit::count(const FitPriority::Items &items, int capacity) const
{
    return countFrom(firstClaims(items), items, capacity);
}

std::vector<bool> ContactFit::keptRows(const FitPriority::Items &items, int capacity) const
{
    const std::vector<int> claims = firstClaims(items);
    const Counts counts = countFrom(claims, items, capacity);
    const int rows = int(m_rowBucket.size());
    std::vector<bool> kept(rows, false);
    // Each item's share is fixed already; here it counts down as rows are picked, so the rows
    // marked agree with the totals count() gives.
    QList<int> room = counts.itemKept;
    int nearest = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].kind == Kind::Nearest)
            nearest = i;
    }
    // Every item but nearest takes its contacts in ID order, which is the table's order.
    for (int row = 0; row < rows; ++row) {
        const int item = claims[m_rowBucket[row]];
        if (item >= 0 && item != nearest && room[item] > 0) {
            kept[row] = true;
            --room[item];
        }
    }
    // Without a user's ID the nearest item claims no bucket and its share is 0, so this return
    // also guards the use of *m_myId below.
    if (nearest < 0 || room[nearest] == 0)
        return kept;
    // Nearest walks outwards from the user's ID: two runs of the ID order, merged by distance, the lower
    // ID first on a tie. The contact without an ID (row 0 when present) comes last.
    const bool withoutId = rows > 0 && !m_table.idAt(0);
    const int firstWithId = withoutId ? 1 : 0;
    // The lower bound keeps the walk off a row 0 without an ID, whose distance could not be
    // computed.
    int above = std::max(m_table.findNearest(*m_myId), firstWithId);
    int below = above - 1;
    const auto distance = [this](int row) {
        // Widened to 64 bits first, because the difference of two 32-bit IDs can overflow 32 bits.
        return std::llabs(qint64(*m_table.idAt(row)) - *m_myId);
    };
    const auto take = [&](int row) {
        // Rows that belong to another item or to none are stepped over without using up room.
        if (claims[m_rowBucket[row]] == nearest) {
            kept[row] = true;
            --room[nearest];
        }
    };
    // For user ID 100, room for 3 and the IDs 97, 99, 101 and 104, all claimed by nearest, this
    // takes 99 (the tie goes below), then 101, then 97. Once one run is used up, the other
    // continues alone.
    while (room[nearest] > 0 && (below >= firstWithId || above < rows)) {
        if (above >= rows || (below >= firstWithId && distance(below) <= distance(above)))
            take(below--);
        else
            take(above++);
    }
    if (room[nearest] > 0 && withoutId)
        take(0);
    return kept;
}

ContactIds ContactFit::leftOutIds(const FitPriority::Items &items, int capacity) const
{
    const std::vector<bool> kept = keptRows(items, capacity);
    ContactIds ids;
    ids.reserve(int(kept.size()));
    for (int row = 0; row < int(kept.size()); ++row) {
        if (!kept[row])
            ids << m_table.idAt(row);
    }
    return ids;
}

ContactFit::Counts ContactFit::fitTable(ContactTable &table, const FitPriority::Items &items, int capacity,
                                        std::optional<qint32> myId)
{
    ContactIds leftOut;
    Counts counts;
    {
        // The fit refers to the table, so it ends with this block, before the removal changes the
        // rows. The counts still describe the table as it was.
        const ContactFit fit(table, myId);
        counts = fit.count(items, capacity);
        if (counts.leftOut() == 0)
            return counts;
        leftOut = fit.leftOutIds(items, capacity);
    }
    table.removeIds(leftOut);
    return counts;
}

void ContactFit::copyKept(const ContactTable &table, const FitPriority::Items &items, int capacity,
                          std::optional<qint32> myId, ContactTable &into)
{
    const std::vector<bool> kept = ContactFit(table, myId).keptRows(items, capacity);
    into.open();
    // Paired with resumeListeners() below; a return added in between would leave the listeners
    // suspended.
    into.suspendListeners();
    for (int row = 0; row < int(kept.size()); ++row) {
        // The rows come in ID order, so none is refused.
        if (kept[row])
            (void)into.appendCopyOf(table, row);
    }
    into.resumeListeners();
}

QString ContactFit::summaryText(const Counts &counts, const FitPriority::Items &items,
                                const InterfaceTexts &texts)
{
    const auto number = [&texts](qint64 n) {
        return CountFormat::format(texts.fitCountPattern, n);
    };
    QString text = texts.fitSummaryText.arg(number(counts.kept), number(counts.total));
    if (counts.leftOut() == 0)
        return text;
    QStringList parts;
    // The counts match the items by position, so both must come from the same list in the same
    // order. The parts listed, with the unclaimed ones, add up to the number left out.
    for (int i = 0; i < items.size() && i < counts.itemLeft.size(); ++i) {
        if (counts.itemLeft[i] > 0)
            parts << texts.fitItemLeftText.arg(number(counts.itemLeft[i]),
                                               FitPriority::label(items[i], texts));
    }
    if (counts.unclaimed > 0)
        parts << texts.fitUnclaimedText.arg(number(counts.unclaimed));
    return text + texts.fitLeftOutText.arg(number(counts.leftOut())) + parts.join(QStringLiteral(", "));
}
