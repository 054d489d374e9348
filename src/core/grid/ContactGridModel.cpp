#include "core/grid/ContactGridModel.h"

#include "core/config/CountryCodeTable.h"
#include "core/grid/CountFormat.h"
#include "core/model/ContactTable.h"

#include <algorithm>

namespace {
QString singleLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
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
      m_groupFormat(QStringLiteral("# ### ##0")), m_layout(table, *this),
      m_follower(table, m_layout, [this](int row) { Q_EMIT tableCurrentChanged(row); })
{
    for (ContactField field : m_columns)
        m_captions.append(ContactFields::name(field));
}

ContactGridModel::~ContactGridModel() = default;

void ContactGridModel::setGroupFormat(const QString &pattern)
{
    if (pattern == m_groupFormat)
        return;
    m_groupFormat = pattern;
    if (hasGroupRows())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void ContactGridModel::setRowFilter(std::function<bool(const ContactView &)> accepts)
{
    m_layout.setRowFilter(std::move(accepts));
}

void ContactGridModel::narrowRowFilter(std::function<bool(const ContactView &)> accepts)
{
    m_layout.narrowRowFilter(std::move(accepts));
}

// --- structure ---

int ContactGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_layout.rowCount();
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

bool ContactGridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && m_layout.groupRowAt(index.row());
}

bool ContactGridModel::isGroupOpen(const QModelIndex &groupRow) const
{
    const ContactRowLayout::Group *group =
        groupRow.isValid() && groupRow.model() == this ? m_layout.groupRowAt(groupRow.row()) : nullptr;
    return group && group->open;
}

QModelIndex ContactGridModel::groupRowOf(const QModelIndex &row) const
{
    if (!row.isValid() || row.model() != this)
        return {};
    const int groupRow = m_layout.groupRowOf(row.row());
    return groupRow < 0 ? QModelIndex() : index(groupRow, row.column());
}

int ContactGridModel::tableRow(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return m_layout.tableRowAt(index.row());
}

std::optional<qint32> ContactGridModel::idAt(const QModelIndex &index) const
{
    const int row = tableRow(index);
    return row < 0 ? std::nullopt : m_table.idAt(row);
}

QModelIndex ContactGridModel::indexOfTableRow(int tableRow, int column) const
{
    const int row = m_layout.displayRowOf(tableRow);
    return row < 0 ? QModelIndex() : index(row, column);
}

void ContactGridModel::setGroupOpen(const QModelIndex &groupRow, bool open)
{
    if (isGroupRow(groupRow))
        m_layout.setGroupOpen(groupRow.row(), open);
}

void ContactGridModel::setAllGroupsOpen(bool open)
{
    m_layout.setAllGroupsOpen(open);
}

void ContactGridModel::openGroupsOf(const QList<int> &tableRows)
{
    m_layout.openGroupsOf(tableRows);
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
    m_layout.sortBy(field, order);
}

void ContactGridModel::groupBy(std::optional<ContactField> field)
{
    m_layout.groupBy(field);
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

QString ContactGridModel::groupText(const ContactRowLayout::Group &group) const
{
    const ContactField field = *m_layout.groupField();
    const int column = columnOf(field);
    const QString caption = column >= 0 ? singleLine(m_captions.at(column)) : ContactFields::name(field);
    QString text = caption + QStringLiteral(": ") + displayValue(m_layout.groupValue(group)).toString();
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

QVariant ContactGridModel::groupRowData(const ContactRowLayout::Group &group, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(groupText(group)) : QVariant();
    case Qt::ToolTipRole:
        if (column == 0 && m_layout.groupField() == ContactField::Group)
            return groupHint(m_layout.groupValue(group), displayValue(m_layout.groupValue(group)).toString());
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case RawValueRole:
        return m_layout.groupValue(group);
    case GroupRowRole:
        return true;
    case GroupCountRole:
        return group.count;
    case GroupOpenRole:
        return group.open;
    default:
        return {};
    }
}

QVariant ContactGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    if (const ContactRowLayout::Group *group = m_layout.groupRowAt(index.row()))
        return groupRowData(*group, index.column(), role);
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
    if (hasGroupRows() && columnOf(*m_layout.groupField()) == section)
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

// --- selections ---

QItemSelection ContactGridModel::selectionOfTableRows(QList<int> tableRows) const
{
    QItemSelection selection;
    if (tableRows.isEmpty())
        return selection;
    const std::vector<int> rows = m_layout.displayRowsOf(tableRows);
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

// --- the layout's changes ---

void ContactGridModel::aboutToInsertRows(int first, int last)
{
    beginInsertRows({}, first, last);
}

void ContactGridModel::insertedRows()
{
    endInsertRows();
}

void ContactGridModel::aboutToRemoveRows(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void ContactGridModel::removedRows()
{
    endRemoveRows();
}

void ContactGridModel::aboutToMoveRow(int row, int destination)
{
    // The layout never moves a row onto its own place, which is all that Qt refuses.
    [[maybe_unused]] const bool moving = beginMoveRows({}, row, row, {}, destination);
    Q_ASSERT(moving);
}

void ContactGridModel::movedRow()
{
    endMoveRows();
}

void ContactGridModel::changedRows(int first, int last)
{
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void ContactGridModel::changedGroupRow(int row)
{
    // The group row shows across the whole width.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1),
                       {Qt::DisplayRole, GroupCountRole, GroupOpenRole});
}

void ContactGridModel::aboutToChangeLayout()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_persistentBefore = persistentIndexList();
    std::vector<int> rows;
    rows.reserve(size_t(m_persistentBefore.size()));
    for (const QModelIndex &index : std::as_const(m_persistentBefore))
        rows.push_back(index.row());
    m_anchors = m_layout.anchorsAt(rows);
}

void ContactGridModel::changedLayout()
{
    const std::vector<int> rows = m_layout.rowsOf(std::exchange(m_anchors, {}));
    QModelIndexList after;
    after.reserve(m_persistentBefore.size());
    for (qsizetype i = 0; i < m_persistentBefore.size(); ++i) {
        const int row = rows[size_t(i)];
        after.append(row < 0 ? QModelIndex() : createIndex(row, m_persistentBefore[i].column()));
    }
    changePersistentIndexList(std::exchange(m_persistentBefore, {}), after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactGridModel::aboutToReset()
{
    beginResetModel();
}

void ContactGridModel::finishedReset()
{
    endResetModel();
}
