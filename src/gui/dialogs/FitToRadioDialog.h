#pragma once

#include "core/fit/ContactFit.h"
#include "core/fit/FitPriority.h"

#include <QDialog>

#include <memory>
#include <optional>

class DataModule;
class QLabel;
class QLineEdit;
class QListWidget;

// "Fit to Radio" (FFitToRadio): the selected profile's capacity beside the list's count, the priority items
// ordered by drag and ticked to take part, the user's own DMR ID for the nearest item, and the live figure
// of what fits. The window applies or saves what the user chose.
class FitToRadioDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice
    {
        Cancel,
        Apply,
        SaveAs
    };

    FitToRadioDialog(const DataModule &dm, std::optional<qint32> myId, QWidget *parent = nullptr);
    ~FitToRadioDialog() override;

    Choice choice() const { return m_choice; }
    // The ticked items in their order.
    FitPriority::Items items() const;
    std::optional<qint32> myId() const;

private:
    void refigure();
    void addGroupItem(qint32 group);
    void finish(Choice choice);

    const DataModule &m_dm;
    FitPriority::Items m_offered;
    QListWidget *m_list = nullptr;
    QLineEdit *m_myId = nullptr;
    QLabel *m_figure = nullptr;
    std::unique_ptr<ContactFit> m_fit;
    std::optional<qint32> m_fitMyId;
    Choice m_choice = Choice::Cancel;
};
