/*
 * Holds the values, one check for each value, and m_listed, the indexes of the values shown now.
 * Row 0 stands for the listed values together, and row n after it stands for m_listed[n - 1]. A
 * search rebuilds m_listed alone; the checks are stored by value index, so they outlast it.
 * Setting new values replaces all three and lists everything again.
 */
#include "gui/grid/ColumnValueListModel.h"

#include "core/grid/ColumnFilter.h"

#include <numeric>

ColumnValueListModel::ColumnValueListModel(QObject *parent) : QAbstractListModel(parent) {}

void ColumnValueListModel::setTexts(const QString &allText, const QString &blanksText)
{
    m_allText = allText;
    m_blanksText = blanksText;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

void ColumnValueListModel::setValues(const QList<ColumnValueCounts::Value> &values,
                                     const ColumnFilter &current)
{
    beginResetModel();
    m_values = values;
    m_checked.assign(size_t(m_values.size()), true);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_checked[size_t(i)] = current.isChecked(m_values.at(i).text);
    m_listed.resize(size_t(m_values.size()));
    std::iota(m_listed.begin(), m_listed.end(), 0);
    endResetModel();
}

void ColumnValueListModel::setSearchText(const QString &text)
{
    // Borrowing the filter's own test keeps the search matching in the same way as the text
    // condition.
    ColumnFilter search;
    search.setTextCondition(ColumnFilter::TextMatch::Contains, text);
    beginResetModel();
    m_listed.clear();
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (search.accepts(m_values.at(i).text))
            m_listed.push_back(int(i));
    }
    endResetModel();
}

std::optional<QStringList> ColumnValueListModel::checkedValues() const
{
    QStringList checked;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (m_checked[size_t(i)])
            checked.append(m_values.at(i).text);
    }
    // With 5 values, 5 checks give nullopt and 4 give a list of four. No checks give an empty
    // list, which is not the same as nullopt. A column without values ends here too, since 0
    // equals 0.
    if (checked.size() == m_values.size())
        return std::nullopt;
    return checked;
}

Qt::CheckState ColumnValueListModel::allState() const
{
    bool any = false;
    bool all = true;
    // When the search leaves nothing listed, the loop does not run and the state is Checked.
    for (int value : m_listed) {
        any = any || m_checked[size_t(value)];
        all = all && m_checked[size_t(value)];
    }
    return all ? Qt::Checked : (any ? Qt::PartiallyChecked : Qt::Unchecked);
}

int ColumnValueListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no rows, and the top level has at least row 0, even without
    // values.
    return parent.isValid() ? 0 : 1 + int(m_listed.size());
}

QVariant ColumnValueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.row() == 0) {
        if (role == Qt::DisplayRole)
            return m_allText;
        if (role == Qt::CheckStateRole)
            return allState();
        return {};
    }
    // If the search left the values 2 and 5, row 2 reads m_listed[1] and so shows value 5.
    const int value = m_listed[size_t(index.row() - 1)];
    const ColumnValueCounts::Value &entry = m_values.at(value);
    switch (role) {
    case Qt::DisplayRole:
        return QString((entry.text.isEmpty() ? m_blanksText : entry.text) + QStringLiteral("  (") +
                       QString::number(entry.count) + u')');
    case Qt::EditRole:
        return entry.text;
    case Qt::CheckStateRole:
        return m_checked[size_t(value)] ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool ColumnValueListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    // A partial check counts as checked.
    const bool checked = value.toInt() != Qt::Unchecked;
    if (index.row() == 0) {
        for (int listed : m_listed)
            m_checked[size_t(listed)] = checked;
        Q_EMIT dataChanged(this->index(0), this->index(rowCount() - 1), {Qt::CheckStateRole});
        return true;
    }
    m_checked[size_t(m_listed[size_t(index.row() - 1)])] = checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    // The state of row 0 is computed from the listed checks, so it may change with any of them and
    // has to be redrawn too.
    Q_EMIT dataChanged(this->index(0), this->index(0), {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ColumnValueListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}
