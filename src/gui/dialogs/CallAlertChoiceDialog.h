#pragma once

#include "gui/dialogs/BulkChoiceDialog.h"

// The call alert for a bulk write: None (0), Ring (1) or Online Alert (2).
class CallAlertChoiceDialog : public BulkChoiceDialog
{
    Q_OBJECT

public:
    explicit CallAlertChoiceDialog(const InterfaceTexts &texts, QWidget *parent = nullptr);
};
