#pragma once

#include "core/model/ContactField.h"
#include "core/update/ListDifference.h"
#include "core/update/ListMerge.h"

#include <QAbstractTableModel>
#include <vector>

class ContactTable;
class InterfaceTexts;

// The rows of a list difference for a view: the added contacts, then the removed, then the changed, each
// with its tick. A changed field shows the current and the newer value side by side and is marked; a call
// sign of another under the same ID is marked as a possibly reassigned ID. The rows are computed when asked,
// so a difference of 100,000 contacts costs no item per cell.
class ListDifferenceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ListDifferenceModel(const ListDifference &difference, ListMerge &merge, const ContactTable &current,
                        const ContactTable &newer, const InterfaceTexts &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row of a category's `index`th contact.
    int rowOf(ListMerge::Category category, int index) const;
    // After a whole category was ticked or unticked.
    void categoryChanged(ListMerge::Category category);
    // After the fields a changed contact takes changed: the marks of the owned fields follow.
    void takenFieldsChanged();

Q_SIGNALS:
    void tickChanged(ListMerge::Category category);

private:
    struct Place
    {
        ListMerge::Category category;
        int index;
    };
    Place placeOf(int row) const;
    QString cellText(const Place &place, int column) const;
    bool showsChange(const ListDifference::Changed &changed, ContactField field) const;
    // The field of a column past the kind and the ID.
    ContactField fieldOf(int column) const;

    const ListDifference &m_difference;
    ListMerge &m_merge;
    const ContactTable &m_current;
    const ContactTable &m_newer;
    const InterfaceTexts &m_texts;
    const std::vector<ContactField> &m_fields;
};
