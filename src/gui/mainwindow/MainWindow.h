#pragma once

#include "core/model/ContactField.h"

#include <QColor>
#include <QMainWindow>
#include <memory>

class ContactGrid;
class ContactEditCommands;
class CsvFileCommands;
class Interaction;
class NavBar;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;
class StatusProgress;
class TDM;

// The main window: navigation bar, the contact page with its grid, the user list page and the status bar.
// It applies the stored settings and language at start and carries every command of the program.
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    TFMain(TDM &dm, Interaction &ui, const QString &startupCsv, QWidget *parent = nullptr);
    ~TFMain() override;

    // Settings commands of the navigation bar.
    void actDiacriticsExecute();
    void actLenStrLimitExecute();
    void actLenStrLimitValueExecute();
    void actLangEnExecute();
    void actLangCzExecute();

    // CSV files.
    void actDclOpenCsvExecute();
    void actDclSaveCsvExecute();
    CsvFileCommands &csvCommands() const { return *m_csv; }

    // Contact editing.
    void actDCLEditExecute();
    void actDCLInsertExecute();
    void actDclFindExecute();
    void actDclDelSelRecExecute();
    void actDclDelAllRecExecute();
    void actDclBulkEditCityExecute();
    void actDclBulkEditStateExecute();
    void actDclBulkEditCountryExecute();
    void actDclBulkEditRemarksExecute();
    void actDclBulkEditCTypeExecute();
    void actDclBulkEditCAlertExecute();
    ContactEditCommands &editCommands() const { return *m_edit; }

    // Radio profiles.
    void InitDevice();
    void dxNavBar1LinkClick(const QString &itemName, int groupTag, int itemTag);

    // Contact grid presentation.
    void SetColumnColor(int aDevice);
    void SetGroupByBoxCaption(const QString &aCaption);

    // Applies a language to every text of the window and to the text variables.
    void SetLang(int aJazyk);

    // The status bar's panels, first to sixth (the first holds the gauge).
    QLabel *statusPanel(int number) const;
    StatusProgress &progress() const { return *m_progress; }
    ContactGrid *contactGrid() const { return gridDCL; }

    // Header colours of the contact grid's columns.
    QColor FClSkupina, FClId, FClAlert, FClName1, FClName2, FClCity, FClType, FClSign, FClState, FClCountry,
        FClRemarks;
    // Serial transfer state.
    bool DeviceReady = false;
    bool TimeOverflow = false;
    QString myDevice;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildNavBar();
    void buildStatusBar();
    void buildPopupMenu();
    QAction *addCommand(const QString &name, void (TFMain::*handler)() = nullptr);

    void FormCreate();
    void InitGlobal();
    void FormActivate();
    void FormDestroy();

    void deviceClick(int clickedTag);
    void showDevicePanel();
    void showDiacriticsPanel();
    void showLenStringLimitPanel();
    void showLenStringLimitValuePanel();
    void switchLanguage(int language);

    void SetLangWnds();
    void SetLangNavbars();
    void SetLangMenu();
    void SetLangLabels();
    void SetLangButtons();
    void SetLangStatusBars();
    void SetLangComboBoxes();
    void SetLangGrids();
    void SetLangDlgs();
    void SetLangMsgs();
    void SetLangInq();
    void setGridCaptions(ContactGrid *grid);
    void applyHeaderColors();
    void openRecordDialog(bool insert);
    void bulkWrite(int column);

    TDM &m_dm;
    Interaction &m_ui;
    QString m_startupCsv;
    bool m_activated = false;
    bool m_destroyed = false;

    NavBar *dxNavBar1 = nullptr;
    QStackedWidget *pcMain = nullptr;
    QWidget *tsDCL = nullptr;
    QWidget *tsBM = nullptr;
    ContactGrid *gridDCL = nullptr;
    ContactGrid *gridBM = nullptr;
    QPushButton *btnBMImport = nullptr;
    QPushButton *btnBmCancel = nullptr;
    QLabel *lbBMInfo = nullptr;
    QProgressBar *Gauge = nullptr;
    QList<QLabel *> m_panels; // second to sixth panel
    QMenu *PopupDCL = nullptr;
    QMenu *pupDclBulkEdit = nullptr;
    StatusProgress *m_progress = nullptr;
    std::unique_ptr<CsvFileCommands> m_csv;
    std::unique_ptr<ContactEditCommands> m_edit;
};

extern TFMain *FMain;
