#include "gui/dialogs/CallTypeChoiceDialog.h"

#include "core/lang/InterfaceTexts.h"

TFBulkEditCType::TFBulkEditCType(const Lang &lang, QWidget *parent)
    : BulkChoiceDialog("FBulkEditCType", lang.wndCType,
                       {{"rbPrivate", QStringLiteral("Private Call")},
                        {"rbGroup", QStringLiteral("Group Call")},
                        {"rbAll", QStringLiteral("All Call")}},
                       lang, parent)
{
}
