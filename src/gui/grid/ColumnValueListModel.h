#pragma once

#include "core/grid/ColumnValueCounts.h"

#include <QAbstractListModel>
#include <QStringList>
#include <optional>
#include <vector>

class ColumnFilter;

// The checklist of a column's header filter: "(All)" first, then each distinct value of the column with its
// count, each with a check box. A search narrows the values listed; "(All)" checks or clears the values
// listed and shows whether all, some or none of them are checked. Checks of values the search hides stay as
// they are.
class ColumnValueListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ColumnValueListModel(QObject *parent = nullptr);

    void setTexts(const QString &allText, const QString &blanksText);
    // The values to offer, checked as `current` lets them through its list of values.
    void setValues(const QList<ColumnValueCounts::Value> &values, const ColumnFilter &current);
    // Lists only the values that contain this text, as the filters' text condition reads it.
    void setSearchText(const QString &text);

    // The checked values; nothing when every value is checked.
    std::optional<QStringList> checkedValues() const;
    int valueCount() const { return int(m_values.size()); }
    // Values listed now, "(All)" not counted.
    int listedCount() const { return int(m_listed.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Qt::CheckState allState() const;

    QString m_allText;
    QString m_blanksText;
    QList<ColumnValueCounts::Value> m_values;
    std::vector<bool> m_checked;
    std::vector<int> m_listed; // indexes into m_values
};
