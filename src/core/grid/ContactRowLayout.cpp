#include "core/grid/ContactRowLayout.h"

#include "core/parallel/ParallelParts.h"

#include "core/grid/ColumnRanks.h"
#include "core/grid/ContactRowLayoutObserver.h"
#include "core/model/ContactTable.h"
#include "core/parallel/ParallelParts.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {
int compareInts(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Many table rows are placed through one pass over the order rather than a search each.
constexpr qsizetype fewRows = 16;

void sortOnce(std::vector<int> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// What `map` holds for these table rows, where it holds something (not -1), ascending and once each.
std::vector<int> mappedOnce(const std::vector<int> &map, const QList<int> &tableRows)
{
    std::vector<int> values;
    values.reserve(size_t(tableRows.size()));
    for (int row : tableRows) {
        if (row >= 0 && size_t(row) < map.size() && map[size_t(row)] >= 0)
            values.push_back(map[size_t(row)]);
    }
    sortOnce(values);
    return values;
}
} // namespace

ContactRowLayout::ContactRowLayout(const ContactTable &table, ContactRowLayoutObserver &observer)
    : m_table(table), m_observer(observer), m_detached(table.listenersSuspended())
{
    if (!m_detached)
        m_contactCount = m_table.count();
}

// --- structure ---

int ContactRowLayout::rowCount() const
{
    if (m_groupField)
        return m_groupedRows;
    return m_identity ? m_contactCount : int(m_rows.size());
}

int ContactRowLayout::contactCount() const
{
    // Filtered, the order holds exactly the contacts that show.
    return m_rowFilter ? int(m_rows.size()) : m_contactCount;
}

std::pair<int, int> ContactRowLayout::groupAt(int row) const
{
    if (!m_groupField || row < 0 || row >= m_groupedRows)
        return {-1, -1};
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), row,
                                        [](int wanted, const Group &group) { return wanted < group.start; });
    const int group = int(after - m_groups.begin()) - 1;
    return {group, row - m_groups[size_t(group)].start};
}

std::span<qint32> ContactRowLayout::contactsOf(const Group &group)
{
    return {m_rows.data() + group.first, size_t(group.size)};
}

std::span<const qint32> ContactRowLayout::contactsOf(const Group &group) const
{
    return {m_rows.data() + group.first, size_t(group.size)};
}

const ContactRowLayout::Group *ContactRowLayout::groupRowAt(int row) const
{
    const auto [group, offset] = groupAt(row);
    return group >= 0 && offset == 0 ? &m_groups[size_t(group)] : nullptr;
}

const QVariant &ContactRowLayout::groupValue(const Group &group) const
{
    if (!group.value)
        group.value = groupValueOf(m_rows[size_t(group.first)]);
    return *group.value;
}

int ContactRowLayout::groupRowOf(int row) const
{
    const int group = groupAt(row).first;
    return group < 0 ? -1 : m_groups[size_t(group)].start;
}

int ContactRowLayout::tableRowAt(int row) const
{
    if (row < 0)
        return -1;
    if (m_groupField) {
        const auto [group, offset] = groupAt(row);
        return group >= 0 && offset > 0 ? contactsOf(m_groups[size_t(group)])[size_t(offset - 1)] : -1;
    }
    if (m_identity)
        return row < m_contactCount ? row : -1;
    return row < int(m_rows.size()) ? m_rows[size_t(row)] : -1;
}

int ContactRowLayout::displayRow(const Place &place) const
{
    if (place.row < 0)
        return -1;
    if (place.group < 0)
        return place.row;
    const Group &group = m_groups[size_t(place.group)];
    return group.open ? group.start + 1 + place.row : -1;
}

int ContactRowLayout::displayRowOf(int tableRow) const
{
    if (tableRow < 0 || tableRow >= m_contactCount)
        return -1;
    return displayRow(placeOf(tableRow));
}

ContactRowLayout::Place ContactRowLayout::placeOf(int tableRow) const
{
    if (!m_groupField) {
        if (m_identity)
            return {-1, tableRow};
        const auto found = std::find(m_rows.begin(), m_rows.end(), tableRow);
        return {-1, found == m_rows.end() ? -1 : int(found - m_rows.begin())};
    }
    // The row's group by its value.
    if (const int group = findGroup(groupValueOf(tableRow)).first; group >= 0) {
        const std::span<const qint32> rows = contactsOf(m_groups[size_t(group)]);
        if (const auto found = std::find(rows.begin(), rows.end(), tableRow); found != rows.end())
            return {group, int(found - rows.begin())};
    }
    return locate(tableRow);
}

ContactRowLayout::Place ContactRowLayout::locate(int tableRow) const
{
    if (!m_groupField)
        return placeOf(tableRow);
    const auto found = std::find(m_rows.begin(), m_rows.end(), tableRow);
    if (found == m_rows.end())
        return {};
    const int at = int(found - m_rows.begin());
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), at,
                                        [](int wanted, const Group &group) { return wanted < group.first; });
    const int group = int(after - m_groups.begin()) - 1;
    return {group, at - m_groups[size_t(group)].first};
}

void ContactRowLayout::layoutGroups(int from)
{
    from = std::max(from, 0);
    int first = 0;
    int start = 0;
    if (from > 0) {
        const Group &before = m_groups[size_t(from - 1)];
        first = before.first + before.size;
        start = before.start + before.shownRows();
    }
    for (size_t i = size_t(from); i < m_groups.size(); ++i) {
        Group &group = m_groups[i];
        group.first = first;
        group.start = start;
        first += group.size;
        start += group.shownRows();
    }
    m_groupedRows = start;
}

std::vector<int> ContactRowLayout::displayRowsOf(const QList<int> &tableRows) const
{
    if (isIdentity() || tableRows.size() <= fewRows) {
        std::vector<int> rows;
        for (int row : tableRows) {
            if (const int shown = displayRowOf(row); shown >= 0)
                rows.push_back(shown);
        }
        sortOnce(rows);
        return rows;
    }
    std::vector<int> rowOf(size_t(m_contactCount), -1);
    if (m_groupField) {
        for (const Group &group : m_groups) {
            if (group.open) {
                const std::span<const qint32> contacts = contactsOf(group);
                for (size_t i = 0; i < contacts.size(); ++i)
                    rowOf[size_t(contacts[i])] = group.start + 1 + int(i);
            }
        }
    } else {
        for (size_t i = 0; i < m_rows.size(); ++i)
            rowOf[size_t(m_rows[i])] = int(i);
    }
    return mappedOnce(rowOf, tableRows);
}

// --- open and closed groups ---

void ContactRowLayout::setGroupOpen(int row, bool open)
{
    const auto [group, offset] = groupAt(row);
    if (group >= 0 && offset == 0)
        setGroupOpenAt(group, open);
}

void ContactRowLayout::setGroupOpenAt(int index, bool open)
{
    Group &group = m_groups[size_t(index)];
    if (group.open == open)
        return;
    if (group.size == 0) {
        group.open = open;
        return;
    }
    const int first = group.start + 1;
    const int last = group.start + group.size;
    if (open)
        m_observer.aboutToInsertRows(first, last);
    else
        m_observer.aboutToRemoveRows(first, last);
    group.open = open;
    layoutGroups(index + 1);
    if (open)
        m_observer.insertedRows();
    else
        m_observer.removedRows();
    reportGroupChanged(index);
}

std::vector<ContactRowLayout::Anchor> ContactRowLayout::anchorsAt(const std::vector<int> &rows) const
{
    std::vector<Anchor> anchors;
    anchors.reserve(rows.size());
    for (int row : rows) {
        if (const Group *group = groupRowAt(row))
            anchors.push_back({group->size > 0 ? contactsOf(*group).front() : -1, true});
        else
            anchors.push_back({tableRowAt(row), false});
    }
    return anchors;
}

std::vector<int> ContactRowLayout::rowsOf(const std::vector<Anchor> &anchors) const
{
    // The display row of each table row, and the group row of its group, filled only when needed.
    RowList rowOf;
    RowList groupRowOf;
    const auto fill = [this, &rowOf, &groupRowOf] {
        rowOf.assign(size_t(m_contactCount), -1);
        if (!m_groupField) {
            for (size_t i = 0; i < m_rows.size(); ++i)
                rowOf[size_t(m_rows[i])] = int(i);
            return;
        }
        groupRowOf.assign(size_t(m_contactCount), -1);
        for (const Group &group : m_groups) {
            const std::span<const qint32> contacts = contactsOf(group);
            for (size_t i = 0; i < contacts.size(); ++i) {
                rowOf[size_t(contacts[i])] = group.open ? group.start + 1 + int(i) : -1;
                groupRowOf[size_t(contacts[i])] = group.start;
            }
        }
    };
    std::vector<int> rows;
    rows.reserve(anchors.size());
    for (const Anchor &anchor : anchors) {
        if (anchor.tableRow < 0 || anchor.tableRow >= m_contactCount || (anchor.groupRow && !m_groupField)) {
            rows.push_back(-1);
        } else if (isIdentity()) {
            rows.push_back(anchor.tableRow);
        } else {
            if (rowOf.empty())
                fill();
            rows.push_back((anchor.groupRow ? groupRowOf : rowOf)[size_t(anchor.tableRow)]);
        }
    }
    return rows;
}

template <typename Change>
void ContactRowLayout::changeGroups(Change change)
{
    m_observer.aboutToChangeLayout();
    change();
    layoutGroups(0);
    m_observer.changedLayout();
}

void ContactRowLayout::setAllGroupsOpen(bool open)
{
    if (!m_groupField || m_detached)
        return;
    const bool change = std::any_of(m_groups.begin(), m_groups.end(),
                                    [open](const Group &group) { return group.open != open; });
    if (!change)
        return;
    changeGroups([this, open] {
        for (Group &group : m_groups)
            group.open = open;
    });
}

std::vector<int> ContactRowLayout::closedGroupsOf(const QList<int> &tableRows) const
{
    if (tableRows.size() <= fewRows) {
        std::vector<int> closed;
        for (int row : tableRows) {
            if (row < 0 || row >= m_contactCount)
                continue;
            const int group = placeOf(row).group;
            if (group >= 0 && !m_groups[size_t(group)].open)
                closed.push_back(group);
        }
        sortOnce(closed);
        return closed;
    }
    std::vector<int> groupOfRow(size_t(m_contactCount), -1);
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (!m_groups[i].open) {
            for (qint32 row : contactsOf(m_groups[i]))
                groupOfRow[size_t(row)] = int(i);
        }
    }
    return mappedOnce(groupOfRow, tableRows);
}

void ContactRowLayout::openGroupsOf(const QList<int> &tableRows)
{
    if (!m_groupField || m_detached || tableRows.isEmpty())
        return;
    const std::vector<int> closed = closedGroupsOf(tableRows);
    if (closed.size() == 1) {
        setGroupOpenAt(closed.front(), true);
    } else if (!closed.empty()) {
        changeGroups([this, &closed] {
            for (int group : closed)
                m_groups[size_t(group)].open = true;
        });
    }
}

std::vector<QVariant> ContactRowLayout::openGroupValues() const
{
    std::vector<QVariant> values;
    for (const Group &group : m_groups) {
        if (group.open)
            values.push_back(groupValue(group));
    }
    return values;
}

// --- order ---

QVariant ContactRowLayout::groupValueOf(int tableRow) const
{
    return m_table.value(tableRow, *m_groupField);
}

int ContactRowLayout::compareRows(int a, int b) const
{
    int result = 0;
    if (m_sortField) {
        const ContactField field = *m_sortField;
        result = field == ContactField::Id
                     ? compareInts(a, b)
                     : ColumnRanks::compareValues(m_table.value(a, field), m_table.value(b, field), field);
        if (m_sortOrder == Qt::DescendingOrder)
            result = -result;
    }
    return result != 0 ? result : compareInts(a, b);
}

bool ContactRowLayout::groupsDescending() const
{
    return m_groupField && m_sortField == m_groupField && m_sortOrder == Qt::DescendingOrder;
}

int ContactRowLayout::compareGroupValues(const QVariant &a, const QVariant &b) const
{
    const int result = ColumnRanks::compareValues(a, b, *m_groupField);
    return groupsDescending() ? -result : result;
}

int ContactRowLayout::insertionPoint(std::span<const qint32> rows, int tableRow) const
{
    // The rows never hold tableRow itself, and compareRows never ties two different rows.
    const auto found = std::partition_point(rows.begin(), rows.end(),
                                            [&](qint32 row) { return compareRows(row, tableRow) < 0; });
    return int(found - rows.begin());
}

std::pair<int, int> ContactRowLayout::findGroup(const QVariant &value, int skip) const
{
    int low = 0;
    int high = int(m_groups.size());
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (middle == skip) {
            if (middle + 1 < high)
                ++middle;
            else if (middle > low)
                --middle;
            else
                break;
        }
        const int order = compareGroupValues(groupValue(m_groups[size_t(middle)]), value);
        if (order == 0)
            return {middle, middle};
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return {-1, low};
}

ContactRowLayout::RowList ContactRowLayout::sortedRows(bool *identity) const
{
    const int rows = m_contactCount;
    *identity = !m_sortField || (*m_sortField == ContactField::Id && m_sortOrder == Qt::AscendingOrder);
    if (*identity)
        return {};
    RowList order(size_t(rows), 0);
    if (*m_sortField == ContactField::Id) {
        std::iota(order.rbegin(), order.rend(), 0);
        return order;
    }
    // A counting sort by rank keeps equal values in ID order in both directions.
    const ColumnRanks ranks = ColumnRanks::compute(m_table, *m_sortField);
    const quint32 buckets = ranks.count();
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto bucketOf = [&](int row) {
        const quint32 rank = ranks.rankOf(row);
        return descending ? buckets - 1 - rank : rank;
    };
    RowList start(size_t(buckets) + 1, 0);
    for (int row = 0; row < rows; ++row)
        ++start[bucketOf(row) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (int row = 0; row < rows; ++row)
        order[size_t(start[bucketOf(row)]++)] = row;
    return order;
}

void ContactRowLayout::clearRows()
{
    m_rows = {};
    m_groups = {};
    m_groupedRows = 0;
}

bool ContactRowLayout::passesFilter(int tableRow) const
{
    return !m_rowFilter || m_rowFilter(m_table.view(tableRow));
}

ContactRowLayout::Flags ContactRowLayout::passingFlags(const Flags *candidates) const
{
    const size_t total = size_t(m_contactCount);
    Flags passing(total, 0);
    if (total == 0)
        return passing;
    const auto test = [&](size_t row) {
        return (!candidates || (*candidates)[row]) && passesFilter(int(row)) ? 1 : 0;
    };
    // The first row on this thread puts the table in order, so the halves only read it.
    passing[0] = quint8(test(0));
    const size_t half = total / 2;
    ParallelParts::run(total >= 50000, [&](int part) {
        const size_t from = part == 0 ? 1 : half;
        const size_t to = part == 0 ? half : total;
        for (size_t row = from; row < to; ++row)
            passing[row] = quint8(test(row));
    });
    return passing;
}

ContactRowLayout::RowList ContactRowLayout::filteredRows(const RowList *order) const
{
    // Tested in the table's order, where the rows lie one after the other in memory, then taken in the
    // display order.
    const Flags passing = passingFlags(nullptr);
    RowList rows;
    if (!order) {
        for (size_t row = 0; row < passing.size(); ++row) {
            if (passing[row])
                rows.push_back(qint32(row));
        }
        return rows;
    }
    for (qint32 row : *order) {
        if (passing[size_t(row)])
            rows.push_back(row);
    }
    return rows;
}

void ContactRowLayout::rebuild(std::optional<RowList> sorted, const std::vector<QVariant> &openValues)
{
    clearRows();
    m_contactCount = m_table.count();
    bool identity = !sorted;
    // The filter changes far more often than the order (a keystroke in a filter box), so while filtered
    // the order of all rows is kept for the next filter, and for the whole list once the filter goes.
    if (sorted) {
        keepOrder(std::move(*sorted), false);
    } else if (!m_keptOrder) {
        RowList all = sortedRows(&identity);
        keepOrder(std::move(all), identity);
    }
    identity = m_keptIdentity;
    RowList order;
    if (m_rowFilter) {
        order = filteredRows(identity ? nullptr : &m_keptOrder->rows);
        identity = false;
    } else if (m_groupField) {
        // Grouped, the order stays for the filters to come: widening back to the whole list never sorts.
        order = m_keptOrder->rows;
    } else {
        order = std::move(m_keptOrder->rows);
        forgetOrder();
    }
    if (!m_groupField) {
        m_identity = identity;
        m_rows = std::move(order);
        return;
    }
    m_identity = true;
    if (identity) {
        order.resize(size_t(m_contactCount));
        std::iota(order.begin(), order.end(), 0);
    }
    // While filtered, the grouping column's ranks are kept beside the order, for the next filter.
    std::optional<ColumnRanks> computed;
    if (m_keptOrder && m_keptOrder->groupField != m_groupField) {
        m_keptOrder->groupRanks = ColumnRanks::compute(m_table, *m_groupField);
        m_keptOrder->groupField = m_groupField;
    } else if (!m_keptOrder) {
        computed = ColumnRanks::compute(m_table, *m_groupField);
    }
    const ColumnRanks &ranks = m_keptOrder ? *m_keptOrder->groupRanks : *computed;
    // Sorted by the grouping column itself, equal values already stand together in the order groups want.
    if (m_sortField != m_groupField) {
        RowList start(size_t(ranks.count()) + 1, 0);
        for (qint32 row : order)
            ++start[ranks.rankOf(row) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        RowList grouped(order.size());
        for (qint32 row : order)
            grouped[size_t(start[ranks.rankOf(row)]++)] = row;
        order = std::move(grouped);
    }
    m_rows = std::move(order);
    size_t groups = 0;
    for (size_t i = 0; i < m_rows.size(); ++i)
        groups += i == 0 || ranks.rankOf(m_rows[i]) != ranks.rankOf(m_rows[i - 1]) ? 1 : 0;
    m_groups.reserve(groups);
    for (size_t first = 0; first < m_rows.size();) {
        size_t end = first + 1;
        const quint32 rank = ranks.rankOf(m_rows[first]);
        while (end < m_rows.size() && ranks.rankOf(m_rows[end]) == rank)
            ++end;
        Group &group = m_groups.emplace_back();
        group.first = qint32(first);
        group.size = qint32(end - first);
        group.count = group.size;
        first = end;
    }
    // Unfiltered, only the order stays: the ranks cost as much again, and a filter computes them once.
    if (!m_rowFilter && m_keptOrder) {
        m_keptOrder->groupRanks.reset();
        m_keptOrder->groupField.reset();
    }
    for (const QVariant &value : openValues) {
        if (const int group = findGroup(value).first; group >= 0)
            m_groups[size_t(group)].open = true;
    }
    if (m_rowsToKeepInSight) {
        for (int group : closedGroupsOf(m_rowsToKeepInSight()))
            m_groups[size_t(group)].open = true;
    }
    layoutGroups(0);
}

void ContactRowLayout::sortBy(std::optional<ContactField> field, Qt::SortOrder order)
{
    if (field == m_sortField && (!field || order == m_sortOrder))
        return;
    if (m_detached) {
        m_sortField = field;
        m_sortOrder = order;
        return;
    }
    m_observer.aboutToChangeLayout();
    const bool wereDescending = groupsDescending();
    m_sortField = field;
    m_sortOrder = order;
    bool identity = true;
    RowList sorted = sortedRows(&identity);
    forgetOrder();
    if (m_rowFilter || m_groupField)
        keepOrder(RowList(sorted), identity);
    if (!m_groupField) {
        if (m_rowFilter) {
            sorted = filteredRows(identity ? nullptr : &sorted);
            identity = false;
        }
        m_identity = identity;
        m_rows = std::move(sorted);
    } else {
        // A sort never moves a contact to another group: the sorted rows are dealt out to their groups,
        // which keeps each group's rows in the new order, and rows the filter holds back stay out. Groups
        // are in the order of their values, so a change of direction turns them round.
        const bool turn = groupsDescending() != wereDescending;
        const int groups = int(m_groups.size());
        RowList groupOf(size_t(m_contactCount), -1);
        for (int i = 0; i < groups; ++i) {
            for (qint32 row : contactsOf(m_groups[size_t(i)]))
                groupOf[size_t(row)] = turn ? groups - 1 - i : i;
        }
        if (turn)
            std::reverse(m_groups.begin(), m_groups.end());
        layoutGroups(0);
        RowList next(static_cast<size_t>(groups));
        for (int i = 0; i < groups; ++i)
            next[size_t(i)] = m_groups[size_t(i)].first;
        const auto deal = [&](qint32 row) {
            if (const qint32 group = groupOf[size_t(row)]; group >= 0)
                m_rows[size_t(next[size_t(group)]++)] = row;
        };
        if (identity) {
            for (int row = 0; row < m_contactCount; ++row)
                deal(row);
        } else {
            for (qint32 row : sorted)
                deal(row);
        }
    }
    m_observer.changedLayout();
}

void ContactRowLayout::groupBy(std::optional<ContactField> field)
{
    if (field == m_groupField)
        return;
    if (m_detached) {
        m_groupField = field;
        m_openValues.clear();
        return;
    }
    m_observer.aboutToReset();
    // The display order under the current sort is often at hand already, which spares sorting again.
    std::optional<RowList> sorted;
    if ((!m_groupField && !m_identity) || (m_groupField && m_sortField == m_groupField))
        sorted = std::move(m_rows);
    m_groupField = field;
    rebuild(std::move(sorted));
    m_observer.finishedReset();
}

void ContactRowLayout::setRowFilter(std::function<bool(const ContactView &)> accepts)
{
    m_wider.clear();
    if (m_detached) {
        m_rowFilter = std::move(accepts);
        return;
    }
    m_observer.aboutToReset();
    const std::vector<QVariant> openValues = openGroupValues();
    // Flat and not filtered, the rows are all rows in the current order already.
    if (!m_rowFilter && !m_groupField && !m_keptOrder)
        keepOrder(std::exchange(m_rows, {}), m_identity);
    m_rowFilter = std::move(accepts);
    rebuild(std::nullopt, openValues);
    m_observer.finishedReset();
}

void ContactRowLayout::keepOrder(RowList rows, bool identity)
{
    m_keptOrder.emplace();
    m_keptOrder->rows = std::move(rows);
    m_keptIdentity = identity;
}

void ContactRowLayout::forgetOrder()
{
    m_keptOrder.reset();
    m_wider.clear();
}

void ContactRowLayout::narrowRowFilter(std::function<bool(const ContactView &)> accepts)
{
    // Grouped, the rows are all there to narrow even without a filter; flat, a first filter is as quick in
    // the table's order, and keeps the order for the filters after it.
    if (m_detached) {
        setRowFilter(std::move(accepts));
        return;
    }
    if (!m_rowFilter && !m_groupField) {
        WiderRows wider{{}, m_rows, {}, m_identity};
        setRowFilter(std::move(accepts));
        m_wider.push_back(std::move(wider));
        return;
    }
    m_observer.aboutToReset();
    // The rows before are taken aside whole rather than copied: grouped by a name, the groups are many.
    WiderRows wider{std::exchange(m_rowFilter, std::move(accepts)), {}, {}, m_identity};
    // Only the rows that show are tested, in the table's order, where they lie one after the other in memory.
    Flags shown(size_t(m_contactCount), 0);
    for (qint32 row : m_rows)
        shown[size_t(row)] = 1;
    const Flags passing = passingFlags(&shown);
    if (!m_groupField) {
        RowList kept;
        std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(kept),
                     [&passing](qint32 row) { return passing[size_t(row)] != 0; });
        wider.rows = std::exchange(m_rows, std::move(kept));
    } else {
        // A group keeps its place, value and state as long as one of its contacts still shows.
        RowList kept;
        std::vector<Group> groups;
        for (const Group &group : m_groups) {
            const size_t first = kept.size();
            for (qint32 row : contactsOf(group)) {
                if (passing[size_t(row)])
                    kept.push_back(row);
            }
            if (kept.size() == first)
                continue;
            Group &left = groups.emplace_back(group);
            left.first = qint32(first);
            left.size = qint32(kept.size() - first);
            left.count = left.size;
        }
        wider.rows = std::exchange(m_rows, std::move(kept));
        wider.groups = std::exchange(m_groups, std::move(groups));
        if (m_rowsToKeepInSight) {
            for (int group : closedGroupsOf(m_rowsToKeepInSight()))
                m_groups[size_t(group)].open = true;
        }
        layoutGroups(0);
    }
    m_wider.push_back(std::move(wider));
    m_observer.finishedReset();
}

bool ContactRowLayout::widenRowFilter(int levels)
{
    if (levels <= 0 || levels > narrowedLevels() || m_detached)
        return false;
    m_observer.aboutToReset();
    const size_t kept = m_wider.size() - size_t(levels);
    WiderRows wider = std::move(m_wider[kept]);
    m_wider.resize(kept);
    if (m_groupField)
        carryOpenGroups(wider.groups, wider.rows);
    m_rowFilter = std::move(wider.filter);
    m_rows = std::move(wider.rows);
    m_groups = std::move(wider.groups);
    m_identity = wider.identity;
    // Flat and unfiltered, the rows are the order itself, as a rebuild leaves them.
    if (!m_rowFilter && !m_groupField)
        m_keptOrder.reset();
    if (m_groupField) {
        if (m_rowsToKeepInSight) {
            for (int group : closedGroupsOf(m_rowsToKeepInSight()))
                m_groups[size_t(group)].open = true;
        }
        layoutGroups(0);
    }
    m_observer.finishedReset();
    return true;
}

void ContactRowLayout::carryOpenGroups(std::vector<Group> &groups, const RowList &rows) const
{
    // The current groups are some of those, so a group is open there when one of its contacts is in an open
    // group here.
    Flags inOpenGroup;
    for (const Group &group : m_groups) {
        if (!group.open)
            continue;
        if (inOpenGroup.empty())
            inOpenGroup.assign(size_t(m_contactCount), 0);
        for (qint32 row : contactsOf(group))
            inOpenGroup[size_t(row)] = 1;
    }
    for (Group &group : groups) {
        group.open = false;
        if (inOpenGroup.empty())
            continue;
        const auto first = rows.begin() + group.first;
        group.open = std::any_of(first, first + group.size,
                                 [&inOpenGroup](qint32 row) { return inOpenGroup[size_t(row)] != 0; });
    }
}

// --- following the table ---

void ContactRowLayout::shiftRows(int from, int delta)
{
    for (qint32 &row : m_rows) {
        if (row >= from)
            row += delta;
    }
}

void ContactRowLayout::reportRowChanged(int row)
{
    if (row >= 0)
        m_observer.changedRows(row, row);
}

void ContactRowLayout::reportGroupChanged(int index)
{
    Group &group = m_groups[size_t(index)];
    group.count = group.size;
    m_observer.changedGroupRow(group.start);
}

void ContactRowLayout::placeNewRow(int tableRow)
{
    if (!passesFilter(tableRow))
        return;
    if (!m_groupField) {
        const int row = insertionPoint(m_rows, tableRow);
        m_observer.aboutToInsertRows(row, row);
        m_rows.insert(m_rows.begin() + row, tableRow);
        m_observer.insertedRows();
        return;
    }
    const QVariant value = groupValueOf(tableRow);
    const auto [found, position] = findGroup(value);
    if (found >= 0) {
        Group &group = m_groups[size_t(found)];
        const int row = insertionPoint(contactsOf(group), tableRow);
        const int shown = group.start + 1 + row;
        if (group.open)
            m_observer.aboutToInsertRows(shown, shown);
        m_rows.insert(m_rows.begin() + group.first + row, tableRow);
        ++group.size;
        layoutGroups(found + 1);
        if (group.open)
            m_observer.insertedRows();
        reportGroupChanged(found);
        return;
    }
    // A new group, closed like every group at first.
    insertGroup(position, value, false, tableRow);
}

void ContactRowLayout::insertGroup(int position, const QVariant &value, bool open, int tableRow)
{
    const bool last = position == int(m_groups.size());
    const int at = last ? m_groupedRows : m_groups[size_t(position)].start;
    m_observer.aboutToInsertRows(at, at);
    Group created;
    created.value = value;
    created.first = last ? qint32(m_rows.size()) : m_groups[size_t(position)].first;
    created.open = open;
    if (tableRow >= 0) {
        m_rows.insert(m_rows.begin() + created.first, tableRow);
        created.size = 1;
        created.count = 1;
    }
    m_groups.insert(m_groups.begin() + position, std::move(created));
    layoutGroups(position);
    m_observer.insertedRows();
}

bool ContactRowLayout::announceRemoval(const Place &place)
{
    if (place.group < 0) {
        m_observer.aboutToRemoveRows(place.row, place.row);
        return true;
    }
    const Group &group = m_groups[size_t(place.group)];
    if (group.size == 1) {
        // The group goes with its last contact.
        m_observer.aboutToRemoveRows(group.start, group.start + group.shownRows() - 1);
        return true;
    }
    if (!group.open)
        return false;
    const int shown = group.start + 1 + place.row;
    m_observer.aboutToRemoveRows(shown, shown);
    return true;
}

bool ContactRowLayout::eraseAt(const Place &place)
{
    if (place.group < 0) {
        if (!m_identity)
            m_rows.erase(m_rows.begin() + place.row);
        return true;
    }
    Group &group = m_groups[size_t(place.group)];
    m_rows.erase(m_rows.begin() + group.first + place.row);
    if (group.size > 1) {
        --group.size;
        layoutGroups(place.group + 1);
        return true;
    }
    m_groups.erase(m_groups.begin() + place.group);
    layoutGroups(place.group);
    return false;
}

ContactRowLayout::RowChange ContactRowLayout::beginInsert(int tableRow)
{
    forgetOrder();
    // In ID order the new row's place is known before it arrives; any other order needs its values.
    RowChange insert;
    if (isIdentity()) {
        insert.place.row = tableRow;
        insert.announced = true;
        m_observer.aboutToInsertRows(tableRow, tableRow);
    }
    return insert;
}

void ContactRowLayout::endInsert(const RowChange &insert, int tableRow)
{
    if (insert.announced) {
        ++m_contactCount;
        m_observer.insertedRows();
        return;
    }
    // The rows after it moved down in the table before the view learns of the new one.
    shiftRows(tableRow, 1);
    ++m_contactCount;
    placeNewRow(tableRow);
}

ContactRowLayout::RowChange ContactRowLayout::beginRemove(int tableRow)
{
    forgetOrder();
    RowChange removal;
    removal.place = placeOf(tableRow);
    removal.announced = removal.place.row >= 0 && announceRemoval(removal.place);
    return removal;
}

void ContactRowLayout::endRemove(const RowChange &removal, int tableRow)
{
    // A row the filter holds back is in no order, but the rows after it move up all the same.
    const Place &place = removal.place;
    const bool groupStays = place.row < 0 || eraseAt(place);
    shiftRows(tableRow + 1, -1);
    --m_contactCount;
    if (removal.announced)
        m_observer.removedRows();
    if (place.row >= 0 && place.group >= 0 && groupStays)
        reportGroupChanged(place.group);
}

void ContactRowLayout::changeRow(int tableRow)
{
    forgetOrder();
    const Place place = locate(tableRow);
    if (place.group >= 0) {
        // The group's value comes from another contact before anything can ask for it: read from this one,
        // it would already be the new value.
        const Group &group = m_groups[size_t(place.group)];
        if (!group.value && group.size > 1)
            group.value = groupValueOf(contactsOf(group)[place.row == 0 ? 1 : 0]);
    }
    if (m_rowFilter) {
        const bool passes = passesFilter(tableRow);
        if (place.row < 0 && passes)
            placeNewRow(tableRow);
        else if (place.row >= 0 && !passes)
            hideRow(place);
        if (place.row < 0 || !passes)
            return;
    }
    if (place.row < 0)
        return;
    if (isIdentity()) {
        reportRowChanged(place.row);
        return;
    }
    if (place.group >= 0 && !staysInGroup(place, tableRow)) {
        moveToOtherGroup(place, tableRow);
        return;
    }
    moveWithinOrder(place, tableRow);
}

bool ContactRowLayout::staysInGroup(const Place &place, int tableRow)
{
    const Group &group = m_groups[size_t(place.group)];
    const QVariant value = groupValueOf(tableRow);
    if (group.value)
        return compareGroupValues(value, *group.value) == 0;
    // The group's only contact changed before the group's value was ever asked for, so that value is gone.
    // Where the new value still sorts between the neighbouring groups, a group of it would stand right here:
    // the group keeps its contact under the new value.
    const bool afterPrevious =
        place.group == 0 || compareGroupValues(groupValue(m_groups[size_t(place.group - 1)]), value) < 0;
    const bool beforeNext = size_t(place.group) + 1 == m_groups.size() ||
                            compareGroupValues(value, groupValue(m_groups[size_t(place.group + 1)])) < 0;
    if (!afterPrevious || !beforeNext)
        return false;
    group.value = value;
    reportGroupChanged(place.group);
    return true;
}

void ContactRowLayout::moveWithinOrder(const Place &place, int tableRow)
{
    // Same group (or flat): the row moves when its new value no longer fits between its neighbours. At most
    // one side can fail, since the neighbours are in order.
    const Group *group = place.group >= 0 ? &m_groups[size_t(place.group)] : nullptr;
    const int offset = group ? group->first : 0;
    const std::span<qint32> rows = group ? contactsOf(*group) : std::span<qint32>(m_rows);
    const int current = place.row;
    const bool fitsBefore = current == 0 || compareRows(rows[size_t(current - 1)], tableRow) < 0;
    const bool fitsAfter =
        current + 1 == int(rows.size()) || compareRows(tableRow, rows[size_t(current + 1)]) < 0;
    const bool shown = !group || group->open;
    const int base = group ? group->start + 1 : 0;
    if (fitsBefore && fitsAfter) {
        if (shown)
            reportRowChanged(base + current);
        return;
    }
    // The target is counted among the rows without the moving one.
    const int target = !fitsBefore ? insertionPoint(rows.first(size_t(current)), tableRow)
                                   : current + insertionPoint(rows.subspan(size_t(current) + 1), tableRow);
    if (shown)
        m_observer.aboutToMoveRow(base + current, base + (target > current ? target + 1 : target));
    const auto at = m_rows.begin() + offset;
    if (target > current)
        std::rotate(at + current, at + current + 1, at + target + 1);
    else
        std::rotate(at + target, at + current, at + current + 1);
    if (shown) {
        m_observer.movedRow();
        reportRowChanged(base + target);
    }
}

void ContactRowLayout::hideRow(const Place &place)
{
    const bool shown = announceRemoval(place);
    const bool groupStays = eraseAt(place);
    if (shown)
        m_observer.removedRows();
    if (place.group >= 0 && groupStays)
        reportGroupChanged(place.group);
}

void ContactRowLayout::moveToOtherGroup(const Place &place, int tableRow)
{
    int source = place.group;
    // A contact in sight stays in sight: its new group opens for it.
    const bool shown = m_groups[size_t(source)].open;
    const QVariant value = groupValueOf(tableRow);
    // Plain variables, not a structured binding: the lambda below captures the group (clang 14 refuses that).
    // A source whose value is unknown is not asked for it: its first contact already has the new value.
    const std::pair<int, int> found = findGroup(value, m_groups[size_t(source)].value ? -1 : source);
    int target = found.first;
    const int position = found.second;
    if (target < 0) {
        insertGroup(position, value, shown);
        if (position <= source)
            ++source;
        target = position;
    } else if (shown) {
        setGroupOpenAt(target, true);
    }

    const int row = insertionPoint(contactsOf(m_groups[size_t(target)]), tableRow);
    const auto move = [&] {
        // From the source's place to the target's, the rows between shifting by one.
        const int from = m_groups[size_t(source)].first + place.row;
        const int to = m_groups[size_t(target)].first + row;
        const auto rows = m_rows.begin();
        if (to > from)
            std::rotate(rows + from, rows + from + 1, rows + to);
        else
            std::rotate(rows + to, rows + from, rows + from + 1);
        --m_groups[size_t(source)].size;
        ++m_groups[size_t(target)].size;
        layoutGroups(std::min(source, target));
    };
    if (shown) {
        // Different groups, so the destination never touches the moving row.
        m_observer.aboutToMoveRow(m_groups[size_t(source)].start + 1 + place.row,
                                  m_groups[size_t(target)].start + 1 + row);
        move();
        m_observer.movedRow();
    } else if (m_groups[size_t(target)].open) {
        const int at = m_groups[size_t(target)].start + 1 + row;
        m_observer.aboutToInsertRows(at, at);
        move();
        m_observer.insertedRows();
    } else {
        move();
    }

    if (m_groups[size_t(source)].size == 0) {
        const int at = m_groups[size_t(source)].start;
        m_observer.aboutToRemoveRows(at, at);
        m_groups.erase(m_groups.begin() + source);
        if (target > source)
            --target;
        layoutGroups(source);
        m_observer.removedRows();
    } else {
        reportGroupChanged(source);
    }
    reportGroupChanged(target);
    if (shown)
        reportRowChanged(m_groups[size_t(target)].start + 1 + row);
}

bool ContactRowLayout::dependsOn(ContactField field) const
{
    const auto orders = [field](std::optional<ContactField> by) {
        return by &&
               (*by == field || (*by == ContactField::CallTypeName && field == ContactField::CallType) ||
                (*by == ContactField::CallAlertName && field == ContactField::CallAlert));
    };
    return m_rowFilter || orders(m_groupField) || (!isIdentity() && orders(m_sortField));
}

void ContactRowLayout::changeAllRows()
{
    forgetOrder();
    if (rowCount() > 0)
        m_observer.changedRows(0, rowCount() - 1);
}

void ContactRowLayout::beginTableReset()
{
    forgetOrder();
    m_observer.aboutToReset();
    m_detached = true;
    m_openValues = openGroupValues();
    clearRows();
    m_contactCount = 0;
}

void ContactRowLayout::endTableReset()
{
    rebuild(std::nullopt, std::exchange(m_openValues, {}));
    m_detached = false;
    m_observer.finishedReset();
}
