/*
 * Shows the difference between two contact lists and lets the user tick what to take over, by
 * category, by contact or by owned field. The ListMerge of the update is the one place where the
 * ticks live; the boxes and the table model only display it. A category box changes the merge and
 * then has the model refresh its rows, while a tick in a row comes back through tickChanged to
 * refresh the category box. Apply and Cancel differ only in the dialog's result.
 */
#include "gui/dialogs/UpdateFromDialog.h"

#include "core/lang/InterfaceTexts.h"
#include "core/update/ListUpdateCommands.h"
#include "gui/dialogs/ListDifferenceModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Ties a check box to the field it controls: its object name, the field whose bit it switches and
// the key of its caption among the menu texts.
struct OwnedField
{
    const char *name;
    ContactField field;
    const char *captionKey;
};
const OwnedField ownedFields[] = {
    {"cbUpdTakeRemarks", ContactField::Remarks, "DclBulkRemarks"},
    {"cbUpdTakeCallType", ContactField::CallType, "DclBulkCType"},
    {"cbUpdTakeCallAlert", ContactField::CallAlert, "DclBulkCAlert"},
};
} // namespace

UpdateFromDialog::UpdateFromDialog(ListUpdateCommands &update, const InterfaceTexts &texts, QWidget *parent)
    : QDialog(parent), m_merge(update.merge())
{
    setObjectName(QStringLiteral("FUpdateFrom"));
    setWindowTitle(texts.text(u"Label", u"updCaption"));
    const ListDifference &difference = update.difference();

    auto *layout = new QVBoxLayout(this);
    auto *summary = new QHBoxLayout;
    const auto addCategory = [&](const char *name, const char *key, ListMerge::Category category) {
        auto *box =
            new QCheckBox(texts.text(u"Label", QString::fromLatin1(key)).arg(m_merge.count(category)));
        box->setObjectName(QLatin1String(name));
        // An empty category has nothing to tick, so its box can't be clicked.
        box->setEnabled(m_merge.count(category) > 0);
        summary->addWidget(box);
        // Listens to clicked, which only a user's click emits, so setting the box from
        // showCategoryTicks() doesn't end up here again. The handler uses m_model, which is
        // created further down but exists before any click can arrive.
        connect(box, &QCheckBox::clicked, this, [this, category] {
            // A click ticks the whole category unless all of it is ticked already.
            m_merge.setTicked(category, m_merge.tickedCount(category) < m_merge.count(category));
            m_model->categoryChanged(category);
            // The click has already moved the box to a state of its own choosing, so it is set
            // again from the merge.
            showCategoryTicks(category);
        });
        return box;
    };
    m_added = addCategory("cbUpdAdded", "updAdded", ListMerge::Category::Added);
    m_removed = addCategory("cbUpdRemoved", "updRemoved", ListMerge::Category::Removed);
    m_changed = addCategory("cbUpdChanged", "updChanged", ListMerge::Category::Changed);
    auto *unchanged = new QLabel(texts.text(u"Label", u"updUnchanged").arg(difference.unchangedCount()));
    unchanged->setObjectName(QStringLiteral("lbUpdUnchanged"));
    summary->addWidget(unchanged);
    summary->addStretch();
    layout->addLayout(summary);

    m_model = new ListDifferenceModel(difference, m_merge, update.current(), update.newer(), texts, this);
    auto *view = new QTableView;
    view->setObjectName(QStringLiteral("tvUpdRows"));
    view->setModel(m_model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Needs the model to be set, as the widths are taken from its contents.
    view->resizeColumnsToContents();
    layout->addWidget(view, 1);
    connect(m_model, &ListDifferenceModel::tickChanged, this, &UpdateFromDialog::showCategoryTicks);

    auto *owned = new QHBoxLayout;
    owned->addWidget(new QLabel(texts.text(u"Label", u"updTakeOwned")));
    for (const OwnedField &field : ownedFields) {
        auto *box = new QCheckBox(texts.text(u"Menu", QString::fromLatin1(field.captionKey)));
        box->setObjectName(QLatin1String(field.name));
        // Set before toggled is connected, so showing the opening state doesn't write to the
        // merge.
        box->setChecked(m_merge.takenFields() & ListDifference::bit(field.field));
        owned->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, field = field.field](bool on) {
            const ListDifference::FieldMask bit = ListDifference::bit(field);
            // Sets or clears the bit of this one field and keeps the others as they are.
            m_merge.setTakenFields(on ? m_merge.takenFields() | bit : m_merge.takenFields() & ~bit);
            m_model->takenFieldsChanged();
        });
    }
    owned->addStretch();
    layout->addLayout(owned);

    auto *buttons = new QDialogButtonBox;
    QPushButton *apply = buttons->addButton(texts.text(u"Button", u"btnApply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnUpdApply"));
    apply->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(texts.text(u"Button", u"btnCancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnUpdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Ticks may already be set in the merge when the dialog opens, so the boxes take their first
    // state from it.
    for (ListMerge::Category category :
         {ListMerge::Category::Added, ListMerge::Category::Removed, ListMerge::Category::Changed})
        showCategoryTicks(category);
    resize(900, 500);
}

// Changed is handled after the switch, so every path returns a box.
QCheckBox *UpdateFromDialog::categoryBox(ListMerge::Category category) const
{
    switch (category) {
    case ListMerge::Category::Added:
        return m_added;
    case ListMerge::Category::Removed:
        return m_removed;
    case ListMerge::Category::Changed:
        break;
    }
    return m_changed;
}

// With 5 contacts, 0 ticked shows an empty box, 5 a full one and 2 a partial one. Zero is tested
// first, so an empty category, 0 of 0, shows as unticked rather than complete.
void UpdateFromDialog::showCategoryTicks(ListMerge::Category category)
{
    const int ticked = m_merge.tickedCount(category);
    QCheckBox *box = categoryBox(category);
    box->setCheckState(ticked == 0                         ? Qt::Unchecked
                       : ticked == m_merge.count(category) ? Qt::Checked
                                                           : Qt::PartiallyChecked);
}
