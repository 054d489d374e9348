/*
 * Supplies BulkChoiceDialog with the title and three call type options, whose order fixes the
 * codes, so All Call in third place yields 2.
 */
#include "gui/dialogs/CallTypeChoiceDialog.h"

#include "core/lang/InterfaceTexts.h"

CallTypeChoiceDialog::CallTypeChoiceDialog(const InterfaceTexts &texts, QWidget *parent)
    : BulkChoiceDialog("FBulkEditCType", texts.callTypeWindowTitle,
                       {{"rbPrivate", QStringLiteral("Private Call")},
                        {"rbGroup", QStringLiteral("Group Call")},
                        {"rbAll", QStringLiteral("All Call")}},
                       texts, parent)
{
}
