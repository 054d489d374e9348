#include "gui/mainwindow/MainWindow.h"

#include "gui/mainwindow/DocumentCommands.h"

#include "core/config/ProfileSelection.h"
#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/edit/ContactEditCommands.h"
#include "core/fit/ContactFit.h"
#include "core/interaction/Interaction.h"
#include "core/interaction/ScopedProgress.h"
#include "core/lang/CaptionWords.h"
#include "core/lang/TextTable.h"
#include "core/model/DataModule.h"
#include "core/online/BrowserEngineCheck.h"
#include "core/online/RegionFilter.h"
#include "core/online/UserListCommands.h"
#include "core/online/WebImportCommands.h"
#include "core/online/WebSite.h"
#include "core/settings/ConnectionSettingsCommands.h"
#include "core/settings/OutputSettingsCommands.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/SerialLink.h"
#include "core/update/ListUpdateCommands.h"
#include "gui/dialogs/CallAlertChoiceDialog.h"
#include "gui/dialogs/CallTypeChoiceDialog.h"
#include "gui/dialogs/ContactEditDialog.h"
#include "gui/dialogs/FitToRadioDialog.h"
#include "gui/dialogs/SettingsDialog.h"
#include "gui/dialogs/UpdateFromDialog.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/QuickFilterBar.h"
#include "gui/mainwindow/ContactListControls.h"
#include "gui/mainwindow/ElidingLabel.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/ProfileMenu.h"
#include "gui/mainwindow/RecentFilesMenu.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"
#include "gui/userlist/UserListPage.h"
#include "gui/web/BrowserProfileFolder.h"
#include "gui/web/WebBrowserWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

namespace {
using Command = MainWindow::Command;

// Sizes are given at 96 dpi; Qt scales them to the screen itself.
// Tahoma at 13 pixels is the face and size every other size here was chosen for.
constexpr int WindowFontPixels = 13;
// The window's size on a first run; later runs restore the user's own (WindowMemory), and a screen smaller
// than this gets the window maximised.
constexpr QSize InitialWindowSize(1393, 721);
// The navigation bar's first width, room for its captions; the user moves the splitter from there.
constexpr int NavBarWidth = 201;
// One line of the panels' smaller font.
constexpr int StatusBarHeight = 20;
constexpr int StatusFontPixels = 11;
// The gauge's panel is about as wide as the navigation bar above it, and keeps its width whether the gauge
// shows or not, so the panels after it never move.
constexpr int GaugePanelWidth = 202;
constexpr QMargins GaugeMargins(1, 2, 1, 2);
// The least widths of the panels after the gauge's, in the order of MainWindow::StatusPanel, so that a
// panel's changing text does not push the others about. The last panel also takes what is left of the bar.
constexpr int StatusPanelWidths[MainWindow::StatusPanelCount] = {550, 120, 150, 160, 50};

// Light green of a header whose field the selected radio's formats carry.
const QColor highlightColor(0xCA, 0xF7, 0xDC);

// A group of the navigation bar. The tag tells linkClicked's receiver which group an item is in.
struct NavGroup
{
    const char *name;
    int tag;
    const char *textKey; // section NavBar of the language file
    bool expanded;
};

constexpr NavGroup DeviceGroup{"grDevice", 0, "grDevice", true};
constexpr NavGroup LanguageGroup{"grLang", 1, "grLang", true};
// The region filters narrow a downloaded user list, so they stay closed until its page shows.
constexpr NavGroup FilterGroup{"grFilter", 2, "grFilter", false};
constexpr NavGroup SettingGroup{"grSetting", 3, "grSet", true};
constexpr const NavGroup *navGroups[] = {&DeviceGroup, &LanguageGroup, &FilterGroup, &SettingGroup};

constexpr char DiacriticsItem[] = "itDclDiacritics";
constexpr char LengthLimitOnItem[] = "itDclLenStrLimit";

// An item of the navigation bar that runs a command of the window. A language item shows its language's
// own name in every language, so it has no caption key.
struct NavCommand
{
    const NavGroup *group;
    const char *item;
    const char *caption; // a fixed caption, or nullptr
    const char *textKey; // the caption's key in section NavBar, or nullptr
    NavMark mark;
    void (MainWindow::*handler)();
};

const NavCommand navCommands[] = {
    {&LanguageGroup, "itLangEn", "English", nullptr, NavMark::FlagEnglish, &MainWindow::switchToEnglish},
    {&LanguageGroup, "itLangCz", "Česky", nullptr, NavMark::FlagCzech, &MainWindow::switchToCzech},
    {&SettingGroup, DiacriticsItem, nullptr, "itDiacritics", NavMark::None, &MainWindow::toggleDiacritics},
    {&SettingGroup, LengthLimitOnItem, nullptr, "itLenStrLimit", NavMark::None,
     &MainWindow::toggleLengthLimit},
    {&SettingGroup, "itDclSetLenStrLimitValue", nullptr, "itSetLenStrLimitValue", NavMark::LimitValue,
     &MainWindow::askLengthLimit},
};

// The item of the region filters that shows the whole list.
QString noRegionItem()
{
    return QLatin1String(RegionFilter::items().first().itemName);
}

// The navigation item of the offered profile with this index.
QString profileItemName(int index)
{
    // Indexes count from 0 and names from 1, so index 0 is itSelDevice1.
    return QStringLiteral("itSelDevice%1").arg(index + 1);
}

// The keys of a command. The first of a set is the one the menu shows.
enum class Keys
{
    None,
    Open,
    Read,
    Find,
    Insert,
    Edit,
    Delete,
};

QList<QKeySequence> keySequences(Keys keys)
{
    switch (keys) {
    case Keys::None:
        return {};
    case Keys::Open:
        return {QKeySequence(QKeySequence::Open)};
    case Keys::Read:
        return {QKeySequence(Qt::CTRL | Qt::Key_R)};
    case Keys::Find:
        return {QKeySequence(QKeySequence::Find)};
    case Keys::Insert:
        return {QKeySequence(Qt::Key_Insert)};
    case Keys::Edit:
        return {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    case Keys::Delete:
        return {QKeySequence(QKeySequence::Delete)};
    }
    return {};
}

// Keys that also mean something in other widgets (Insert, Enter, Delete) act only while the contact list
// has the focus; the others anywhere in the window.
bool listOnly(Keys keys)
{
    return keys == Keys::Insert || keys == Keys::Edit || keys == Keys::Delete;
}

// One command: its action's object name, the name of its menu item (kept on the action as the property
// menuItem), its text's key in section Menu of the language file, its handler and its keys.
struct CommandRow
{
    Command command;
    const char *action;
    const char *menuItem;
    const char *textKey;
    void (MainWindow::*handler)();
    Keys keys;
};

using W = MainWindow;
constexpr CommandRow commandRows[] = {
    {Command::OpenCsv, "actDclOpenCsv", "pupDclOpenCsv", "DclOpenCsv", &W::openCsv, Keys::Open},
    {Command::ReadFromDevice, "actDclReadDevice", "pupDclReadDevice", "DclReadDevice", &W::readFromDevice,
     Keys::Read},
    {Command::OpenOdskaWebsite, "actDclWebOdska", "pupDclWebOdska", "DclWebOdska", &W::openOdskaWebsite,
     Keys::None},
    {Command::OpenHamDmrWebsite, "actDclWebHam", "pupDclWebHam", "DclWebHam", &W::openHamDmrWebsite,
     Keys::None},
    {Command::ImportFromBrandMeister, "actDclBrandMeister", "pupDclBrandMeister", "DclBrandMeister",
     &W::importFromBrandMeister, Keys::None},
    {Command::ChooseCertificateAuthority, "actDclCaFile", "pupDclCaFile", "DclCaFile",
     &W::chooseCertificateAuthority, Keys::None},
    {Command::FindById, "actDclFind", "pupDclSearchID", "DclSearchID", &W::findById, Keys::Find},
    {Command::InsertContact, "actDCLInsert", "pupDclInsRec", "DclInsRec", &W::insertContact, Keys::Insert},
    {Command::EditContact, "actDCLEdit", "pupDclEditRec", "DclEditRec", &W::editContact, Keys::Edit},
    {Command::BulkWriteCity, "actDclBulkEditCity", "pupDclBulkEditCity", "DclBulkCity", &W::bulkWriteCity,
     Keys::None},
    {Command::BulkWriteState, "actDclBulkEditState", "pupDclBulkEditState", "DclBulkState",
     &W::bulkWriteState, Keys::None},
    {Command::BulkWriteCountry, "actDclBulkEditCountry", "pupDclBulkEditCountry", "DclBulkCountry",
     &W::bulkWriteCountry, Keys::None},
    {Command::BulkWriteRemarks, "actDclBulkEditRemarks", "pupDclBulkEditRemarks", "DclBulkRemarks",
     &W::bulkWriteRemarks, Keys::None},
    {Command::BulkWriteCallType, "actDclBulkEditCType", "pupDclBulkEditCType", "DclBulkCType",
     &W::bulkWriteCallType, Keys::None},
    {Command::BulkWriteCallAlert, "actDclBulkEditCAlert", "pupDclBulkEditCAlert", "DclBulkCAlert",
     &W::bulkWriteCallAlert, Keys::None},
    {Command::DeleteSelected, "actDclDelSelRec", "pupDclDelSelRec", "DclDelSelRec", &W::deleteSelected,
     Keys::Delete},
    {Command::DeleteAll, "actDclDelAllRec", "pupDclDelAllRec", "DclDelAllRec", &W::deleteAll, Keys::None},
    {Command::WriteToDevice, "actDclWriteDevice", "pupDclWriteDevice", "DclWriteDevice", &W::writeToDevice,
     Keys::None},
    {Command::SaveCsv, "actDclSaveCsv", "pupDclSaveCsv", "DclSaveCsv", &W::saveCsv, Keys::None},
    {Command::FitToRadio, "actRadioFitToRadio", "pupRadioFitToRadio", "DclFitToRadio", &W::fitToRadio,
     Keys::None},
};

// A command's row is found by its number.
constexpr bool rowsInCommandOrder()
{
    for (int i = 0; i < int(std::size(commandRows)); ++i) {
        if (commandRows[i].command != Command(i))
            return false;
    }
    return std::size(commandRows) == size_t(MainWindow::CommandCount);
}
static_assert(rowsInCommandOrder());

// A sub-menu: its object name and its title's key in section Menu.
struct SubMenu
{
    const char *name;
    const char *textKey;
};

constexpr SubMenu RecentFilesSubMenu{"pupDclRecent", "DclRecent"};
constexpr SubMenu BulkWriteMenu{"pupDclBulkEdit", "DclBulkWrite"};

// What the grid's menu holds, in order: commands, separators and the two sub-menus.
enum class MenuPart
{
    Separator,
    RecentFiles, // the recently opened files, under the command that opens one
    BulkWrite,
};
using MenuEntry = std::variant<Command, MenuPart>;

const MenuEntry popupMenuEntries[] = {
    Command::OpenCsv,
    MenuPart::RecentFiles,
    Command::ReadFromDevice,
    MenuPart::Separator,
    Command::OpenOdskaWebsite,
    Command::OpenHamDmrWebsite,
    Command::ImportFromBrandMeister,
    Command::ChooseCertificateAuthority,
    MenuPart::Separator,
    Command::FindById,
    Command::InsertContact,
    Command::EditContact,
    MenuPart::BulkWrite,
    Command::DeleteSelected,
    Command::DeleteAll,
    MenuPart::Separator,
    Command::WriteToDevice,
    Command::FitToRadio,
    Command::SaveCsv,
};

const Command bulkWriteMenuEntries[] = {
    Command::BulkWriteCity,    Command::BulkWriteState,    Command::BulkWriteCountry,
    Command::BulkWriteRemarks, Command::BulkWriteCallType, Command::BulkWriteCallAlert,
};

// Grid caption keys and the column each one names.
struct GridCaption
{
    const char *key;
    ContactField field;
};

const GridCaption gridCaptions[] = {
    {"GridDclGroup", ContactField::Group},          {"GridDclID", ContactField::Id},
    {"GridDclCAlert", ContactField::CallAlertName}, {"GridDclName1", ContactField::FirstName},
    {"GridDclName2", ContactField::LastName},       {"GridDclCity", ContactField::City},
    {"GridDclCType", ContactField::CallTypeName},   {"GridDclCSign", ContactField::CallSign},
    {"GridDclState", ContactField::State},          {"GridDclCountry", ContactField::Country},
    {"GridDclRemarks", ContactField::Remarks},
};
} // namespace

MainWindow::MainWindow(DataModule &dm, Interaction &ui, const QString &startupCsv, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_ui(ui), m_startupCsv(startupCsv),
      m_profiles(dm.config, dm.profile, dm.texts, ui)
{
    setObjectName(QStringLiteral("FMain"));
    // Applying the language replaces this with the language's own title.
    setWindowTitle(InterfaceTexts::englishTitle());
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(WindowFontPixels);
    setFont(windowFont);
    buildLayout();
    resize(InitialWindowSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Inside the screen even where no window manager maximises or moves it.
        const QRect available = screen->availableGeometry();
        resize(InitialWindowSize.boundedTo(available.size()));
        QRect frame(QPoint(), size());
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
    m_pages->setCurrentWidget(m_contactPage);
    // Neutral headers until a profile says otherwise.
    colourHeaders(0);
    applyStoredSettings();
    loadProfiles();
    colourHeaders(m_dm.profile.tag);
    statusPanel(StatusPanel::Activity)->setText(m_dm.texts.contactListStatus);
}

// The web window is a child of this one and would otherwise be deleted by the base class, after
// this body has already removed the folder. Deleting it by hand puts the two in the right order,
// and deleting null does nothing when no web window is open.
MainWindow::~MainWindow()
{
    // The page and its profile go before their folder does.
    delete m_webWindow;
    m_browserFolder->removeNow();
}

void MainWindow::buildLayout()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);

    m_navBar = new NavBar(m_splitter);
    m_navBar->setObjectName(QStringLiteral("dxNavBar1"));
    buildNavBar();

    m_pages = new QStackedWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("pcMain"));

    m_contactPage = new QWidget(m_pages);
    m_contactPage->setObjectName(QStringLiteral("tsDCL"));
    auto *dclLayout = new QVBoxLayout(m_contactPage);
    dclLayout->setContentsMargins(0, 0, 0, 0);
    m_contactGrid = new ContactGrid(m_dm.contacts, &m_dm.countryCodes, m_contactPage);
    m_contactGrid->setObjectName(QStringLiteral("gridDCL"));
    m_contactControls = new ContactListControls(m_contactGrid, this);
    dclLayout->addWidget(m_contactControls->filterBar());
    dclLayout->addWidget(m_contactGrid);
    m_pages->addWidget(m_contactPage);

    m_userListPage = new UserListPage(m_dm.userList, &m_dm.countryCodes, m_pages);
    m_userListGrid = m_userListPage->grid();
    setBuiltInGridCaptions(m_contactGrid);
    setBuiltInGridCaptions(m_userListGrid);
    m_pages->addWidget(m_userListPage);

    m_splitter->addWidget(m_navBar);
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({NavBarWidth, InitialWindowSize.width() - NavBarWidth});
    setCentralWidget(m_splitter);

    buildStatusBar();
    buildPopupMenu();
    m_settingsAction = new QAction(this);
    m_settingsAction->setObjectName(QStringLiteral("actFileSettings"));
    m_settingsAction->setShortcuts(QKeySequence::Preferences);
    addAction(m_settingsAction);
    connect(m_settingsAction, &QAction::triggered, this, &MainWindow::openSettings);

    m_progress = new StatusProgress(m_gauge, statusPanel(StatusPanel::Activity),
                                    {m_navBar, m_contactGrid, m_contactControls->filterBar(), m_userListGrid,
                                     m_userListPage->importButton(), m_userListPage->cancelButton(),
                                     m_userListPage->updateButton()},
                                    this);
    m_progress->setCancelButton(m_cancelButton);
    m_progress->addLockedWidget(menuBar());
    m_csv = std::make_unique<CsvFileCommands>(m_dm, m_ui, *m_progress);
    m_csv->fileUsed = [this](const QString &path, bool) {
        rememberFile(path);
    };
    m_document = new DocumentCommands(*this, m_dm, *m_csv, commandAction(Command::OpenCsv),
                                      [this] { return commandsAvailable(); });
    m_update = std::make_unique<ListUpdateCommands>(m_dm, m_ui, *m_progress, *m_csv);
    m_updateFromAction = new QAction(this);
    m_updateFromAction->setObjectName(QStringLiteral("actFileUpdateFrom"));
    addAction(m_updateFromAction);
    connect(m_updateFromAction, &QAction::triggered, this, &MainWindow::updateFrom);
    m_edit = std::make_unique<ContactEditCommands>(m_dm, m_ui, *m_progress);
    m_outputSettings = std::make_unique<OutputSettingsCommands>(m_dm, m_ui);
    m_outputSettings->changed = [this] {
        showOutputSettings();
    };
    m_link = std::make_unique<SerialLink>();
    m_transfer = std::make_unique<RadioTransferCommands>(m_dm, *m_link, *m_progress);
    m_verifyAfterWrite = new QAction(this);
    m_verifyAfterWrite->setObjectName(QStringLiteral("actRadioVerifyAfterWrite"));
    m_verifyAfterWrite->setCheckable(true);
    m_verifyAfterWrite->setChecked(true);
    m_transfer->setVerifyAfterWrite(true);
    connect(m_verifyAfterWrite, &QAction::toggled, this, [this](bool on) {
        m_transfer->setVerifyAfterWrite(on);
        if (m_memory) {
            m_memory->setVerifyAfterWrite(on);
            m_memory->save();
        }
    });
    MainMenus::Actions placed;
    placed.save = m_document->saveAction();
    placed.saveAs = m_document->saveAsAction();
    placed.undo = m_document->undoAction();
    placed.redo = m_document->redoAction();
    placed.settings = m_settingsAction;
    placed.updateFrom = m_updateFromAction;
    placed.quickFilter = m_contactControls->quickFilterAction();
    placed.columns = m_contactControls->columnsAction();
    placed.resetColumns = m_contactControls->resetColumnsAction();
    placed.verifyAfterWrite = m_verifyAfterWrite;
    m_menus = new MainMenus(*this, m_dm, m_recentMenu, m_bulkWriteMenu, placed);
    m_progress->addLockedWidget(m_menus->toolBar());
    m_userListCommands = std::make_unique<UserListCommands>(m_dm, m_ui, *m_progress);
    m_webCommands = std::make_unique<WebImportCommands>(m_dm, m_ui);
    m_connectionSettings = std::make_unique<ConnectionSettingsCommands>(m_dm, m_ui, *m_userListCommands);
    m_browserFolder = new BrowserProfileFolder(m_dm.dataFolder(), this);
    // A web window's logins left behind by a run that ended without cleaning up.
    m_browserFolder->removeNow();
    connect(m_userListPage, &UserListPage::importRequested, this, [this](const QList<int> &rows) {
        if (m_userListCommands->importRows(rows))
            showContactPage();
        m_document->settle(commandAction(Command::ImportFromBrandMeister));
    });
    connect(m_userListPage, &UserListPage::cancelRequested, this, &MainWindow::showContactPage);
    connect(m_userListPage, &UserListPage::updateRequested, this, [this](const QList<int> &rows) {
        if (m_update->takeUserListRows(m_dm.userList, rows))
            runUpdate(true);
    });

    connect(m_contactGrid, &ContactGrid::contextMenuRequested, this,
            [this](const QPoint &globalPos) { m_popupMenu->popup(globalPos); });
    connect(m_recentMenu, &RecentFilesMenu::fileChosen, this, [this](const QString &path) {
        if (commandsAvailable())
            openRecentFile(path);
    });
    connect(m_recentMenu, &RecentFilesMenu::clearRequested, this, &MainWindow::clearRecentFiles);
    connect(m_menus->profileMenu(), &ProfileMenu::profileChosen, this, [this](int tag) {
        if (!m_progress->isRunning())
            selectProfile(tag);
        showProfileInMenu();
    });
    // A double click on a contact edits it as Edit Record does, and waits as it does while an operation runs.
    connect(m_contactGrid, &ContactGrid::editRequested, commandAction(Command::EditContact),
            &QAction::trigger);
}

void MainWindow::buildNavBar()
{
    // Each group's items follow its header, so the bar's widgets are made in the order they show.
    for (const NavGroup *group : navGroups) {
        const QString groupName = QLatin1String(group->name);
        m_navBar->addGroup(groupName, group->tag, QString(), group->expanded);
        if (group == &DeviceGroup) {
            for (int i = 0; i < ProfileSelection::MaxOffered; ++i) {
                const QString item = profileItemName(i);
                m_navBar->addItem(groupName, item, QString());
                m_navBar->setItemVisible(item, false);
            }
        } else if (group == &FilterGroup) {
            for (const RegionFilter::Item &item : RegionFilter::items()) {
                m_navBar->addItem(groupName, QLatin1String(item.itemName), QString(), item.tag);
                // The filters narrow a downloaded user list, so they wait for one.
                m_navBar->setItemEnabled(QLatin1String(item.itemName), false);
            }
            m_navBar->setItemMark(noRegionItem(), NavMark::Selected);
        }
        for (const NavCommand &command : navCommands) {
            if (command.group == group)
                m_navBar->addItem(groupName, QLatin1String(command.item), QString::fromUtf8(command.caption),
                                  0, command.mark);
        }
    }
    connect(m_navBar, &NavBar::linkClicked, this, &MainWindow::navBarLinkClicked);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *sbMain = statusBar();
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFixedHeight(StatusBarHeight);
    sbMain->setSizeGripEnabled(false);
    QFont panelFont = font();
    panelFont.setPixelSize(StatusFontPixels);
    sbMain->setFont(panelFont);

    auto *gaugePanel = new QWidget(sbMain);
    gaugePanel->setObjectName(QStringLiteral("sbPanel1"));
    gaugePanel->setFixedWidth(GaugePanelWidth);
    auto *gaugeLayout = new QHBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(GaugeMargins);
    m_gauge = new QProgressBar(gaugePanel);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setTextVisible(false);
    gaugeLayout->addWidget(m_gauge);
    m_gauge->hide();
    // Shown beside the gauge while the operation under way can be cancelled (StatusProgress).
    m_cancelButton = new QToolButton(gaugePanel);
    m_cancelButton->setObjectName(QStringLiteral("btnProgressCancel"));
    m_cancelButton->setAutoRaise(false);
    gaugeLayout->addWidget(m_cancelButton);
    m_cancelButton->hide();
    sbMain->addWidget(gaugePanel);

    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new ElidingLabel(sbMain);
        // sbPanel1 is the gauge's.
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 2));
        panel->setMinimumWidth(StatusPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        sbMain->addWidget(panel, i == StatusPanelCount - 1 ? 1 : 0);
        m_panels[size_t(i)] = panel;
    }
}

QAction *MainWindow::addCommand(Command command)
{
    const CommandRow &row = commandRows[int(command)];
    auto *action = new QAction(this);
    action->setObjectName(QLatin1String(row.action));
    action->setProperty("menuItem", QLatin1String(row.menuItem));
    // A key pressed while a long operation lets events run must not start a second command inside it.
    connect(action, &QAction::triggered, this, [this, action, handler = row.handler] {
        if (!commandsAvailable())
            return;
        // What the command changes becomes one step of its own to undo.
        m_document->settle();
        (this->*handler)();
        m_document->settle(action);
    });
    if (row.keys != Keys::None) {
        action->setShortcuts(keySequences(row.keys));
        action->setShortcutVisibleInContextMenu(true);
        if (listOnly(row.keys)) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_contactGrid->addAction(action);
        } else {
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
    }
    m_actions[size_t(command)] = action;
    return action;
}

// The gate for menu and shortcut commands. Window-wide keys still reach the window while the user
// list page is shown or a web window is open, and these commands work on the contact list, so all
// three conditions must hold.
bool MainWindow::commandsAvailable() const
{
    return !m_progress->isRunning() && m_pages->currentWidget() == m_contactPage && !m_webWindow;
}

void MainWindow::setMemory(WindowMemory *memory)
{
    m_memory = memory;
    if (!m_memory)
        return;
    m_csv->startFolder = m_memory->lastFolder();
    if (!m_memory->geometry().isEmpty()) {
        restoreGeometry(m_memory->geometry());
        m_splitter->restoreState(m_memory->splitterState());
        restoreState(m_memory->barsState());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A first run on a screen smaller than the window: take the whole screen.
        const QSize available = screen->availableGeometry().size();
        if (available.width() < InitialWindowSize.width() || available.height() < InitialWindowSize.height())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    m_contactControls->restore(*m_memory);
    rebuildRecentFilesMenu();
    m_verifyAfterWrite->setChecked(m_memory->verifyAfterWrite());
    if (!m_memory->extraCaFile().isEmpty())
        m_userListCommands->setExtraCaCertificates(
            UserListDownload::certificatesFromFile(m_memory->extraCaFile()));
}

void MainWindow::rememberFile(const QString &path)
{
    if (!m_memory)
        return;
    m_memory->addRecentFile(path);
    m_csv->startFolder = m_memory->lastFolder();
    m_memory->save();
    rebuildRecentFilesMenu();
}

void MainWindow::rebuildRecentFilesMenu()
{
    m_recentMenu->showFiles(m_memory ? m_memory->recentFiles() : QStringList());
}

void MainWindow::clearRecentFiles()
{
    if (!m_memory)
        return;
    m_memory->clearRecentFiles();
    m_memory->save();
    rebuildRecentFilesMenu();
}

void MainWindow::openRecentFile(const QString &path)
{
    if (!m_csv->openNamed(path) && m_memory) {
        m_memory->removeRecentFile(path);
        m_memory->save();
        rebuildRecentFilesMenu();
    }
    m_document->settle(commandAction(Command::OpenCsv));
}

void MainWindow::buildPopupMenu()
{
    for (int i = 0; i < CommandCount; ++i)
        addCommand(Command(i));
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupDCL"));
    for (const MenuEntry &entry : popupMenuEntries) {
        if (const Command *command = std::get_if<Command>(&entry)) {
            m_popupMenu->addAction(commandAction(*command));
            continue;
        }
        switch (std::get<MenuPart>(entry)) {
        case MenuPart::Separator:
            m_popupMenu->addSeparator();
            break;
        case MenuPart::RecentFiles:
            m_recentMenu = new RecentFilesMenu(this);
            m_recentMenu->setObjectName(QLatin1String(RecentFilesSubMenu.name));
            m_popupMenu->addMenu(m_recentMenu);
            break;
        case MenuPart::BulkWrite:
            m_bulkWriteMenu = m_popupMenu->addMenu(QString());
            m_bulkWriteMenu->setObjectName(QLatin1String(BulkWriteMenu.name));
            for (Command command : bulkWriteMenuEntries)
                m_bulkWriteMenu->addAction(commandAction(command));
            break;
        }
    }
}

void MainWindow::applyStoredSettings()
{
    const std::optional<qint32> language = m_dm.config.readGlobalInteger(GlobalSettings::Language.name);
    m_dm.language = language.value_or(0);
    setLanguage(m_dm.language);
    // After the language, so that a stored limit out of range is reported in it.
    m_outputSettings->readStored();
}

void MainWindow::showDevicePanel()
{
    statusPanel(StatusPanel::Device)
        ->setText(m_dm.texts.deviceStatus +
                  (m_attachedDevice.isEmpty() ? m_dm.profile.name : m_attachedDevice));
}

void MainWindow::showAttachedDevice()
{
    // A transfer that did not reach a radio leaves the panel as it was.
    if (m_transfer->deviceIdentity().isEmpty())
        return;
    m_attachedDevice = m_transfer->deviceIdentity();
    showDevicePanel();
}

void MainWindow::showOutputSettings()
{
    m_navBar->setItemMark(QLatin1String(DiacriticsItem),
                          m_dm.keepDiacritics ? NavMark::SwitchedOn : NavMark::None);
    m_navBar->setItemMark(QLatin1String(LengthLimitOnItem),
                          m_dm.limitLength ? NavMark::SwitchedOn : NavMark::None);
    showOutputSettingPanels();
}

void MainWindow::showOutputSettingPanels()
{
    const auto yesNo = [this](bool on) {
        return on ? m_dm.texts.yesText : m_dm.texts.noText;
    };
    statusPanel(StatusPanel::Diacritics)->setText(m_dm.texts.diacriticsStatus + yesNo(m_dm.keepDiacritics));
    statusPanel(StatusPanel::LengthLimitOn)
        ->setText(m_dm.texts.lengthLimitOnStatus + yesNo(m_dm.limitLength));
    statusPanel(StatusPanel::LengthLimit)
        ->setText(m_dm.texts.lengthLimitStatus + QString::number(m_dm.lengthLimit));
}

void MainWindow::loadProfiles()
{
    const ProfileSelection::Offer offer = m_profiles.offerAtStart();
    for (int i = 0; i < offer.profiles.size(); ++i) {
        const RadioProfileNode &profile = offer.profiles.at(i);
        const QString item = profileItemName(i);
        m_navBar->setItemTag(item, *profile.tag);
        m_navBar->setItemCaption(item, profile.name.value_or(QString()));
        m_navBar->setItemHint(item, profile.hint.value_or(QString()));
        m_navBar->setItemVisible(item, true);
        if (offer.marked.contains(i))
            m_navBar->setItemMark(item, NavMark::Selected);
        m_menus->profileMenu()->offer(i, profile.name.value_or(QString()), *profile.tag);
    }
    showProfileInMenu();
    showDevicePanel();
}

void MainWindow::showProfileInMenu()
{
    // Two profiles of one tag are marked together; the menu can check only one, the first.
    int marked = -1;
    for (int i = 0; i < ProfileSelection::MaxOffered && marked < 0; ++i) {
        if (m_navBar->itemMark(profileItemName(i)) == NavMark::Selected)
            marked = i;
    }
    m_menus->profileMenu()->showSelected(marked);
}

void MainWindow::navBarLinkClicked(const QString &itemName, int groupTag, int itemTag)
{
    if (groupTag == DeviceGroup.tag) {
        selectProfile(itemTag);
        return;
    }
    if (groupTag == FilterGroup.tag) {
        selectRegionFilter(itemTag);
        return;
    }
    for (const NavCommand &command : navCommands) {
        if (itemName == QLatin1String(command.item)) {
            (this->*command.handler)();
            return;
        }
    }
}

void MainWindow::selectProfile(int clickedTag)
{
    const QList<int> marked = m_profiles.select(clickedTag);
    for (int i = 0; i < ProfileSelection::MaxOffered; ++i)
        m_navBar->setItemMark(profileItemName(i), marked.contains(i) ? NavMark::Selected : NavMark::None);
    if (!marked.isEmpty()) {
        // The radio found by the last transfer need not be the one now selected.
        m_attachedDevice.clear();
        colourHeaders(clickedTag);
        showDevicePanel();
    }
    showProfileInMenu();
}

// Marks one region and clears the others in a single pass. A name that matches no item, such as
// the empty one markedRegionItem() can return, clears them all.
void MainWindow::markRegionItem(const QString &itemName)
{
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        const QString name = QLatin1String(item.itemName);
        m_navBar->setItemMark(name, name == itemName ? NavMark::Selected : NavMark::None);
    }
}

QString MainWindow::markedRegionItem() const
{
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        if (m_navBar->itemMark(QLatin1String(item.itemName)) == NavMark::Selected)
            return QLatin1String(item.itemName);
    }
    return {};
}

void MainWindow::setRegionItemsEnabled(bool enabled)
{
    for (const RegionFilter::Item &item : RegionFilter::items())
        m_navBar->setItemEnabled(QLatin1String(item.itemName), enabled);
}

void MainWindow::showUserListPage()
{
    m_pages->setCurrentWidget(m_userListPage);
    setRegionItemsEnabled(true);
    markRegionItem(noRegionItem());
    m_userListPage->removeGroupConditions();
    m_navBar->setGroupExpanded(QLatin1String(FilterGroup.name), true);
    m_userListGrid->setFocus();
}

void MainWindow::importFromBrandMeister()
{
    // A failed download stays on the contact page; the user has been told.
    if (m_userListCommands->downloadAndLoad())
        showUserListPage();
}

// No answer leaves the stored path unchanged. Only the path is stored; setMemory() reads the
// certificates from that file when a window is given its memory.
void MainWindow::chooseCertificateAuthority()
{
    const std::optional<QString> chosen =
        m_userListCommands->chooseExtraAuthority(m_memory ? m_memory->extraCaFile() : QString());
    if (!chosen || !m_memory)
        return;
    m_memory->setExtraCaFile(*chosen);
    m_memory->save();
}

void MainWindow::updateFrom()
{
    if (!commandsAvailable())
        return;
    m_document->settle();
    if (m_update->chooseNewer())
        runUpdate();
}

void MainWindow::runUpdate(bool fromUserList)
{
    if (UpdateFromDialog(*m_update, m_dm.texts, this).exec() != QDialog::Accepted) {
        m_update->discard();
        return;
    }
    // Before the apply, whose status line the page change would replace.
    if (fromUserList)
        showContactPage();
    m_update->apply();
    m_document->settle(m_updateFromAction);
}

void MainWindow::openSettings()
{
    // The web window reads its start address once; a long operation may be reading the others.
    if (m_progress->isRunning() || m_webWindow)
        return;
    SettingsDialog dialog(m_dm, m_ui, *m_connectionSettings, m_memory ? m_memory->extraCaFile() : QString(),
                          this);
    if (dialog.exec() != QDialog::Accepted || !dialog.authorityFile() || !m_memory)
        return;
    m_memory->setExtraCaFile(*dialog.authorityFile());
    m_memory->save();
}

void MainWindow::openOdskaWebsite()
{
    openWebSite(WebSite::Odska);
}

void MainWindow::openHamDmrWebsite()
{
    openWebSite(WebSite::HamDmrCz);
}

WebBrowserWindow *MainWindow::webWindow() const
{
    return m_webWindow;
}

void MainWindow::openWebSite(qint32 site)
{
    if (m_webWindow)
        return;
    // The engine would end the whole program where it cannot start, so it is asked first.
    if (const std::optional<QString> problem =
            BrowserEngineCheck::problem(BrowserEngineCheck::ofThisSystem(), m_dm.texts)) {
        m_ui.showMessage(*problem, Interaction::MessageKind::Error);
        return;
    }
    if (!m_webCommands->openSite(site))
        return;
    // The new profile uses the folder from now on: the last window's clean-up must not take it away.
    m_browserFolder->stopWatching();
    m_webWindow = new WebBrowserWindow(m_dm, m_ui, *m_webCommands, this);
    connect(m_webWindow, &QDialog::finished, m_webWindow, &QObject::deleteLater);
    // The imports made while the window was open are one step, named by the command that opened it.
    const QAction *command =
        commandAction(site == WebSite::Odska ? Command::OpenOdskaWebsite : Command::OpenHamDmrWebsite);
    connect(m_webWindow, &QDialog::finished, this, [this, command] { m_document->settle(command); });
    connect(m_webWindow, &QObject::destroyed, m_browserFolder, &BrowserProfileFolder::removeAndWatch);
    m_webWindow->show();
}

void MainWindow::showContactPage()
{
    m_pages->setCurrentWidget(m_contactPage);
    statusPanel(StatusPanel::Activity)->setText(m_dm.texts.contactListStatus);
    m_navBar->setGroupExpanded(QLatin1String(FilterGroup.name), false);
    setRegionItemsEnabled(false);
    markRegionItem(noRegionItem());
    m_userListPage->removeGroupConditions();
    m_contactGrid->setFocus();
}

void MainWindow::selectRegionFilter(int tag)
{
    const QList<RegionFilter::Item> &items = RegionFilter::items();
    const auto item = std::find_if(items.begin(), items.end(), [tag](const RegionFilter::Item &candidate) {
        return candidate.tag == tag;
    });
    // A tag without an entry is dropped here, before a mark or the progress display has changed.
    if (item == items.end())
        return;
    // Remembered before the new mark is set, so that it can be put back if the region turns out to
    // be missing from the configuration.
    const QString previous = markedRegionItem();
    markRegionItem(QLatin1String(item->itemName));
    ScopedProgress progress(*m_progress, m_dm.texts.filteringStatus, 0, m_dm.texts.downloadedListStatus);
    // The busy cursor and the activity text paint before the grid is laid out anew.
    progress->letEventsRun();
    // An entry without an element stands for no region, so the conditions are removed and the
    // configuration is not read.
    if (!item->element) {
        m_userListPage->removeGroupConditions();
        return;
    }
    // No value means that the configuration lacks this region. An empty list is a different result
    // and still goes on to showRegion().
    const std::optional<QList<qint32>> groups = RegionFilter::groups(m_dm.config, item->element);
    if (!groups) {
        // The list stays as it was, and so does the mark that says which region it shows.
        progress.end();
        markRegionItem(previous);
        m_ui.showMessage(m_dm.texts.regionFilterMissingMessage + QLatin1String(item->element),
                         Interaction::MessageKind::Warning);
        return;
    }
    m_userListPage->showRegion(*groups);
}

void MainWindow::toggleDiacritics()
{
    m_outputSettings->toggleDiacritics();
}

void MainWindow::toggleLengthLimit()
{
    m_outputSettings->toggleLengthLimit();
}

void MainWindow::askLengthLimit()
{
    m_outputSettings->askLengthLimit();
}

void MainWindow::switchToEnglish()
{
    switchLanguage(0);
}

void MainWindow::switchToCzech()
{
    switchLanguage(1);
}

// The new language is loaded before the setting is written, so a message about a failed write
// appears in the language just chosen.
void MainWindow::switchLanguage(int language)
{
    m_dm.language = language;
    setLanguage(language);
    m_dm.writeSetting(GlobalSettings::Language.name, QString::number(language),
                      m_dm.texts.languageNotSavedMessage);
}

// Colours a header only if the tag belongs to a CSV family and that family carries the field. A
// tag without a family turns all headers neutral, which also clears the colours of an earlier
// profile. Only the contact grid is coloured, not the user list.
void MainWindow::colourHeaders(int tag)
{
    const QColor neutral = palette().color(QPalette::Button);
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(tag);
    for (int i = 0; i < ContactFields::Count; ++i) {
        const auto field = static_cast<ContactField>(i);
        m_contactGrid->setHeaderColor(field, family && CsvFamilies::carries(*family, field) ? highlightColor
                                                                                            : neutral);
    }
}

void MainWindow::setGroupByBoxCaption(const QString &caption)
{
    m_contactGrid->setGroupByBoxCaption(caption);
    m_userListGrid->setGroupByBoxCaption(caption);
}

void MainWindow::setLanguage(int language)
{
    m_dm.texts.load(language, m_ui);
    applyWindowTexts();
    applyNavBarTexts();
    applyMenuTexts();
    applyLabelTexts();
    applyButtonTexts();
    applyStatusTexts();
    applyGridTexts();
    applyDialogTexts();
    applyMessageTexts();
    applyPromptTexts();
    m_document->applyTexts();
}

void MainWindow::applyWindowTexts()
{
    setWindowTitle(m_dm.texts.mainWindowTitle);
    m_dm.texts.applyTextVariables(u"Window");
}

void MainWindow::applyNavBarTexts()
{
    const auto caption = [this](const char *key) {
        return m_dm.texts.text(u"NavBar", QString::fromLatin1(key));
    };
    for (const NavGroup *group : navGroups)
        m_navBar->setGroupCaption(QLatin1String(group->name), caption(group->textKey));
    for (const RegionFilter::Item &item : RegionFilter::items())
        m_navBar->setItemCaption(QLatin1String(item.itemName), caption(item.textKey));
    for (const NavCommand &command : navCommands) {
        if (command.textKey)
            m_navBar->setItemCaption(QLatin1String(command.item), caption(command.textKey));
    }
}

void MainWindow::applyMenuTexts()
{
    for (const CommandRow &row : commandRows)
        commandAction(row.command)->setText(m_dm.texts.text(u"Menu", QString::fromLatin1(row.textKey)));
    m_bulkWriteMenu->setTitle(m_dm.texts.text(u"Menu", QString::fromLatin1(BulkWriteMenu.textKey)));
    m_recentMenu->setTitle(m_dm.texts.text(u"Menu", QString::fromLatin1(RecentFilesSubMenu.textKey)));
    m_verifyAfterWrite->setText(m_dm.texts.text(u"Menu", u"DclVerifyWrite"));
    m_settingsAction->setText(m_dm.texts.text(u"Menu", u"setMnuSettings"));
    m_updateFromAction->setText(m_dm.texts.text(u"Menu", u"mnuUpdateFrom"));
    m_menus->applyTexts(m_dm.texts);
}

void MainWindow::applyLabelTexts()
{
    m_userListPage->hintLabel()->setText(m_dm.texts.text(u"Label", u"lbBMInfo"));
}

void MainWindow::applyButtonTexts()
{
    m_userListPage->importButton()->setText(m_dm.texts.text(u"Button", u"btnImport"));
    m_userListPage->cancelButton()->setText(m_dm.texts.text(u"Button", u"btnCancel"));
    m_userListPage->updateButton()->setText(m_dm.texts.text(u"Menu", u"mnuUpdateFrom"));
    m_cancelButton->setText(m_dm.texts.text(u"Button", u"btnCancel"));
}

void MainWindow::applyStatusTexts()
{
    m_dm.texts.applyTextVariables(u"StatusBar");
    if (m_pages->currentWidget() == m_contactPage)
        statusPanel(StatusPanel::Activity)->setText(m_dm.texts.contactListStatus);
    showDevicePanel();
    showOutputSettingPanels();
}

void MainWindow::setBuiltInGridCaptions(ContactGrid *grid)
{
    // The name columns keep the caption they show when a language's caption has too many words, so before
    // the first language they must show their English captions, not the fields' own names.
    for (const GridCaption &caption : gridCaptions)
        grid->setColumnCaption(caption.field, TextTable::builtIn(u"Grid", QString::fromLatin1(caption.key)));
}

// Passes the caption the column shows now as the last resort, so setBuiltInGridCaptions() must
// have run once before. The current caption is read before the new one is set, so after several
// language changes the fallback is the last one shown.
void MainWindow::setGridCaptions(ContactGrid *grid)
{
    for (const GridCaption &caption : gridCaptions) {
        const QString key = QString::fromLatin1(caption.key);
        grid->setColumnCaption(caption.field, CaptionWords::gridText(key, m_dm.texts.lookup(u"Grid", key),
                                                                     TextTable::builtIn(u"Grid", key),
                                                                     grid->columnCaption(caption.field)));
    }
    grid->setFooterFormat(m_dm.texts.text(u"Grid", u"GridDclHeaderSumFormat"));
    grid->setGroupFormat(m_dm.texts.text(u"Grid", u"GridDclGroupSumFormat"));
}

void MainWindow::applyGridTexts()
{
    setGridCaptions(m_contactGrid);
    setGridCaptions(m_userListGrid);
    m_contactGrid->setGroupByBoxCaption(m_dm.texts.text(u"Grid", u"GridDclGroupByBox"));
    const auto emptyText = [this](QStringView key) {
        return CaptionWords::gridText(key, m_dm.texts.lookup(u"Grid", key), TextTable::builtIn(u"Grid", key),
                                      QString());
    };
    m_contactGrid->setEmptyText(emptyText(u"GridNoDataText"));
    m_userListGrid->setEmptyText(emptyText(u"GridNoData"));
    const auto gridText = [this](QStringView key) {
        return m_dm.texts.text(u"Grid", key);
    };
    ColumnFilterPopup::Texts filterTexts;
    filterTexts.all = gridText(u"GridFilterAll");
    filterTexts.blanks = gridText(u"GridFilterBlanks");
    filterTexts.search = gridText(u"GridFilterSearch");
    filterTexts.contains = gridText(u"GridFilterContains");
    filterTexts.beginsWith = gridText(u"GridFilterBeginsWith");
    filterTexts.ok = gridText(u"GridFilterOk");
    filterTexts.cancel = gridText(u"GridFilterCancel");
    filterTexts.clear = gridText(u"GridFilterClear");
    m_userListPage->setFilterTexts(filterTexts);
    m_contactControls->applyTexts(m_dm.texts, filterTexts);
}

// The contact and choice dialogs are created each time they are opened, so there are no dialog
// widgets of theirs to update here, only the texts they will read.
void MainWindow::applyDialogTexts()
{
    m_dm.texts.applyTextVariables(u"Dialog");
}

void MainWindow::applyMessageTexts()
{
    m_dm.texts.applyTextVariables(u"Msg");
}

void MainWindow::applyPromptTexts()
{
    m_dm.texts.applyTextVariables(u"Inq");
}

// A window can be shown more than once, for example after being hidden, so the flag lets the
// startup step be scheduled only the first time.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window has painted, so its questions and messages stand over a visible window.
        QTimer::singleShot(0, this, &MainWindow::openStartupFile);
    }
}

void MainWindow::openStartupFile()
{
    // The file named on the command line opens once, when the window first shows; a later activation of
    // the window must not replace the list the user has been editing.
    if (!m_startupCsv.isEmpty())
        m_csv->startupOpen(m_startupCsv);
    m_document->settle(commandAction(Command::OpenCsv));
}

void MainWindow::openCsv()
{
    m_csv->openCsv();
}

void MainWindow::saveCsv()
{
    m_csv->saveCsv();
}

void MainWindow::readFromDevice()
{
    const quint64 changes = m_dm.contacts.changeCount();
    m_transfer->readFromDevice();
    // A list read from a radio is no longer the file's.
    if (m_dm.contacts.changeCount() != changes)
        m_csv->sourceFile.reset();
    showAttachedDevice();
    m_contactGrid->setFocus();
}

void MainWindow::writeToDevice()
{
    m_transfer->writeToDevice();
    showAttachedDevice();
    m_contactGrid->setFocus();
}

// Two or more selected contacts are refused with a message, because the dialog edits a single
// record. An empty list ends quietly. With one or no row selected, the dialog works on the table's
// current row.
void MainWindow::editContact()
{
    if (m_contactGrid->selectedCount() >= 2) {
        m_ui.showMessage(m_dm.texts.selectOneMessage, Interaction::MessageKind::Warning);
        return;
    }
    if (m_dm.contacts.isEmpty())
        return;
    openRecordDialog(false);
}

// Needs none of the checks made for editing, since a contact can be added to an empty list or with
// several rows selected.
void MainWindow::insertContact()
{
    openRecordDialog(true);
}

void MainWindow::openRecordDialog(bool insert)
{
    ContactTable &table = m_dm.contacts;
    // Editing needs a current row, so the first one is taken if there is none. This relies on the
    // table having rows, which editContact() has already checked.
    if (!insert && table.currentRow() < 0)
        table.first();
    ContactEditDialog dialog(
        m_dm, m_ui, insert ? ContactEditDialog::Purpose::Insert : ContactEditDialog::Purpose::Edit, this);
    // Waits until the dialog is closed. The focus goes back to the list whether or not the record
    // was saved.
    dialog.exec();
    m_contactGrid->setFocus();
}

void MainWindow::findById()
{
    m_edit->findById();
    m_contactGrid->setFocus();
}

void MainWindow::deleteSelected()
{
    // The selection is cleared only after a deletion took place, as its ids then belong to removed
    // contacts. When nothing was deleted, the selection stays for another try.
    if (m_edit->deleteSelected(m_contactGrid->selectedIds())) {
        m_contactGrid->selectIds({});
        m_contactGrid->setFocus();
    }
}

void MainWindow::deleteAll()
{
    m_edit->deleteAll();
}

void MainWindow::fitToRadio()
{
    FitToRadioDialog dialog(m_dm, m_memory ? m_memory->myDmrId() : std::nullopt, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_memory && m_memory->myDmrId() != dialog.myId()) {
        m_memory->setMyDmrId(dialog.myId());
        m_memory->save();
    }
    const int capacity = m_dm.profile.maxRecords;
    if (dialog.choice() == FitToRadioDialog::Choice::Apply) {
        // One removal, which the window's settle makes one step.
        ContactFit::fitTable(m_dm.contacts, dialog.items(), capacity, dialog.myId());
        return;
    }
    ContactTable fitted(&m_dm.callTypes, &m_dm.callAlerts);
    ContactFit::copyKept(m_dm.contacts, dialog.items(), capacity, dialog.myId(), fitted);
    m_csv->saveCopyAs(fitted);
}

// Passes the selected ids and a way to ask for a value to the edit commands, which decide whether
// to use it. The callback knows just two dialogs: call type gets its own, and any other column
// gets the one for call alert, so it suits only these two coded columns.
void MainWindow::bulkWrite(int column)
{
    const auto choose = [this](BulkColumn::Column chosen) {
        std::unique_ptr<BulkChoiceDialog> dialog;
        if (chosen == BulkColumn::CallType)
            dialog = std::make_unique<CallTypeChoiceDialog>(m_dm.texts, this);
        else
            dialog = std::make_unique<CallAlertChoiceDialog>(m_dm.texts, this);
        dialog->exec();
        // The code and caption are copied out here, before the dialog is destroyed at the end of
        // the callback.
        return ContactEditCommands::Choice{dialog->selectedCode(), dialog->selectedCaption()};
    };
    if (m_edit->bulkWrite(BulkColumn::Column(column), m_contactGrid->selectedIds(), choose))
        m_contactGrid->setFocus();
}

// The menu table holds handlers without parameters, so each bulk column has a small method of its
// own that supplies the column.
void MainWindow::bulkWriteCity()
{
    bulkWrite(BulkColumn::City);
}

void MainWindow::bulkWriteState()
{
    bulkWrite(BulkColumn::State);
}

void MainWindow::bulkWriteCountry()
{
    bulkWrite(BulkColumn::Country);
}

void MainWindow::bulkWriteRemarks()
{
    bulkWrite(BulkColumn::Remarks);
}

void MainWindow::bulkWriteCallType()
{
    bulkWrite(BulkColumn::CallType);
}

void MainWindow::bulkWriteCallAlert()
{
    bulkWrite(BulkColumn::CallAlert);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    m_document->settle();
    // The list is never lost on the way out: Cancel, or a save that did not happen, keeps the window open.
    if (!m_csv->saveBeforeClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    if (m_memory) {
        m_memory->setGeometry(saveGeometry(), m_splitter->saveState());
        m_memory->setBarsState(saveState());
        m_contactControls->store(*m_memory);
        m_memory->save();
    }
    // The embedded browser's profile holds the user's web logins: nothing of it stays behind.
    delete m_webWindow;
    m_browserFolder->removeNow();
}
