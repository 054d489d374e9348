#pragma once

#include "gui/dialogs/BulkChoiceDialog.h"

// The call type for a bulk write: Private Call (0), Group Call (1) or All Call (2).
class CallTypeChoiceDialog : public BulkChoiceDialog
{
    Q_OBJECT

public:
    explicit CallTypeChoiceDialog(const InterfaceTexts &texts, QWidget *parent = nullptr);
};
