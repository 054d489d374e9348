#include "core/grid/ContactGridModel.h"

#include "core/config/CountryCodeTable.h"
#include "core/grid/ColumnRanks.h"
#include "core/grid/CountFormat.h"
#include "core/model/ContactTable.h"

#include <algorithm>
#include <numeric>

struct ContactGridModel::Group
{
    QVariant value;
    RowList rows;     // table rows in display order
    int position = 0; // among the groups
    int start = 0;    // display row of the group row
    // The count the group row shows: it catches up with the rows when the row's change is reported, so the
    // group row never changes under a view that is being told about an insert or removal beside it.
    int count = 0;
    bool open = false;

    int shownRows() const { return 1 + (open ? int(rows.size()) : 0); }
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
    return {ContactField::Group,         ContactField::Id,        ContactField::CallAlert,
            ContactField::CallAlertName, ContactField::FirstName, ContactField::LastName,
            ContactField::City,          ContactField::CallType,  ContactField::CallTypeName,
            ContactField::CallSign,      ContactField::State,     ContactField::Country,
            ContactField::Remarks};
}

ContactGridModel::ContactGridModel(ContactTable &table, const QList<ContactField> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(columns),
      m_groupFormat(QStringLiteral("# ### ##0"))
{
    for (ContactField field : m_columns)
        m_captions.append(ContactFields::name(field));
    // Inside the table's bulk work the rows may not be read; the reset at its end brings them.
    m_resetting = m_table.listenersSuspended();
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
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int ContactGridModel::contactCount() const
{
    if (!m_rowFilter || m_resetting)
        return m_contactCount;
    if (!m_groupField)
        return int(m_order.size());
    qsizetype shown = 0;
    for (const auto &group : m_groups)
        shown += qsizetype(group->rows.size());
    return int(shown);
}

void ContactGridModel::setRowFilter(std::function<bool(const ContactView &)> accepts)
{
    if (m_resetting) {
        m_rowFilter = std::move(accepts);
        return;
    }
    beginResetModel();
    const std::vector<QVariant> openValues = openGroupValues();
    m_rowFilter = std::move(accepts);
    rebuild(std::nullopt, openValues);
    endResetModel();
}

bool ContactGridModel::passesFilter(int tableRow) const
{
    return !m_rowFilter || m_rowFilter(m_table.view(tableRow));
}

ContactGridModel::RowList ContactGridModel::filteredRows(const RowList *order) const
{
    RowList rows;
    if (!order) {
        for (int row = 0; row < m_contactCount; ++row) {
            if (passesFilter(row))
                rows.push_back(row);
        }
        return rows;
    }
    for (qint32 row : *order) {
        if (passesFilter(row))
            rows.push_back(row);
    }
    return rows;
}

// --- structure ---

int ContactGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_resetting)
        return 0;
    if (m_groupField)
        return m_groupedRows;
    return m_identity ? m_contactCount : int(m_order.size());
}

int ContactGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Qt::ItemFlags ContactGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::pair<ContactGridModel::Group *, int> ContactGridModel::groupAt(int row) const
{
    if (!m_groupField || m_resetting || row < 0 || row >= m_groupedRows)
        return {nullptr, -1};
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), row,
                                        [](int wanted, const auto &group) { return wanted < group->start; });
    Group *group = std::prev(after)->get();
    return {group, row - group->start};
}

ContactGridModel::Group *ContactGridModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return groupAt(index.row()).first;
}

bool ContactGridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && groupAt(index.row()).second == 0;
}

bool ContactGridModel::isGroupOpen(const QModelIndex &groupRow) const
{
    const Group *group = isGroupRow(groupRow) ? groupOf(groupRow) : nullptr;
    return group && group->open;
}

QModelIndex ContactGridModel::groupRowOf(const QModelIndex &row) const
{
    const Group *group = groupOf(row);
    return group ? index(group->start, row.column()) : QModelIndex();
}

int ContactGridModel::tableRow(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return tableRowAt(index.row());
}

int ContactGridModel::tableRowAt(int row) const
{
    if (row < 0 || m_resetting)
        return -1;
    if (m_groupField) {
        const auto [group, offset] = groupAt(row);
        return group && offset > 0 ? group->rows[size_t(offset - 1)] : -1;
    }
    if (m_identity)
        return row < m_contactCount ? row : -1;
    return row < int(m_order.size()) ? m_order[size_t(row)] : -1;
}

std::optional<qint32> ContactGridModel::idAt(const QModelIndex &index) const
{
    const int row = tableRow(index);
    return row < 0 ? std::nullopt : m_table.idAt(row);
}

int ContactGridModel::displayRow(const Place &place) const
{
    if (place.row < 0)
        return -1;
    if (!place.group)
        return place.row;
    return place.group->open ? place.group->start + 1 + place.row : -1;
}

QModelIndex ContactGridModel::indexOfTableRow(int tableRow, int column) const
{
    if (tableRow < 0 || tableRow >= m_contactCount || m_resetting)
        return {};
    const int row = displayRow(placeOf(tableRow));
    return row < 0 ? QModelIndex() : index(row, column);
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

void ContactGridModel::layoutGroups(int from)
{
    int start = from > 0 ? m_groups[size_t(from - 1)]->start + m_groups[size_t(from - 1)]->shownRows() : 0;
    for (size_t i = size_t(std::max(from, 0)); i < m_groups.size(); ++i) {
        Group &group = *m_groups[i];
        group.position = int(i);
        group.start = start;
        start += group.shownRows();
    }
    m_groupedRows = start;
}

// --- open and closed groups ---

void ContactGridModel::setGroupOpen(const QModelIndex &groupRow, bool open)
{
    if (isGroupRow(groupRow))
        setGroupOpen(groupOf(groupRow), open);
}

void ContactGridModel::setGroupOpen(Group *group, bool open)
{
    if (group->open == open)
        return;
    const int count = int(group->rows.size());
    if (count == 0) {
        group->open = open;
        return;
    }
    const int first = group->start + 1;
    if (open)
        beginInsertRows({}, first, first + count - 1);
    else
        beginRemoveRows({}, first, first + count - 1);
    group->open = open;
    layoutGroups(group->position + 1);
    if (open)
        endInsertRows();
    else
        endRemoveRows();
    emitGroupChanged(group);
}

std::vector<ContactGridModel::Anchor> ContactGridModel::anchorsOf(const QModelIndexList &indexes) const
{
    std::vector<Anchor> anchors;
    anchors.reserve(size_t(indexes.size()));
    for (const QModelIndex &index : indexes) {
        Anchor anchor;
        anchor.column = index.column();
        anchor.tableRow = tableRow(index);
        if (m_groupField)
            anchor.group = groupOf(index);
        anchors.push_back(anchor);
    }
    return anchors;
}

QModelIndexList ContactGridModel::indexesOf(const std::vector<Anchor> &anchors) const
{
    // The offset of each table row among its group's contacts (or among all), filled only when needed.
    RowList offsetOf;
    const auto offsets = [&]() -> const RowList & {
        if (offsetOf.empty() && m_contactCount > 0) {
            offsetOf.resize(size_t(m_contactCount), -1);
            if (m_groupField) {
                for (const auto &group : m_groups) {
                    for (size_t i = 0; i < group->rows.size(); ++i)
                        offsetOf[size_t(group->rows[i])] = qint32(i);
                }
            } else {
                for (size_t i = 0; i < m_order.size(); ++i)
                    offsetOf[size_t(m_order[i])] = qint32(i);
            }
        }
        return offsetOf;
    };
    QModelIndexList indexes;
    indexes.reserve(qsizetype(anchors.size()));
    for (const Anchor &anchor : anchors) {
        int row = -1;
        if (anchor.tableRow < 0 && anchor.group)
            row = anchor.group->start;
        else if (anchor.tableRow >= 0 && anchor.group)
            row = anchor.group->open ? anchor.group->start + 1 + offsets()[size_t(anchor.tableRow)] : -1;
        else if (anchor.tableRow >= 0)
            row = isIdentity() ? anchor.tableRow : offsets()[size_t(anchor.tableRow)];
        indexes.append(row < 0 ? QModelIndex() : createIndex(row, anchor.column));
    }
    return indexes;
}

template <typename Change>
void ContactGridModel::changeGroups(Change change)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const std::vector<Anchor> anchors = anchorsOf(before);
    change();
    layoutGroups(0);
    changePersistentIndexList(before, indexesOf(anchors));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactGridModel::setAllGroupsOpen(bool open)
{
    if (!m_groupField || m_resetting)
        return;
    const bool change = std::any_of(m_groups.begin(), m_groups.end(),
                                    [open](const auto &group) { return group->open != open; });
    if (!change)
        return;
    changeGroups([this, open] {
        for (const auto &group : m_groups)
            group->open = open;
    });
}

std::vector<ContactGridModel::Group *> ContactGridModel::closedGroupsOf(const QList<int> &tableRows) const
{
    std::vector<Group *> closed;
    if (tableRows.size() <= 16) {
        for (int row : tableRows) {
            if (row < 0 || row >= m_contactCount)
                continue;
            Group *group = placeOf(row).group;
            if (group && !group->open && std::find(closed.begin(), closed.end(), group) == closed.end())
                closed.push_back(group);
        }
        return closed;
    }
    // One pass over the groups beats a search per row.
    std::vector<Group *> groupOfRow(size_t(m_contactCount), nullptr);
    for (const auto &group : m_groups) {
        if (!group->open) {
            for (qint32 row : group->rows)
                groupOfRow[size_t(row)] = group.get();
        }
    }
    for (int row : tableRows) {
        if (row >= 0 && row < m_contactCount && groupOfRow[size_t(row)])
            closed.push_back(groupOfRow[size_t(row)]);
    }
    std::sort(closed.begin(), closed.end());
    closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
    return closed;
}

void ContactGridModel::openGroupsOf(const QList<int> &tableRows)
{
    if (!m_groupField || m_resetting || tableRows.isEmpty())
        return;
    const std::vector<Group *> closed = closedGroupsOf(tableRows);
    if (closed.size() == 1) {
        setGroupOpen(closed.front(), true);
    } else if (!closed.empty()) {
        changeGroups([&closed] {
            for (Group *group : closed)
                group->open = true;
        });
    }
}

std::vector<QVariant> ContactGridModel::openGroupValues() const
{
    std::vector<QVariant> values;
    for (const auto &group : m_groups) {
        if (group->open)
            values.push_back(group->value);
    }
    return values;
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
        text += QStringLiteral(" (") + CountFormat::format(m_groupFormat, qint64(group.count)) + u')';
    return text;
}

QVariant ContactGridModel::groupHint(const QVariant &value, const QString &text) const
{
    // A country table that is not open (its file could not be read as XML) names no country at all; one
    // whose load stopped part way names the countries of the rows read before the failure.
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
    if (m_groupField) {
        const auto [group, offset] = groupAt(index.row());
        if (!group)
            return {};
        if (offset == 0) {
            switch (role) {
            case Qt::DisplayRole:
                return index.column() == 0 ? QVariant(groupText(*group)) : QVariant();
            case Qt::ToolTipRole:
                if (index.column() == 0 && m_groupField == ContactField::Group)
                    return groupHint(group->value, displayValue(group->value).toString());
                return {};
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            case RawValueRole:
                return group->value;
            case GroupRowRole:
                return true;
            case GroupCountRole:
                return group->count;
            case GroupOpenRole:
                return group->open;
            default:
                return {};
            }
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
        if (field == ContactField::Group) {
            const QVariant value = m_table.value(row, field);
            return groupHint(value, displayValue(value).toString());
        }
        return {};
    case Qt::TextAlignmentRole:
        switch (field) {
        case ContactField::Group:
        case ContactField::CallAlert:
        case ContactField::CallType:
        case ContactField::CallAlertName:
        case ContactField::CallTypeName:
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
    case GroupOpenRole:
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
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    return true;
}

QHash<int, QByteArray> ContactGridModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(RawValueRole, "rawValue");
    names.insert(ContactIdRole, "contactId");
    names.insert(GroupRowRole, "groupRow");
    names.insert(GroupCountRole, "groupCount");
    names.insert(GroupOpenRole, "groupOpen");
    return names;
}

// --- order ---

int ContactGridModel::compareRows(int a, int b) const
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

bool ContactGridModel::groupsDescending() const
{
    return m_groupField && m_sortField == m_groupField && m_sortOrder == Qt::DescendingOrder;
}

int ContactGridModel::compareGroupValues(const QVariant &a, const QVariant &b) const
{
    const int result = ColumnRanks::compareValues(a, b, *m_groupField);
    return groupsDescending() ? -result : result;
}

int ContactGridModel::insertionPoint(const RowList &rows, int tableRow) const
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

ContactGridModel::RowList ContactGridModel::sortedRows(bool *identity) const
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

void ContactGridModel::clearRows()
{
    m_order = {};
    m_groups.clear();
    m_groupedRows = 0;
}

void ContactGridModel::rebuild(std::optional<RowList> sorted, const std::vector<QVariant> &openValues)
{
    clearRows();
    m_contactCount = m_table.count();
    bool identity = !sorted;
    RowList order = sorted ? std::move(*sorted) : sortedRows(&identity);
    if (m_rowFilter) {
        order = filteredRows(identity ? nullptr : &order);
        identity = false;
    }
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
        RowList start(size_t(ranks.count()) + 1, 0);
        for (qint32 row : order)
            ++start[ranks.rankOf(row) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        RowList grouped(order.size());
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
        group->count = int(group->rows.size());
        m_groups.push_back(std::move(group));
        first = end;
    }
    for (const QVariant &value : openValues) {
        if (Group *group = findGroup(value).first)
            group->open = true;
    }
    if (m_rowsToKeepInSight) {
        for (Group *group : closedGroupsOf(m_rowsToKeepInSight()))
            group->open = true;
    }
    layoutGroups(0);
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
    // A sort never moves a contact to another group.
    const QModelIndexList before = persistentIndexList();
    const std::vector<Anchor> anchors = anchorsOf(before);

    m_sortField = field;
    m_sortOrder = order;
    bool identity = true;
    RowList sorted = sortedRows(&identity);
    if (!m_groupField) {
        if (m_rowFilter) {
            sorted = filteredRows(identity ? nullptr : &sorted);
            identity = false;
        }
        m_identity = identity;
        m_order = std::move(sorted);
    } else {
        // Deal the sorted rows out to their groups, which keeps each group's rows in the new order; rows
        // the filter holds back are in no group and stay out.
        RowList groupOf(static_cast<size_t>(m_contactCount), -1);
        for (const auto &group : m_groups) {
            for (qint32 row : group->rows)
                groupOf[size_t(row)] = group->position;
            group->rows.clear();
        }
        const auto deal = [&](qint32 row) {
            if (groupOf[size_t(row)] >= 0)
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
        layoutGroups(0);
    }
    changePersistentIndexList(before, indexesOf(anchors));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactGridModel::groupBy(std::optional<ContactField> field)
{
    if (field == m_groupField)
        return;
    if (m_resetting) {
        m_groupField = field;
        m_openValues.clear();
        return;
    }
    beginResetModel();
    // The display order under the current sort is often at hand already, which spares sorting again.
    std::optional<RowList> sorted;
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
}

// --- selections ---

QItemSelection ContactGridModel::selectionOfTableRows(QList<int> tableRows) const
{
    QItemSelection selection;
    if (m_resetting || tableRows.isEmpty())
        return selection;
    // The display row of every table row that shows; for many rows one pass over the order beats a search
    // per row.
    std::vector<int> rows;
    rows.reserve(size_t(tableRows.size()));
    if (isIdentity() || tableRows.size() <= 16) {
        for (int row : tableRows) {
            if (row >= 0 && row < m_contactCount) {
                if (const int shown = displayRow(placeOf(row)); shown >= 0)
                    rows.push_back(shown);
            }
        }
    } else {
        std::vector<int> rowOf(size_t(m_contactCount), -1);
        if (m_groupField) {
            for (const auto &group : m_groups) {
                if (group->open) {
                    for (size_t i = 0; i < group->rows.size(); ++i)
                        rowOf[size_t(group->rows[i])] = group->start + 1 + int(i);
                }
            }
        } else {
            for (size_t i = 0; i < m_order.size(); ++i)
                rowOf[size_t(m_order[i])] = int(i);
        }
        for (int row : tableRows) {
            if (row >= 0 && row < m_contactCount && rowOf[size_t(row)] >= 0)
                rows.push_back(rowOf[size_t(row)]);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const int lastColumn = columnCount() - 1;
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.append(QItemSelectionRange(index(rows[first], 0), index(rows[last], lastColumn)));
        first = last + 1;
    }
    return selection;
}

ContactIds ContactGridModel::idsIn(const QItemSelection &selection) const
{
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(size_t(selection.size()));
    for (const QItemSelectionRange &range : selection) {
        if (range.model() == this && !range.parent().isValid())
            ranges.emplace_back(range.top(), range.bottom());
    }
    std::sort(ranges.begin(), ranges.end());
    return idsInRows(ranges);
}

ContactIds ContactGridModel::idsInRows(const std::vector<std::pair<int, int>> &rowRanges) const
{
    // The ranges are ascending, so the display rows come in order; a row in two overlapping ranges is
    // taken once.
    ContactIds ids;
    int next = 0;
    const int rows = rowCount();
    for (const auto &[top, bottom] : rowRanges) {
        for (int row = std::max(top, next); row <= std::min(bottom, rows - 1); ++row) {
            const int table = tableRowAt(row);
            if (table >= 0)
                ids.append(m_table.idAt(table));
        }
        next = std::max(next, bottom + 1);
    }
    return ids;
}

// --- following the table ---

void ContactGridModel::shiftRows(int from, int delta)
{
    const auto shift = [from, delta](RowList &rows) {
        for (qint32 &row : rows) {
            if (row >= from)
                row += delta;
        }
    };
    shift(m_order);
    for (const auto &group : m_groups)
        shift(group->rows);
}

void ContactGridModel::emitRowChanged(int row)
{
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ContactGridModel::emitGroupChanged(Group *group)
{
    group->count = int(group->rows.size());
    // The group row shows across the whole width.
    Q_EMIT dataChanged(index(group->start, 0), index(group->start, columnCount() - 1),
                       {Qt::DisplayRole, GroupCountRole, GroupOpenRole});
}

void ContactGridModel::placeNewRow(int tableRow)
{
    if (!passesFilter(tableRow))
        return;
    if (!m_groupField) {
        const int row = insertionPoint(m_order, tableRow);
        beginInsertRows({}, row, row);
        m_order.insert(m_order.begin() + row, tableRow);
        endInsertRows();
        return;
    }
    const QVariant value = groupValueOf(tableRow);
    const auto [group, position] = findGroup(value);
    if (group) {
        const int row = insertionPoint(group->rows, tableRow);
        if (group->open) {
            const int shown = group->start + 1 + row;
            beginInsertRows({}, shown, shown);
            group->rows.insert(group->rows.begin() + row, tableRow);
            layoutGroups(group->position + 1);
            endInsertRows();
        } else {
            group->rows.insert(group->rows.begin() + row, tableRow);
        }
        emitGroupChanged(group);
        return;
    }
    // A new group, closed like every group at first.
    const int shown = position < int(m_groups.size()) ? m_groups[size_t(position)]->start : m_groupedRows;
    beginInsertRows({}, shown, shown);
    auto created = std::make_unique<Group>();
    created->value = value;
    created->rows.push_back(tableRow);
    created->count = 1;
    m_groups.insert(m_groups.begin() + position, std::move(created));
    layoutGroups(position);
    endInsertRows();
}

bool ContactGridModel::beginRemove(const Place &place)
{
    if (!place.group) {
        beginRemoveRows({}, place.row, place.row);
        return true;
    }
    const Group &group = *place.group;
    if (group.rows.size() == 1) {
        // The group goes with its last contact.
        beginRemoveRows({}, group.start, group.start + group.shownRows() - 1);
        return true;
    }
    if (!group.open)
        return false;
    const int shown = group.start + 1 + place.row;
    beginRemoveRows({}, shown, shown);
    return true;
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
    const int position = group->position;
    if (group->rows.size() > 1) {
        group->rows.erase(group->rows.begin() + place.row);
        if (group->open)
            layoutGroups(position + 1);
        return true;
    }
    m_groups.erase(m_groups.begin() + position);
    layoutGroups(position);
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
    m_removalShown = m_removing.row >= 0 && beginRemove(m_removing);
}

void ContactGridModel::contactRemoved(int row)
{
    if (m_resetting)
        return;
    const Place place = std::exchange(m_removing, Place());
    // A row the filter holds back is in no order, but the rows after it move up all the same.
    const bool groupStays = place.row < 0 || eraseAt(place);
    shiftRows(row + 1, -1);
    --m_contactCount;
    if (m_removalShown)
        endRemoveRows();
    if (place.row >= 0 && place.group && groupStays)
        emitGroupChanged(place.group);
    m_removalShown = false;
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
        emitRowChanged(place.row);
        return;
    }
    Group *group = place.group;
    if (group && compareGroupValues(groupValueOf(tableRow), group->value) != 0) {
        moveToOtherGroup(place, tableRow);
        return;
    }

    // Same group (or flat): the row moves when its new value no longer fits between its neighbours.
    RowList &rows = group ? group->rows : m_order;
    const int current = place.row;
    const bool fitsBefore = current == 0 || compareRows(rows[size_t(current - 1)], tableRow) < 0;
    const bool fitsAfter =
        current + 1 == int(rows.size()) || compareRows(tableRow, rows[size_t(current + 1)]) < 0;
    const bool shown = !group || group->open;
    const int base = group ? group->start + 1 : 0;
    if (fitsBefore && fitsAfter) {
        if (shown)
            emitRowChanged(base + current);
        return;
    }
    rows.erase(rows.begin() + current);
    const int target = insertionPoint(rows, tableRow);
    rows.insert(rows.begin() + current, tableRow);
    const bool moving = shown && beginMoveRows({}, base + current, base + current, {},
                                               base + (target > current ? target + 1 : target));
    rows.erase(rows.begin() + current);
    rows.insert(rows.begin() + target, tableRow);
    if (moving)
        endMoveRows();
    if (shown)
        emitRowChanged(base + target);
}

void ContactGridModel::hideRow(const Place &place)
{
    const bool shown = beginRemove(place);
    Group *group = place.group;
    const bool groupStays = eraseAt(place);
    if (shown)
        endRemoveRows();
    if (group && groupStays)
        emitGroupChanged(group);
}

void ContactGridModel::moveToOtherGroup(const Place &place, int tableRow)
{
    Group *source = place.group;
    // A contact in sight stays in sight: its new group opens for it.
    const bool shown = source->open;
    const QVariant value = groupValueOf(tableRow);
    // Plain variables, not a structured binding: the lambda below captures the group (clang 14 refuses that).
    const auto found = findGroup(value);
    Group *target = found.first;
    const int position = found.second;
    if (!target) {
        const int at = position < int(m_groups.size()) ? m_groups[size_t(position)]->start : m_groupedRows;
        beginInsertRows({}, at, at);
        auto created = std::make_unique<Group>();
        created->value = value;
        created->open = shown;
        target = created.get();
        m_groups.insert(m_groups.begin() + position, std::move(created));
        layoutGroups(position);
        endInsertRows();
    } else if (shown) {
        setGroupOpen(target, true);
    }

    const int row = insertionPoint(target->rows, tableRow);
    const auto move = [&] {
        source->rows.erase(source->rows.begin() + place.row);
        target->rows.insert(target->rows.begin() + row, tableRow);
        layoutGroups(std::min(source->position, target->position));
    };
    if (shown) {
        // Different groups, so the destination never touches the moving row.
        const int from = source->start + 1 + place.row;
        const bool moving = beginMoveRows({}, from, from, {}, target->start + 1 + row);
        move();
        if (moving)
            endMoveRows();
    } else if (target->open) {
        const int at = target->start + 1 + row;
        beginInsertRows({}, at, at);
        move();
        endInsertRows();
    } else {
        move();
    }

    if (source->rows.empty()) {
        const int at = source->start;
        const int sourcePosition = source->position;
        beginRemoveRows({}, at, at);
        m_groups.erase(m_groups.begin() + sourcePosition);
        layoutGroups(sourcePosition);
        endRemoveRows();
    } else {
        emitGroupChanged(source);
    }
    emitGroupChanged(target);
    if (shown)
        emitRowChanged(target->start + 1 + row);
}

void ContactGridModel::contactsAboutToBeReset()
{
    if (m_resetBegun)
        return;
    beginResetModel();
    m_resetBegun = true;
    m_resetting = true;
    m_openValues = openGroupValues();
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
    rebuild(std::nullopt, std::exchange(m_openValues, {}));
    m_resetting = false;
    m_resetBegun = false;
    endResetModel();
    --m_following;
}

void ContactGridModel::contactsChanged(ContactField field)
{
    if (m_resetting)
        return;
    // The rows stay where they are unless the order, the groups or the filter may depend on the field.
    const auto orders = [field](std::optional<ContactField> by) {
        return by &&
               (*by == field || (*by == ContactField::CallTypeName && field == ContactField::CallType) ||
                (*by == ContactField::CallAlertName && field == ContactField::CallAlert));
    };
    if (m_rowFilter || orders(m_groupField) || (!isIdentity() && orders(m_sortField))) {
        contactsAboutToBeReset();
        contactsReset();
        return;
    }
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ContactGridModel::currentChanged(int row)
{
    if (m_resetting)
        return;
    Q_EMIT tableCurrentChanged(row);
}
