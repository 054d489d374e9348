#include "gui/dialogs/CallAlertChoiceDialog.h"

#include "core/lang/InterfaceTexts.h"

TFBulkEditCAlert::TFBulkEditCAlert(const Lang &lang, QWidget *parent)
    : BulkChoiceDialog("FBulkEditCAlert", lang.wndCAlert,
                       {{"rbNone", QStringLiteral("None")},
                        {"rbRing", QStringLiteral("Ring")},
                        {"rbOnline", QStringLiteral("Online Alert")}},
                       lang, parent)
{
}
