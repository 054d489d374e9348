/*
 * Presents a ListDifference as one flat table, with the added, removed and changed contacts
 * stacked in that order. placeOf() turns a row into a category and an index within it, and rowOf()
 * goes the other way; cell texts, ticks and colours are looked up from there in the two contact
 * tables and the merge. No ticks are kept here: setData() writes them to the shared ListMerge.
 * Code that changes the merge directly has to call categoryChanged() or takenFieldsChanged()
 * afterwards, or the views keep showing the old state.
 */
#include "gui/dialogs/ListDifferenceModel.h"

#include "core/grid/FieldText.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"
#include "core/update/ListDifference.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {
// Column 0 holds the kind of difference and the tick, column 1 the ID, and the fields of m_fields
// follow from column 2.
constexpr int KindColumn = 0;
constexpr int IdColumn = 1;
constexpr int FirstFieldColumn = 2;

// The captions of the contact list's columns, for the same fields.
const char *captionKey(ContactField field)
{
    switch (field) {
    case ContactField::Id:
        return "GridDclID";
    case ContactField::Group:
        return "GridDclGroup";
    case ContactField::CallAlert:
        return "GridDclCAlert";
    case ContactField::FirstName:
        return "GridDclName1";
    case ContactField::LastName:
        return "GridDclName2";
    case ContactField::City:
        return "GridDclCity";
    case ContactField::CallType:
        return "GridDclCType";
    case ContactField::State:
        return "GridDclState";
    case ContactField::CallSign:
        return "GridDclCSign";
    case ContactField::Country:
        return "GridDclCountry";
    case ContactField::Remarks:
        return "GridDclRemarks";
    default:
        // A field without a caption gets an empty heading in headerData().
        return nullptr;
    }
}

// The codes show as the list shows them, by their names.
QString fieldText(const ContactTable &table, int row, ContactField field)
{
    if (field == ContactField::CallType)
        return table.value(row, ContactField::CallTypeName).toString();
    if (field == ContactField::CallAlert)
        return table.value(row, ContactField::CallAlertName).toString();
    FieldText::Buffer buffer;
    return FieldText::of(table.view(row), field, buffer).toString();
}
} // namespace

// The difference, the merge, both tables and the texts are held by reference, so they must outlive
// the model.
ListDifferenceModel::ListDifferenceModel(const ListDifference &difference, ListMerge &merge,
                                         const ContactTable &current, const ContactTable &newer,
                                         const InterfaceTexts &texts, QObject *parent)
    : QAbstractTableModel(parent), m_difference(difference), m_merge(merge), m_current(current),
      m_newer(newer), m_texts(texts), m_fields(ListDifference::fields())
{
}

int ListDifferenceModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of a cell, and a flat table has none.
    if (parent.isValid())
        return 0;
    return int(m_difference.added().size() + m_difference.removed().size() + m_difference.changed().size());
}

int ListDifferenceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstFieldColumn + int(m_fields.size());
}

// Takes the sizes of the earlier blocks off the row. With 3 added and 2 removed, row 2 is Added 2,
// row 4 is Removed 1 and row 5 is Changed 0.
ListDifferenceModel::Place ListDifferenceModel::placeOf(int row) const
{
    const int added = int(m_difference.added().size());
    const int removed = int(m_difference.removed().size());
    if (row < added)
        return {ListMerge::Category::Added, row};
    if (row < added + removed)
        return {ListMerge::Category::Removed, row - added};
    return {ListMerge::Category::Changed, row - added - removed};
}

// The inverse of placeOf(): with 3 added and 2 removed, Changed 0 gives row 5. The index isn't
// checked against the size of the category.
int ListDifferenceModel::rowOf(ListMerge::Category category, int index) const
{
    switch (category) {
    case ListMerge::Category::Added:
        return index;
    case ListMerge::Category::Removed:
        return int(m_difference.added().size()) + index;
    case ListMerge::Category::Changed:
        break;
    }
    return int(m_difference.added().size() + m_difference.removed().size()) + index;
}

ContactField ListDifferenceModel::fieldOf(int column) const
{
    // Column 2 gives m_fields[0]. The kind column must not get here, as 0 - 2 would become a huge
    // index; the callers deal with it first.
    return column == IdColumn ? ContactField::Id : m_fields[size_t(column - FirstFieldColumn)];
}

QString ListDifferenceModel::cellText(const Place &place, int column) const
{
    if (column == KindColumn) {
        switch (place.category) {
        case ListMerge::Category::Added:
            return m_texts.text(u"Label", u"updRowAdded");
        case ListMerge::Category::Removed:
            return m_texts.text(u"Label", u"updRowRemoved");
        case ListMerge::Category::Changed:
            break;
        }
        const QString changed = m_texts.text(u"Label", u"updRowChanged");
        // The suffix tells of a possibly reassigned ID in words, beside the colour that data()
        // gives the call sign.
        return m_difference.changed()[size_t(place.index)].reassigned
                   ? changed + QStringLiteral(" (") + m_texts.text(u"Label", u"updReassigned") + u')'
                   : changed;
    }
    // An added contact exists only in the newer table and a removed one only in the current table,
    // so each index list must be read with its own table.
    const ContactField field = fieldOf(column);
    switch (place.category) {
    case ListMerge::Category::Added:
        return fieldText(m_newer, m_difference.added()[size_t(place.index)], field);
    case ListMerge::Category::Removed:
        return fieldText(m_current, m_difference.removed()[size_t(place.index)], field);
    case ListMerge::Category::Changed:
        break;
    }
    // A changed contact has a row in both tables, and the two row numbers are independent of each
    // other.
    const ListDifference::Changed &changed = m_difference.changed()[size_t(place.index)];
    const QString old = fieldText(m_current, changed.currentRow, field);
    return showsChange(changed, field)
               ? old + QStringLiteral(" → ") + fieldText(m_newer, changed.newRow, field)
               : old;
}

bool ListDifferenceModel::showsChange(const ListDifference::Changed &changed, ContactField field) const
{
    // Names compared joined mark both name fields, though one of them may read the same.
    return (changed.fields & ListDifference::bit(field)) &&
           fieldText(m_current, changed.currentRow, field) != fieldText(m_newer, changed.newRow, field);
}

// Text and tick are answered for rows of all categories; the marks further down only for a field
// of a changed contact that really reads differently.
QVariant ListDifferenceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Place place = placeOf(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(place, column);
    if (role == Qt::CheckStateRole && column == KindColumn)
        return m_merge.isTicked(place.category, place.index) ? Qt::Checked : Qt::Unchecked;
    if (place.category != ListMerge::Category::Changed || column == KindColumn || column == IdColumn)
        return {};
    const ListDifference::Changed &changed = m_difference.changed()[size_t(place.index)];
    const ContactField field = fieldOf(column);
    if (!showsChange(changed, field))
        return {};
    // Whether the merge would take the newer value of this field: bold if so, italic if the
    // current value stays.
    const bool taken = m_merge.takenFields() & ListDifference::bit(field);
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(taken);
        font.setItalic(!taken);
        return font;
    }
    // The first match wins, so the call sign of a reassigned ID is reddish even when the field is
    // taken; otherwise taken fields are yellow and the rest grey.
    if (role == Qt::BackgroundRole)
        return QBrush(field == ContactField::CallSign && changed.reassigned ? QColor(255, 205, 195)
                      : taken                                               ? QColor(255, 240, 170)
                                                                            : QColor(235, 235, 235));
    // The backgrounds above are fixed light colours, so the text is fixed to black; a dark theme's
    // light text would be hard to read on them.
    if (role == Qt::ForegroundRole)
        return QBrush(QColor(Qt::black));
    return {};
}

// Only the tick in the kind column can be edited. Any value other than Qt::Checked unticks the
// contact.
bool ListDifferenceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != KindColumn || role != Qt::CheckStateRole)
        return false;
    const Place place = placeOf(index.row());
    m_merge.setTicked(place.category, place.index, value.toInt() == Qt::Checked);
    // The first signal repaints the cell, the second lets a listener bring its summary of the
    // category up to date.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT tickChanged(place.category);
    return true;
}

Qt::ItemFlags ListDifferenceModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == KindColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ListDifferenceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == KindColumn)
        return m_texts.text(u"Label", u"updKindColumn");
    const char *key = captionKey(fieldOf(section));
    return key ? m_texts.text(u"Grid", QString::fromLatin1(key)) : QString();
}

void ListDifferenceModel::categoryChanged(ListMerge::Category category)
{
    // An empty category has no last row: count - 1 would be -1 and point into the block before it.
    const int count = m_merge.count(category);
    if (count == 0)
        return;
    Q_EMIT dataChanged(index(rowOf(category, 0), KindColumn), index(rowOf(category, count - 1), KindColumn),
                       {Qt::CheckStateRole});
}

void ListDifferenceModel::takenFieldsChanged()
{
    const int count = m_merge.count(ListMerge::Category::Changed);
    if (count == 0)
        return;
    // Naming no roles marks all of them as changed, which is needed because both the font and the
    // background depend on the taken fields. Kind and ID carry no such marks and are left out.
    Q_EMIT dataChanged(index(rowOf(ListMerge::Category::Changed, 0), FirstFieldColumn),
                       index(rowOf(ListMerge::Category::Changed, count - 1), columnCount() - 1));
}
