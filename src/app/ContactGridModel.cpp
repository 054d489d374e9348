#include "ContactGridModel.h"

#include "ColumnRanks.h"
#include "ContactTable.h"
#include "CountFormat.h"
#include "CountryCodeTable.h"

#include <algorithm>
#include <numeric>

struct ContactGridModel::Group
{
    QVariant value;
    std::vector<qint32> rows; // table rows in display order
    int position = 0;
};

namespace {
QString singleLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

int compareInts(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

QList<ContactField> ContactGridModel::contactListColumns()
{
    return {ContactField::Skupina,     ContactField::intID, ContactField::CAlert, ContactField::lookupCAlert,
            ContactField::Name1,       ContactField::Name2, ContactField::City,   ContactField::CType,
            ContactField::lookupCType, ContactField::CSign, ContactField::State,  ContactField::Country,
            ContactField::Remarks};
}

ContactGridModel::ContactGridModel(ContactTable &table, const QList<ContactField> &columns, QObject *parent)
    : QAbstractItemModel(parent), m_table(table), m_columns(columns),
      m_groupFormat(QStringLiteral("# ### ##0"))
{
    for (ContactField field : m_columns)
        m_captions.append(ContactFields::name(field));
    // Inside the table's bulk work the rows may not be read; the reset at its end brings them.
    m_resetting = m_table.controlsDisabled();
    if (!m_resetting)
        m_contactCount = m_table.count();
    m_table.addListener(this);
}

ContactGridModel::~ContactGridModel()
{
    m_table.removeListener(this);
}

void ContactGridModel::setGroupFormat(const QString &pattern)
{
    if (pattern == m_groupFormat)
        return;
    m_groupFormat = pattern;
    if (!m_groups.empty() && !m_resetting)
        Q_EMIT dataChanged(index(0, 0), index(int(m_groups.size()) - 1, 0), {Qt::DisplayRole});
}

// --- structure ---

int ContactGridModel::topLevelCount() const
{
    if (m_resetting)
        return 0;
    if (m_groupField)
        return int(m_groups.size());
    return m_identity ? m_contactCount : int(m_order.size());
}

QModelIndex ContactGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size())
        return {};
    if (!parent.isValid())
        return row < topLevelCount() ? createIndex(row, column, nullptr) : QModelIndex();
    if (!isGroupRow(parent) || parent.column() != 0)
        return {};
    Group *group = m_groups[size_t(parent.row())].get();
    return row < int(group->rows.size()) ? createIndex(row, column, group) : QModelIndex();
}

QModelIndex ContactGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !child.internalPointer())
        return {};
    const auto *group = static_cast<const Group *>(child.internalPointer());
    return createIndex(group->position, 0, nullptr);
}

int ContactGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return topLevelCount();
    if (parent.column() != 0 || !isGroupRow(parent))
        return 0;
    return int(m_groups[size_t(parent.row())]->rows.size());
}

int ContactGridModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool ContactGridModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

Qt::ItemFlags ContactGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Contacts never have children: the tree view then skips its expansion bookkeeping for 300,000 rows.
    if (!isGroupRow(index))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool ContactGridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && !index.internalPointer() && m_groupField &&
           !m_resetting && index.row() < int(m_groups.size());
}

int ContactGridModel::tableRow(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || m_resetting)
        return -1;
    if (const auto *group = static_cast<const Group *>(index.internalPointer()))
        return index.row() < int(group->rows.size()) ? group->rows[size_t(index.row())] : -1;
    if (m_groupField)
        return -1;
    if (m_identity)
        return index.row() < m_contactCount ? index.row() : -1;
    return index.row() < int(m_order.size()) ? m_order[size_t(index.row())] : -1;
}

std::optional<qint32> ContactGridModel::idAt(const QModelIndex &index) const
{
    const int row = tableRow(index);
    return row < 0 ? std::nullopt : m_table.idAt(row);
}

QModelIndex ContactGridModel::groupIndex(const Group *group) const
{
    return createIndex(group->position, 0, nullptr);
}

QModelIndex ContactGridModel::indexOfTableRow(int tableRow, int column) const
{
    if (tableRow < 0 || tableRow >= m_contactCount || m_resetting)
        return {};
    const Place place = placeOf(tableRow);
    if (place.row < 0)
        return {};
    return createIndex(place.row, column, place.group);
}

ContactGridModel::Place ContactGridModel::placeOf(int tableRow) const
{
    if (!m_groupField) {
        if (m_identity)
            return {nullptr, tableRow};
        const auto found = std::find(m_order.begin(), m_order.end(), tableRow);
        return {nullptr, found == m_order.end() ? -1 : int(found - m_order.begin())};
    }
    // The row's group by its value; a row whose value has just changed is found by looking everywhere.
    const auto search = [tableRow](Group *group) -> Place {
        const auto found = std::find(group->rows.begin(), group->rows.end(), tableRow);
        return {group, found == group->rows.end() ? -1 : int(found - group->rows.begin())};
    };
    if (Group *group = findGroup(groupValueOf(tableRow)).first) {
        if (const Place place = search(group); place.row >= 0)
            return place;
    }
    for (const auto &group : m_groups) {
        if (const Place place = search(group.get()); place.row >= 0)
            return place;
    }
    return {};
}

// --- data ---

QVariant ContactGridModel::displayValue(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    return value.toString();
}

QVariant ContactGridModel::groupValueOf(int tableRow) const
{
    return m_table.value(tableRow, *m_groupField);
}

QString ContactGridModel::groupText(const Group &group) const
{
    const int column = columnOf(*m_groupField);
    const QString caption =
        column >= 0 ? singleLine(m_captions.at(column)) : ContactFields::name(*m_groupField);
    QString text = caption + QStringLiteral(": ") + displayValue(group.value).toString();
    if (!m_groupFormat.isEmpty())
        text += QStringLiteral(" (") + CountFormat::format(m_groupFormat, qint64(group.rows.size())) + u')';
    return text;
}

QVariant ContactGridModel::groupHint(const QVariant &value, const QString &text) const
{
    // A country table that did not load completely names no country at all.
    if (!m_countries || !m_countries->isOpen() || value.isNull())
        return {};
    bool ok = false;
    const int code = text.toInt(&ok);
    if (ok) {
        if (const std::optional<QString> country = m_countries->countryOf(code))
            return singleLine(*country);
    }
    return singleLine(text);
}

QVariant ContactGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || m_resetting)
        return {};
    if (isGroupRow(index)) {
        const Group &group = *m_groups[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(groupText(group)) : QVariant();
        case Qt::ToolTipRole:
            if (index.column() == 0 && m_groupField == ContactField::Skupina)
                return groupHint(group.value, displayValue(group.value).toString());
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case RawValueRole:
            return group.value;
        case GroupRowRole:
            return true;
        case GroupCountRole:
            return int(group.rows.size());
        default:
            return {};
        }
    }

    const int row = tableRow(index);
    if (row < 0)
        return {};
    const ContactField field = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayValue(m_table.value(row, field));
    case Qt::ToolTipRole:
        if (field == ContactField::Skupina) {
            const QVariant value = m_table.value(row, field);
            return groupHint(value, displayValue(value).toString());
        }
        return {};
    case Qt::TextAlignmentRole:
        switch (field) {
        case ContactField::Skupina:
        case ContactField::CAlert:
        case ContactField::CType:
        case ContactField::lookupCAlert:
        case ContactField::lookupCType:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
    case RawValueRole:
        return m_table.value(row, field);
    case ContactIdRole: {
        const std::optional<qint32> id = m_table.idAt(row);
        return id ? QVariant(*id) : QVariant();
    }
    case GroupRowRole:
        return false;
    default:
        return {};
    }
}

QVariant ContactGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_captions.at(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

bool ContactGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                     int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_captions[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    // Group rows name the grouping column.
    if (m_groupField && columnOf(*m_groupField) == section && !m_groups.empty() && !m_resetting)
        Q_EMIT dataChanged(index(0, 0), index(int(m_groups.size()) - 1, 0), {Qt::DisplayRole});
    return true;
}

QHash<int, QByteArray> ContactGridModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(RawValueRole, "rawValue");
    names.insert(ContactIdRole, "contactId");
    names.insert(GroupRowRole, "groupRow");
    names.insert(GroupCountRole, "groupCount");
    return names;
}

// --- order ---

int ContactGridModel::compareRows(int a, int b) const
{
    int result = 0;
    if (m_sortField) {
        const ContactField field = *m_sortField;
        result = field == ContactField::intID
                     ? compareInts(a, b)
                     : ColumnRanks::compareValues(m_table.value(a, field), m_table.value(b, field), field);
        if (m_sortOrder == Qt::DescendingOrder)
            result = -result;
    }
    return result != 0 ? result : compareInts(a, b);
}

bool ContactGridModel::groupsDescending() const
{
    return m_groupField && m_sortField == m_groupField && m_sortOrder == Qt::DescendingOrder;
}

int ContactGridModel::compareGroupValues(const QVariant &a, const QVariant &b) const
{
    const int result = ColumnRanks::compareValues(a, b, *m_groupField);
    return groupsDescending() ? -result : result;
}

int ContactGridModel::insertionPoint(const std::vector<qint32> &rows, int tableRow) const
{
    // The rows never hold tableRow itself, and compareRows never ties two different rows.
    int low = 0;
    int high = int(rows.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compareRows(rows[size_t(middle)], tableRow) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::pair<ContactGridModel::Group *, int> ContactGridModel::findGroup(const QVariant &value) const
{
    int low = 0;
    int high = int(m_groups.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = compareGroupValues(m_groups[size_t(middle)]->value, value);
        if (order == 0)
            return {m_groups[size_t(middle)].get(), middle};
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return {nullptr, low};
}

std::vector<qint32> ContactGridModel::sortedRows(bool *identity) const
{
    const int rows = m_contactCount;
    *identity = !m_sortField || (*m_sortField == ContactField::intID && m_sortOrder == Qt::AscendingOrder);
    if (*identity)
        return {};
    std::vector<qint32> order(size_t(rows), 0);
    if (*m_sortField == ContactField::intID) {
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
    std::vector<qint32> start(size_t(buckets) + 1, 0);
    for (int row = 0; row < rows; ++row)
        ++start[bucketOf(row) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (int row = 0; row < rows; ++row)
        order[size_t(start[bucketOf(row)]++)] = row;
    return order;
}

void ContactGridModel::clearRows()
{
    m_order = {};
    for (auto &group : m_groups)
        m_retiredGroups.push_back(std::move(group));
    m_groups.clear();
}

void ContactGridModel::rebuild(std::optional<std::vector<qint32>> sorted)
{
    clearRows();
    m_contactCount = m_table.count();
    bool identity = !sorted;
    std::vector<qint32> order = sorted ? std::move(*sorted) : sortedRows(&identity);
    if (!m_groupField) {
        m_identity = identity;
        m_order = std::move(order);
        return;
    }
    m_identity = true;
    if (identity) {
        order.resize(size_t(m_contactCount));
        std::iota(order.begin(), order.end(), 0);
    }
    const ColumnRanks ranks = ColumnRanks::compute(m_table, *m_groupField);
    // Sorted by the grouping column itself, equal values already stand together in the order groups want.
    if (m_sortField != m_groupField) {
        std::vector<qint32> start(size_t(ranks.count()) + 1, 0);
        for (qint32 row : order)
            ++start[ranks.rankOf(row) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<qint32> grouped(order.size());
        for (qint32 row : order)
            grouped[size_t(start[ranks.rankOf(row)]++)] = row;
        order = std::move(grouped);
    }
    for (size_t first = 0; first < order.size();) {
        size_t end = first + 1;
        while (end < order.size() && ranks.rankOf(order[end]) == ranks.rankOf(order[first]))
            ++end;
        auto group = std::make_unique<Group>();
        group->value = groupValueOf(order[first]);
        group->rows.assign(order.begin() + qsizetype(first), order.begin() + qsizetype(end));
        group->position = int(m_groups.size());
        m_groups.push_back(std::move(group));
        first = end;
    }
}

void ContactGridModel::renumberGroups(int from)
{
    for (size_t i = size_t(from); i < m_groups.size(); ++i)
        m_groups[i]->position = int(i);
}

void ContactGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        sortBy(std::nullopt, order);
    else
        sortBy(m_columns.at(column), order);
}

void ContactGridModel::sortBy(std::optional<ContactField> field, Qt::SortOrder order)
{
    if (field == m_sortField && (!field || order == m_sortOrder))
        return;
    if (m_resetting) {
        m_sortField = field;
        m_sortOrder = order;
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Where each persistent index points: a contact by its table row, a group row by its group. A sort
    // never moves a contact to another group.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, Group *>> anchors;
    anchors.reserve(size_t(before.size()));
    for (const QModelIndex &index : before) {
        if (isGroupRow(index))
            anchors.emplace_back(-1, m_groups[size_t(index.row())].get());
        else
            anchors.emplace_back(tableRow(index), static_cast<Group *>(index.internalPointer()));
    }

    m_sortField = field;
    m_sortOrder = order;
    bool identity = true;
    std::vector<qint32> sorted = sortedRows(&identity);
    std::vector<qint32> positionOf; // display row of each table row, filled only when needed
    if (!m_groupField) {
        m_identity = identity;
        m_order = std::move(sorted);
        if (!before.isEmpty() && !m_identity) {
            positionOf.resize(m_order.size());
            for (size_t i = 0; i < m_order.size(); ++i)
                positionOf[size_t(m_order[i])] = qint32(i);
        }
    } else {
        // Deal the sorted rows out to their groups, which keeps each group's rows in the new order.
        std::vector<qint32> groupOf(static_cast<size_t>(m_contactCount));
        for (const auto &group : m_groups) {
            for (qint32 row : group->rows)
                groupOf[size_t(row)] = group->position;
            group->rows.clear();
        }
        const auto deal = [&](qint32 row) {
            m_groups[size_t(groupOf[size_t(row)])]->rows.push_back(row);
        };
        if (identity) {
            for (int row = 0; row < m_contactCount; ++row)
                deal(row);
        } else {
            for (qint32 row : sorted)
                deal(row);
        }
        std::stable_sort(m_groups.begin(), m_groups.end(), [this](const auto &a, const auto &b) {
            return compareGroupValues(a->value, b->value) < 0;
        });
        renumberGroups(0);
        if (!before.isEmpty()) {
            positionOf.resize(size_t(m_contactCount));
            for (const auto &group : m_groups) {
                for (size_t i = 0; i < group->rows.size(); ++i)
                    positionOf[size_t(group->rows[i])] = qint32(i);
            }
        }
    }

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto &[row, group] = anchors[size_t(i)];
        const int column = before[i].column();
        if (row < 0 && group)
            after.append(createIndex(group->position, column, nullptr));
        else if (row < 0)
            after.append(QModelIndex());
        else if (group)
            after.append(createIndex(positionOf[size_t(row)], column, group));
        else
            after.append(createIndex(m_identity ? row : positionOf[size_t(row)], column, nullptr));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactGridModel::groupBy(std::optional<ContactField> field)
{
    if (field == m_groupField)
        return;
    if (m_resetting) {
        m_groupField = field;
        return;
    }
    beginResetModel();
    // The display order under the current sort is often at hand already, which spares sorting again.
    std::optional<std::vector<qint32>> sorted;
    if (!m_groupField && !m_identity) {
        sorted = std::move(m_order);
    } else if (m_groupField && m_sortField == m_groupField) {
        sorted.emplace();
        sorted->reserve(size_t(m_contactCount));
        for (const auto &group : m_groups)
            sorted->insert(sorted->end(), group->rows.begin(), group->rows.end());
    }
    m_groupField = field;
    rebuild(std::move(sorted));
    endResetModel();
    m_retiredGroups.clear();
}

// --- selections ---

QItemSelection ContactGridModel::selectionOfTableRows(QList<int> tableRows) const
{
    QItemSelection selection;
    if (m_resetting || tableRows.isEmpty())
        return selection;
    // (parent group or -1, row) of every table row; for many rows one pass over the order beats a search
    // per row.
    std::vector<std::pair<int, int>> places;
    places.reserve(size_t(tableRows.size()));
    if (isIdentity() || tableRows.size() <= 16) {
        for (int row : tableRows) {
            if (row < 0 || row >= m_contactCount)
                continue;
            const Place place = placeOf(row);
            if (place.row >= 0)
                places.emplace_back(place.group ? place.group->position : -1, place.row);
        }
    } else {
        std::vector<std::pair<int, int>> placeOfRow(size_t(m_contactCount), {-1, -1});
        if (m_groupField) {
            for (const auto &group : m_groups) {
                for (size_t i = 0; i < group->rows.size(); ++i)
                    placeOfRow[size_t(group->rows[i])] = {group->position, int(i)};
            }
        } else {
            for (size_t i = 0; i < m_order.size(); ++i)
                placeOfRow[size_t(m_order[i])] = {-1, int(i)};
        }
        for (int row : tableRows) {
            if (row >= 0 && row < m_contactCount && placeOfRow[size_t(row)].second >= 0)
                places.push_back(placeOfRow[size_t(row)]);
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());

    const int lastColumn = columnCount() - 1;
    for (size_t first = 0; first < places.size();) {
        size_t last = first;
        while (last + 1 < places.size() && places[last + 1].first == places[first].first &&
               places[last + 1].second == places[last].second + 1)
            ++last;
        const QModelIndex parent = places[first].first < 0 ? QModelIndex() : index(places[first].first, 0);
        selection.append(QItemSelectionRange(index(places[first].second, 0, parent),
                                             index(places[last].second, lastColumn, parent)));
        first = last + 1;
    }
    return selection;
}

QList<qint32> ContactGridModel::idsIn(const QItemSelection &selection) const
{
    std::vector<std::pair<qint64, int>> rows; // display position, table row
    for (const QItemSelectionRange &range : selection) {
        if (range.model() != this)
            continue;
        const QModelIndex parent = range.parent();
        const qint64 base = parent.isValid() ? qint64(parent.row() + 1) << 32 : 0;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int table = tableRow(index(row, 0, parent));
            if (table >= 0)
                rows.emplace_back(base + row, table);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint32> ids;
    ids.reserve(qsizetype(rows.size()));
    for (const auto &[position, row] : rows) {
        if (const std::optional<qint32> id = m_table.idAt(row))
            ids.append(*id);
    }
    return ids;
}

// --- following the table ---

void ContactGridModel::shiftRows(int from, int delta)
{
    const auto shift = [from, delta](std::vector<qint32> &rows) {
        for (qint32 &row : rows) {
            if (row >= from)
                row += delta;
        }
    };
    shift(m_order);
    for (const auto &group : m_groups)
        shift(group->rows);
}

void ContactGridModel::emitRowChanged(const QModelIndex &first)
{
    Q_EMIT dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

void ContactGridModel::emitGroupChanged(const Group *group)
{
    const QModelIndex index = groupIndex(group);
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, GroupCountRole});
}

void ContactGridModel::placeNewRow(int tableRow)
{
    if (!m_groupField) {
        const int row = insertionPoint(m_order, tableRow);
        beginInsertRows({}, row, row);
        m_order.insert(m_order.begin() + row, tableRow);
        endInsertRows();
        return;
    }
    const auto [group, position] = findGroup(groupValueOf(tableRow));
    if (group) {
        const int row = insertionPoint(group->rows, tableRow);
        beginInsertRows(groupIndex(group), row, row);
        group->rows.insert(group->rows.begin() + row, tableRow);
        endInsertRows();
        emitGroupChanged(group);
        return;
    }
    beginInsertRows({}, position, position);
    auto created = std::make_unique<Group>();
    created->value = groupValueOf(tableRow);
    created->rows.push_back(tableRow);
    m_groups.insert(m_groups.begin() + position, std::move(created));
    renumberGroups(position);
    endInsertRows();
}

void ContactGridModel::beginRemove(const Place &place)
{
    if (!place.group)
        beginRemoveRows({}, place.row, place.row);
    else if (place.group->rows.size() == 1)
        beginRemoveRows({}, place.group->position, place.group->position); // the group goes with it
    else
        beginRemoveRows(groupIndex(place.group), place.row, place.row);
}

// Takes the row out of the order; false when its group went with it.
bool ContactGridModel::eraseAt(const Place &place)
{
    if (!place.group) {
        if (!m_identity)
            m_order.erase(m_order.begin() + place.row);
        return true;
    }
    Group *group = place.group;
    if (group->rows.size() > 1) {
        group->rows.erase(group->rows.begin() + place.row);
        return true;
    }
    const int position = group->position;
    m_retiredGroups.push_back(std::move(m_groups[size_t(position)]));
    m_groups.erase(m_groups.begin() + position);
    renumberGroups(position);
    return false;
}

void ContactGridModel::contactAboutToBeInserted(int row)
{
    if (m_resetting)
        return;
    ++m_following;
    // In ID order the new row's place is known before it arrives; any other order needs its values.
    if (isIdentity())
        beginInsertRows({}, row, row);
}

void ContactGridModel::contactInserted(int row)
{
    if (m_resetting)
        return;
    if (isIdentity()) {
        ++m_contactCount;
        endInsertRows();
    } else {
        // The rows after it moved down in the table before the view learns of the new one.
        shiftRows(row, 1);
        ++m_contactCount;
        placeNewRow(row);
    }
    --m_following;
}

void ContactGridModel::contactAboutToBeRemoved(int row)
{
    if (m_resetting)
        return;
    ++m_following;
    m_removing = placeOf(row);
    if (m_removing.row >= 0)
        beginRemove(m_removing);
}

void ContactGridModel::contactRemoved(int row)
{
    if (m_resetting)
        return;
    const Place place = std::exchange(m_removing, Place());
    if (place.row >= 0) {
        const bool groupStays = eraseAt(place);
        shiftRows(row + 1, -1);
        --m_contactCount;
        endRemoveRows();
        if (place.group && groupStays)
            emitGroupChanged(place.group);
    }
    --m_following;
}

void ContactGridModel::contactChanged(int row)
{
    if (m_resetting)
        return;
    ++m_following;
    changedRow(row);
    --m_following;
}

void ContactGridModel::changedRow(int tableRow)
{
    const Place place = placeOf(tableRow);
    if (place.row < 0)
        return;
    if (isIdentity()) {
        emitRowChanged(index(place.row, 0));
        return;
    }
    Group *group = place.group;
    if (group && compareGroupValues(groupValueOf(tableRow), group->value) != 0) {
        const auto [target, position] = findGroup(groupValueOf(tableRow));
        if (target && group->rows.size() > 1) {
            const int row = insertionPoint(target->rows, tableRow);
            if (beginMoveRows(groupIndex(group), place.row, place.row, groupIndex(target), row)) {
                group->rows.erase(group->rows.begin() + place.row);
                target->rows.insert(target->rows.begin() + row, tableRow);
                endMoveRows();
                emitGroupChanged(group);
                emitGroupChanged(target);
                emitRowChanged(index(row, 0, groupIndex(target)));
                return;
            }
        }
        // A group appears or disappears: out of the old place, into the new one.
        beginRemove(place);
        const bool groupStays = eraseAt(place);
        endRemoveRows();
        if (groupStays)
            emitGroupChanged(group);
        placeNewRow(tableRow);
        return;
    }

    // Same group (or flat): the row moves when its new value no longer fits between its neighbours.
    std::vector<qint32> &rows = group ? group->rows : m_order;
    const QModelIndex parent = group ? groupIndex(group) : QModelIndex();
    const int current = place.row;
    const bool fitsBefore = current == 0 || compareRows(rows[size_t(current - 1)], tableRow) < 0;
    const bool fitsAfter =
        current + 1 == int(rows.size()) || compareRows(tableRow, rows[size_t(current + 1)]) < 0;
    if (fitsBefore && fitsAfter) {
        emitRowChanged(index(current, 0, parent));
        return;
    }
    rows.erase(rows.begin() + current);
    const int target = insertionPoint(rows, tableRow);
    rows.insert(rows.begin() + current, tableRow);
    if (beginMoveRows(parent, current, current, parent, target > current ? target + 1 : target)) {
        rows.erase(rows.begin() + current);
        rows.insert(rows.begin() + target, tableRow);
        endMoveRows();
    }
    emitRowChanged(index(target, 0, parent));
}

void ContactGridModel::contactsAboutToBeReset()
{
    if (m_resetBegun)
        return;
    beginResetModel();
    m_resetBegun = true;
    m_resetting = true;
    clearRows();
    m_contactCount = 0;
}

void ContactGridModel::contactsReset()
{
    ++m_following;
    // A model made during the table's bulk work has seen no start of the reset.
    if (!m_resetBegun)
        beginResetModel();
    m_resetting = true;
    rebuild();
    m_resetting = false;
    m_resetBegun = false;
    endResetModel();
    m_retiredGroups.clear();
    --m_following;
}

void ContactGridModel::currentChanged(int row)
{
    if (m_resetting)
        return;
    Q_EMIT tableCurrentChanged(row);
}
