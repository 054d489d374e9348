/*
 * Supplies BulkChoiceDialog with the title and three call alert options, whose order fixes the
 * codes, so Online Alert in third place yields 2.
 */
#include "gui/dialogs/CallAlertChoiceDialog.h"

#include "core/lang/InterfaceTexts.h"

CallAlertChoiceDialog::CallAlertChoiceDialog(const InterfaceTexts &texts, QWidget *parent)
    : BulkChoiceDialog("FBulkEditCAlert", texts.callAlertWindowTitle,
                       {{"rbNone", QStringLiteral("None")},
                        {"rbRing", QStringLiteral("Ring")},
                        {"rbOnline", QStringLiteral("Online Alert")}},
                       texts, parent)
{
}
