#pragma once

#include "core/update/ListMerge.h"

#include <QDialog>

class InterfaceTexts;
class ListDifferenceModel;
class ListUpdateCommands;
class QCheckBox;

// The difference of a newer list from the user's (FUpdateFrom): a count and a tick per category, the
// differing contacts with a tick each, the owned fields (remarks, call type, call alert) taken only when
// ticked, then Apply or Cancel. The ticks go straight into the update's merge; Apply accepts.
class UpdateFromDialog : public QDialog
{
    Q_OBJECT

public:
    UpdateFromDialog(ListUpdateCommands &update, const InterfaceTexts &texts, QWidget *parent = nullptr);

private:
    // A category's box shows whether all, some or none of its contacts are ticked.
    void showCategoryTicks(ListMerge::Category category);
    QCheckBox *categoryBox(ListMerge::Category category) const;

    ListMerge &m_merge;
    ListDifferenceModel *m_model = nullptr;
    QCheckBox *m_added = nullptr;
    QCheckBox *m_removed = nullptr;
    QCheckBox *m_changed = nullptr;
};
