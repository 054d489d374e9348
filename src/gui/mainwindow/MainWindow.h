#pragma once

#include "core/config/ProfileSelection.h"
#include "core/model/ContactField.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class ConnectionSettingsCommands;
class ContactGrid;
class ContactEditCommands;
class CsvFileCommands;
class DocumentCommands;
class Interaction;
class NavBar;
class OutputSettingsCommands;
class QAction;
class MainMenus;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QWidget;
class RadioTransferCommands;
class RecentFilesMenu;
class SerialLink;
class StatusProgress;
class BrowserProfileFolder;
class UserListCommands;
class WebBrowserWindow;
class WebImportCommands;
class WindowMemory;
class ListUpdateCommands;
class DataModule;
class UserListPage;
class ContactListControls;

// The main window: navigation bar, the contact page with its grid, the user list page and the status bar.
// It applies the stored settings and language at start and carries every command of the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The commands of the grid's menu. Each is one action, whichever menu or key starts it.
    enum class Command
    {
        OpenCsv,
        ReadFromDevice,
        OpenOdskaWebsite,
        OpenHamDmrWebsite,
        ImportFromBrandMeister,
        ChooseCertificateAuthority,
        FindById,
        InsertContact,
        EditContact,
        BulkWriteCity,
        BulkWriteState,
        BulkWriteCountry,
        BulkWriteRemarks,
        BulkWriteCallType,
        BulkWriteCallAlert,
        DeleteSelected,
        DeleteAll,
        WriteToDevice,
        SaveCsv,
        FitToRadio,
    };
    static constexpr int CommandCount = int(Command::FitToRadio) + 1;

    // The status bar's panels after the first one, which holds the gauge.
    enum class StatusPanel
    {
        Activity,
        Device,
        Diacritics,
        LengthLimitOn,
        LengthLimit,
    };
    static constexpr int StatusPanelCount = int(StatusPanel::LengthLimit) + 1;

    MainWindow(DataModule &dm, Interaction &ui, const QString &startupCsv, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The one action of a command; every menu that offers the command holds this object.
    QAction *commandAction(Command command) const { return m_actions[size_t(command)]; }

    // Settings commands of the navigation bar; the output settings run in OutputSettingsCommands.
    void toggleDiacritics();
    void toggleLengthLimit();
    void askLengthLimit();
    void switchToEnglish();
    void switchToCzech();

    // CSV files.
    void openCsv();
    void saveCsv();
    // Opens one of the recently opened files, after the question before the list is replaced.
    void openRecentFile(const QString &path);
    CsvFileCommands &csvCommands() const { return *m_csv; }
    // Undo and redo, Save and Save As, the title, a dropped file.
    DocumentCommands &document() const { return *m_document; }

    // Contact editing.
    void editContact();
    void insertContact();
    void findById();
    void deleteSelected();
    void deleteAll();
    // "Fit to Radio": the dialog, then the fit applied as one step or a fitted copy saved.
    void fitToRadio();
    void bulkWriteCity();
    void bulkWriteState();
    void bulkWriteCountry();
    void bulkWriteRemarks();
    void bulkWriteCallType();
    void bulkWriteCallAlert();
    ContactEditCommands &editCommands() const { return *m_edit; }

    // Radio transfers over the serial cable.
    void readFromDevice();
    void writeToDevice();
    // The ports to try and the time limits are set here (the --port option, tests).
    RadioTransferCommands &transferCommands() const { return *m_transfer; }
    // "Verify after writing" (actRadioVerifyAfterWrite), checkable, on until the user turns it off; the
    // window remembers it. A menu that offers it holds this object.
    QAction *verifyAfterWriteAction() const { return m_verifyAfterWrite; }

    // The downloaded user list. Showing its page offers the region filters (none chosen) and drops any
    // condition on the group column; showing the contact page again puts them away. The page's Import and
    // Cancel are signals of userListPage().
    void showUserListPage();
    void showContactPage();
    // "Import From BrandMeister": downloads the user list and shows it on its page.
    void importFromBrandMeister();
    // "Trusted Certificate Authority": one more authority the download trusts (a company proxy's), chosen
    // or forgotten here and kept with the window's memory.
    void chooseCertificateAuthority();
    // The address, time limits and trusted authorities of the download are set here (tests).
    UserListCommands &userListCommands() const { return *m_userListCommands; }
    // A region filter item of the navigation bar (tags 1000 to 1008): the item without a region shows the
    // whole list (the name filters stay), a region replaces every filter of the list with its groups.
    void selectRegionFilter(int tag);
    UserListPage *userListPage() const { return m_userListPage; }

    // "Download from Odska website" and "Download from HAM DMR cz website": after the checks and the
    // question, the web window opens on the site, modal; it is destroyed once closed, and the browser
    // profile's folder goes with it.
    void openOdskaWebsite();
    void openHamDmrWebsite();
    // The open web window; nullptr when none is open.
    WebBrowserWindow *webWindow() const;
    WebImportCommands &webImportCommands() const { return *m_webCommands; }
    BrowserProfileFolder &browserProfileFolder() const { return *m_browserFolder; }

    // File → Settings: the addresses, region lists and extra authority in their dialog (actFileSettings).
    void openSettings();
    QAction *settingsAction() const { return m_settingsAction; }
    // File → Update From: a newer list's difference, and the part the user ticks taken in as one step.
    void updateFrom();

    // Radio profiles.
    void loadProfiles();
    void navBarLinkClicked(const QString &itemName, int groupTag, int itemTag);

    // Contact grid presentation.
    // Lights the headers of the columns that the radio family of profile `tag` carries in its files.
    void colourHeaders(int tag);
    void setGroupByBoxCaption(const QString &caption);

    // What the window remembers between runs (size, place, splitter, recent files, the dialogs' folder). The
    // program gives one; without it (tests) nothing is read or written.
    void setMemory(WindowMemory *memory);
    RecentFilesMenu *recentFilesMenu() const { return m_recentMenu; }
    // The menu bar and the toolbar.
    MainMenus *menus() const { return m_menus; }

    // Applies a language to every text of the window and to the text variables.
    void setLanguage(int language);

    // Object names sbPanel2 to sbPanel6, in the order of StatusPanel.
    QLabel *statusPanel(StatusPanel panel) const { return m_panels[size_t(panel)]; }
    StatusProgress &progress() const { return *m_progress; }
    ContactGrid *contactGrid() const { return m_contactGrid; }
    ContactListControls *contactListControls() const { return m_contactControls; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildNavBar();
    void buildStatusBar();
    void buildPopupMenu();
    QAction *addCommand(Command command);
    // Whether a command may start now: the contact page shows and no long operation holds the window.
    bool commandsAvailable() const;
    void rebuildRecentFilesMenu();
    void rememberFile(const QString &path);
    void clearRecentFiles();

    void applyStoredSettings();
    void openStartupFile();

    void selectProfile(int clickedTag);
    void showDevicePanel();
    // Checks the menu bar's entry of the profile the navigation bar marks.
    void showProfileInMenu();
    void showAttachedDevice();
    // The marks of the output settings' items and their panels.
    void showOutputSettings();
    void showOutputSettingPanels();
    void switchLanguage(int language);
    // Marks one region filter item and clears the others' marks.
    void markRegionItem(const QString &itemName);
    QString markedRegionItem() const;
    void setRegionItemsEnabled(bool enabled);

    void applyWindowTexts();
    void applyNavBarTexts();
    void applyMenuTexts();
    void applyLabelTexts();
    void applyButtonTexts();
    void applyStatusTexts();
    void applyGridTexts();
    void applyDialogTexts();
    void applyMessageTexts();
    void applyPromptTexts();
    void setBuiltInGridCaptions(ContactGrid *grid);
    void setGridCaptions(ContactGrid *grid);
    void openRecordDialog(bool insert);
    // The difference's dialog, then the apply as one step (back on the contact list page when the newer
    // list is the downloaded one).
    void runUpdate(bool fromUserList = false);
    void openWebSite(qint32 site);
    void bulkWrite(int column);

    DataModule &m_dm;
    Interaction &m_ui;
    QString m_startupCsv;
    ProfileSelection m_profiles;
    bool m_activated = false;
    bool m_closed = false;
    // The identity of the radio the last transfer reached, shown in the device panel until another profile
    // is selected.
    QString m_attachedDevice;

    QSplitter *m_splitter = nullptr;
    NavBar *m_navBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_contactPage = nullptr;
    UserListPage *m_userListPage = nullptr;
    ContactGrid *m_contactGrid = nullptr;
    ContactListControls *m_contactControls = nullptr;
    ContactGrid *m_userListGrid = nullptr;
    QProgressBar *m_gauge = nullptr;
    QToolButton *m_cancelButton = nullptr;
    std::array<QLabel *, StatusPanelCount> m_panels{};
    std::array<QAction *, CommandCount> m_actions{};
    QAction *m_verifyAfterWrite = nullptr;
    QMenu *m_popupMenu = nullptr;
    QMenu *m_bulkWriteMenu = nullptr;
    RecentFilesMenu *m_recentMenu = nullptr;
    MainMenus *m_menus = nullptr;
    WindowMemory *m_memory = nullptr;
    StatusProgress *m_progress = nullptr;
    std::unique_ptr<CsvFileCommands> m_csv;
    DocumentCommands *m_document = nullptr;
    std::unique_ptr<ContactEditCommands> m_edit;
    std::unique_ptr<OutputSettingsCommands> m_outputSettings;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<RadioTransferCommands> m_transfer;
    std::unique_ptr<UserListCommands> m_userListCommands;
    std::unique_ptr<WebImportCommands> m_webCommands;
    std::unique_ptr<ConnectionSettingsCommands> m_connectionSettings;
    QAction *m_settingsAction = nullptr;
    std::unique_ptr<ListUpdateCommands> m_update;
    QAction *m_updateFromAction = nullptr;
    QPointer<WebBrowserWindow> m_webWindow;
    BrowserProfileFolder *m_browserFolder = nullptr;
};
