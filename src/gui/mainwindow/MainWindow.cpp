/*
 * Builds the main window and ties its navigation bar, contact grid, user list page, status bar and
 * pop-up menu to the command objects that work on the shared DataModule. Construction goes from
 * widgets to stored settings to radio profiles, and each stage uses what the one before it made.
 * Menu and key commands pass through a gate that drops them while another operation, page or web
 * window is in the way, while clicks in the navigation bar are sorted by group and item. Handlers
 * change the DataModule first and then bring marks, panels and captions into line with it. Closing
 * may be refused by the save step, and otherwise stores the layout and clears the browser's
 * folder.
 */
#include "gui/mainwindow/MainWindow.h"

#include "core/config/ConfigValue.h"
#include "core/config/LengthLimitRange.h"
#include "core/config/ProfileSelection.h"
#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/edit/ContactEditCommands.h"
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
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/SerialLink.h"
#include "gui/dialogs/CallAlertChoiceDialog.h"
#include "gui/dialogs/CallTypeChoiceDialog.h"
#include "gui/dialogs/ContactEditDialog.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"
#include "gui/userlist/UserListPage.h"
#include "gui/web/BrowserProfileFolder.h"
#include "gui/web/WebBrowserWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These tags go into addGroup() and come back as groupTag in navBarLinkClicked(). The language and
// settings groups use 1 and 3 and need no constant, because their items are told apart by name.
constexpr int DeviceGroupTag = 0;
constexpr int FilterGroupTag = 2;

// Light green of a header whose field the selected radio's formats carry.
const QColor highlightColor(0xCA, 0xF7, 0xDC);

// Pairs a key of the language file's NavBar section with the object name of the group or item that
// shows its text. The two often differ, as with grSet and grSetting, so neither can be worked out
// from the other.
struct NavText
{
    const char *key;
    const char *target;
};

// A target beginning with "gr" is captioned as a group and any other as an item, so new names must
// keep to that prefix. The profile items are absent because loadProfiles() captions them, and the
// two language items because they keep the names given in buildNavBar().
const NavText navTexts[] = {
    {"grDevice", "grDevice"},
    {"grLang", "grLang"},
    {"grFilter", "grFilter"},
    {"grSet", "grSetting"},
    {"itFNone", "itFSetNone"},
    {"itFCzSk", "itFSetCzSk"},
    {"itFEurope", "itFSetEurope"},
    {"itFUSA", "itFSetUsa"},
    {"itFNAmerica", "itFSetNAmerica"},
    {"itFSAmerica", "itFSetSAmerica"},
    {"itFAsia", "itFSetAsia"},
    {"itFAfrica", "itFSetAfrica"},
    {"itFAustralia", "itFSetAustralia"},
    {"itDiacritics", "itDclDiacritics"},
    {"itLenStrLimit", "itDclLenStrLimit"},
    {"itSetLenStrLimitValue", "itDclSetLenStrLimitValue"},
};

// Pop-up menu of the contact grid: menu key (language file), command (the action's object name) and its
// handler; an empty key is a separator, an empty command the bulk-write sub-menu, and a command without a
// handler is not available in this version.
struct MenuEntry
{
    const char *key;
    const char *command;
    void (MainWindow::*handler)();
};

// The order here is the order in the menu. The table must keep its entry with an empty command and
// its actDclOpenCsv entry: buildPopupMenu() creates the bulk-write and recent-files sub-menus at
// those two, and applyMenuTexts() uses both without a null check.
const MenuEntry menuEntries[] = {
    {"DclOpenCsv", "actDclOpenCsv", &MainWindow::openCsv},
    {"DclReadDevice", "actDclReadDevice", &MainWindow::readFromDevice},
    {"", "", nullptr},
    {"DclWebOdska", "actDclWebOdska", &MainWindow::openOdskaWebsite},
    {"DclWebHam", "actDclWebHam", &MainWindow::openHamDmrWebsite},
    {"DclBrandMeister", "actDclBrandMeister", &MainWindow::importFromBrandMeister},
    {"DclCaFile", "actDclCaFile", &MainWindow::chooseCertificateAuthority},
    {"", "", nullptr},
    {"DclSearchID", "actDclFind", &MainWindow::findById},
    {"DclInsRec", "actDCLInsert", &MainWindow::insertContact},
    {"DclEditRec", "actDCLEdit", &MainWindow::editContact},
    {"DclBulkWrite", "", nullptr},
    {"DclDelSelRec", "actDclDelSelRec", &MainWindow::deleteSelected},
    {"DclDelAllRec", "actDclDelAllRec", &MainWindow::deleteAll},
    {"", "", nullptr},
    {"DclWriteDevice", "actDclWriteDevice", &MainWindow::writeToDevice},
    {"DclSaveCsv", "actDclSaveCsv", &MainWindow::saveCsv},
};

// Each command name must begin with "actDclBulkEdit": bulkItemName() swaps its first three
// letters, and applyMenuTexts() shortens the rest to find the language key.
const MenuEntry bulkEntries[] = {
    {"DclBulkCity", "actDclBulkEditCity", &MainWindow::bulkWriteCity},
    {"DclBulkState", "actDclBulkEditState", &MainWindow::bulkWriteState},
    {"DclBulkCountry", "actDclBulkEditCountry", &MainWindow::bulkWriteCountry},
    {"DclBulkRemarks", "actDclBulkEditRemarks", &MainWindow::bulkWriteRemarks},
    {"DclBulkCType", "actDclBulkEditCType", &MainWindow::bulkWriteCallType},
    {"DclBulkCAlert", "actDclBulkEditCAlert", &MainWindow::bulkWriteCallAlert},
};

// Grid caption keys and the column each one names.
struct GridCaption
{
    const char *key;
    ContactField field;
};

// Both grids use this table, so a column added here is captioned on the contact page and on the
// user list page alike.
const GridCaption gridCaptions[] = {
    {"GridDclGroup", ContactField::Group},          {"GridDclID", ContactField::Id},
    {"GridDclCAlert", ContactField::CallAlertName}, {"GridDclName1", ContactField::FirstName},
    {"GridDclName2", ContactField::LastName},       {"GridDclCity", ContactField::City},
    {"GridDclCType", ContactField::CallTypeName},   {"GridDclCSign", ContactField::CallSign},
    {"GridDclState", ContactField::State},          {"GridDclCountry", ContactField::Country},
    {"GridDclRemarks", ContactField::Remarks},
};

// Keys of the pop-up commands, shown in the menu. The first of a command's keys is the one the menu shows.
struct CommandKeys
{
    const char *command;
    QList<QKeySequence> keys;
    // Keys that also mean something in other widgets (Enter, Delete) act only while the contact list has
    // the focus; the others anywhere in the window.
    bool listOnly;
};

// The list is built on the first call, which comes while the window is being made. That matters
// because standard keys such as Open and Save are looked up in the platform's key bindings, which
// need the application object.
const QList<CommandKeys> &commandKeys()
{
    static const QList<CommandKeys> keys{
        {"actDclOpenCsv", {QKeySequence(QKeySequence::Open)}, false},
        {"actDclSaveCsv", {QKeySequence(QKeySequence::Save)}, false},
        {"actDclFind", {QKeySequence(QKeySequence::Find)}, false},
        {"actDCLInsert", {QKeySequence(Qt::Key_Insert)}, true},
        {"actDCLEdit",
         {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
         true},
        {"actDclDelSelRec", {QKeySequence(QKeySequence::Delete)}, true},
    };
    return keys;
}

// Turns a menu key into an item name, for example DclOpenCsv into pupDclOpenCsv. DclBulkWrite is
// the exception and becomes pupDclBulkEdit.
QString menuItemName(const char *key)
{
    const QString name = QLatin1String(key);
    return name == QLatin1String("DclBulkWrite") ? QStringLiteral("pupDclBulkEdit")
                                                 : QStringLiteral("pup") + name;
}

// The navigation item of the offered profile with this index.
QString profileItemName(int index)
{
    // Indexes count from 0 and names from 1, so index 0 is itSelDevice1.
    return QStringLiteral("itSelDevice%1").arg(index + 1);
}

QString bulkItemName(const char *command)
{
    // actDclBulkEditCity -> pupDclBulkEditCity
    return QStringLiteral("pup") + QLatin1String(command).mid(3);
}
} // namespace

// The profile selection gets the DataModule's own config, profile and texts. The DataModule and
// the interaction object are used throughout the window's life, so the caller must keep both alive
// longer than the window, as main() does with its nested scopes.
MainWindow::MainWindow(DataModule &dm, Interaction &ui, const QString &startupCsv, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_ui(ui), m_startupCsv(startupCsv),
      m_profiles(dm.config, dm.profile, dm.texts, ui)
{
    setObjectName(QStringLiteral("FMain"));
    // Applying the language replaces this with the language's own title.
    setWindowTitle(InterfaceTexts::englishTitle());
    // Sizes are given at 96 dpi; Qt scales them to the screen itself.
    QFont windowFont(QStringLiteral("Tahoma"));
    // A pixel size, not a point size, keeps the text in proportion to the window and panel sizes,
    // which are also given in pixels.
    windowFont.setPixelSize(13);
    setFont(windowFont);
    buildLayout();
    resize(1393, 721);
    // Centres the window on the free part of the primary screen. With a free area of 1920 by 1080
    // at the origin, the centre is (959, 539) and the window's corner lands at (263, 179). A
    // stored geometry set later by setMemory() replaces this place.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_pages->setCurrentWidget(m_contactPage);
    // Neutral headers until a profile says otherwise.
    colourHeaders(0);
    // The language is loaded before the profiles are offered, because the profile selection shares
    // these texts and loadProfiles() ends by writing the device panel with them.
    applyStoredSettings();
    loadProfiles();
    // Has to follow loadProfiles(), so that the tag read here is the one in force after the offer.
    colourHeaders(m_dm.profile.tag);
    statusPanel(2)->setText(m_dm.texts.contactListStatus);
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

// The order of the parts matters. The contact grid must exist before the pop-up menu, whose
// list-only shortcuts are attached to it. The status bar must exist before StatusProgress, which
// takes its gauge and text panel, and StatusProgress before the command objects that are given a
// reference to it.
void MainWindow::buildLayout()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Neither side can be dragged down to nothing, so the navigation bar cannot be lost by
    // accident.
    splitter->setChildrenCollapsible(false);

    m_navBar = new NavBar(splitter);
    m_navBar->setObjectName(QStringLiteral("dxNavBar1"));
    buildNavBar();

    m_pages = new QStackedWidget(splitter);
    m_pages->setObjectName(QStringLiteral("pcMain"));

    m_contactPage = new QWidget(m_pages);
    m_contactPage->setObjectName(QStringLiteral("tsDCL"));
    auto *dclLayout = new QVBoxLayout(m_contactPage);
    dclLayout->setContentsMargins(0, 0, 0, 0);
    m_contactGrid = new ContactGrid(m_dm.contacts, &m_dm.countryCodes, m_contactPage);
    m_contactGrid->setObjectName(QStringLiteral("gridDCL"));
    dclLayout->addWidget(m_contactGrid);
    m_pages->addWidget(m_contactPage);

    m_userListPage = new UserListPage(m_dm.userList, &m_dm.countryCodes, m_pages);
    m_userListGrid = m_userListPage->grid();
    setBuiltInGridCaptions(m_contactGrid);
    setBuiltInGridCaptions(m_userListGrid);
    m_pages->addWidget(m_userListPage);

    // These calls fix the order, with the navigation bar at index 0 and the pages at index 1. The
    // stretch factor below names index 1, so the pages take the extra width when the window grows.
    splitter->addWidget(m_navBar);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(1, 1);
    // The total matches the window's starting width: 201 for the navigation bar and 1192 for the
    // pages.
    splitter->setSizes({201, 1393 - 201});
    setCentralWidget(splitter);

    buildStatusBar();
    buildPopupMenu();

    m_progress = new StatusProgress(m_gauge, statusPanel(2),
                                    {m_navBar, m_contactGrid, m_userListGrid, m_userListPage->importButton(),
                                     m_userListPage->cancelButton()},
                                    this);
    m_progress->setCancelButton(m_cancelButton);
    m_csv = std::make_unique<CsvFileCommands>(m_dm, m_ui, *m_progress);
    // Called by the CSV commands with the path of a file they used. The flag decides whether
    // rememberFile() adds it to the recent files or notes only its folder.
    m_csv->fileUsed = [this](const QString &path, bool opened) {
        rememberFile(path, opened);
    };
    m_edit = std::make_unique<ContactEditCommands>(m_dm, m_ui, *m_progress);
    m_link = std::make_unique<SerialLink>();
    m_transfer = std::make_unique<RadioTransferCommands>(m_dm, *m_link, *m_progress);
    m_userListCommands = std::make_unique<UserListCommands>(m_dm, m_ui, *m_progress);
    m_webCommands = std::make_unique<WebImportCommands>(m_dm, m_ui);
    m_browserFolder = new BrowserProfileFolder(m_dm.dataFolder(), this);
    // A web window's logins left behind by a run that ended without cleaning up.
    m_browserFolder->removeNow();
    // The window goes back to the contact list only when importRows() reports success. Otherwise
    // the user list stays in view.
    connect(m_userListPage, &UserListPage::importRequested, this, [this](const QList<int> &rows) {
        if (m_userListCommands->importRows(rows))
            showContactPage();
    });
    connect(m_userListPage, &UserListPage::cancelRequested, this, &MainWindow::showContactPage);

    connect(m_contactGrid, &ContactGrid::contextMenuRequested, this,
            [this](const QPoint &globalPos) { m_popupMenu->popup(globalPos); });
    // Goes through the action instead of calling editContact() directly, so that the check made in
    // addCommand() also covers an edit asked for in the grid. The action is found by the object
    // name addCommand() gave it.
    connect(m_contactGrid, &ContactGrid::editRequested, this, [this] {
        if (QAction *edit = findChild<QAction *>(QStringLiteral("actDCLEdit")); edit && edit->isEnabled())
            edit->trigger();
    });
}

// Most captions are left empty here. applyNavBarTexts() fills them from the language file, and
// loadProfiles() fills those of the radio profiles.
void MainWindow::buildNavBar()
{
    m_navBar->addGroup(QStringLiteral("grDevice"), DeviceGroupTag, QString());
    // All the profile items are made at once and hidden. loadProfiles() later shows as many as
    // there are profiles, so no item has to be added or removed while the program runs.
    for (int i = 0; i < ProfileSelection::MaxOffered; ++i) {
        const QString item = profileItemName(i);
        m_navBar->addItem(QStringLiteral("grDevice"), item, QString());
        m_navBar->setItemVisible(item, false);
    }

    m_navBar->addGroup(QStringLiteral("grLang"), 1, QString());
    m_navBar->addItem(QStringLiteral("grLang"), QStringLiteral("itLangEn"), QStringLiteral("English"), 0,
                      NavMark::FlagEnglish);
    m_navBar->addItem(QStringLiteral("grLang"), QStringLiteral("itLangCz"), QStringLiteral("Česky"), 0,
                      NavMark::FlagCzech);

    m_navBar->addGroup(QStringLiteral("grFilter"), FilterGroupTag, QString(), false);
    // The tag given here returns as itemTag when the item is clicked, and selectRegionFilter()
    // uses it to find the same entry again.
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        m_navBar->addItem(QStringLiteral("grFilter"), QLatin1String(item.itemName), QString(), item.tag);
        // The filters narrow a downloaded user list, so they wait for one.
        m_navBar->setItemEnabled(QLatin1String(item.itemName), false);
    }
    // One region item is marked from the start, so markedRegionItem() has something to return
    // before the first filter is chosen.
    m_navBar->setItemMark(QStringLiteral("itFSetNone"), NavMark::Selected);

    m_navBar->addGroup(QStringLiteral("grSetting"), 3, QString());
    m_navBar->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclDiacritics"), QString());
    m_navBar->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclLenStrLimit"), QString());
    m_navBar->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclSetLenStrLimitValue"), QString(), 0,
                      NavMark::LimitValue);

    connect(m_navBar, &NavBar::linkClicked, this, &MainWindow::navBarLinkClicked);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *sbMain = statusBar();
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFixedHeight(20);
    sbMain->setSizeGripEnabled(false);
    QFont panelFont = font();
    panelFont.setPixelSize(11);
    sbMain->setFont(panelFont);

    // The first panel keeps its width whether the gauge in it shows or not.
    auto *gaugePanel = new QWidget(sbMain);
    gaugePanel->setObjectName(QStringLiteral("sbPanel1"));
    gaugePanel->setFixedWidth(202);
    auto *gaugeLayout = new QHBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(1, 2, 1, 2);
    m_gauge = new QProgressBar(gaugePanel);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setTextVisible(false);
    m_gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(144, 238, 144); }"));
    gaugeLayout->addWidget(m_gauge);
    m_gauge->hide();
    // Shown beside the gauge while the operation under way can be cancelled (StatusProgress).
    m_cancelButton = new QToolButton(gaugePanel);
    m_cancelButton->setObjectName(QStringLiteral("btnProgressCancel"));
    m_cancelButton->setAutoRaise(false);
    gaugeLayout->addWidget(m_cancelButton);
    m_cancelButton->hide();
    sbMain->addWidget(gaugePanel);

    // Minimum widths of panels 2 to 6. Index 0 makes sbPanel2, and the last one, index 4, has a
    // stretch of 1 and takes whatever width is left over.
    const int widths[] = {550, 120, 150, 160, 50};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(sbMain);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 2));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        sbMain->addWidget(panel, i == 4 ? 1 : 0);
        // Panel n must sit at position n - 2 of the list, since statusPanel() finds it by that
        // sum.
        m_panels.append(panel);
    }
}

// Makes the action for one command and attaches its keys. The object name serves twice: it picks
// the row of commandKeys() here and lets other code find the action with findChild(). A command
// with no row there simply has no shortcut.
QAction *MainWindow::addCommand(const QString &name, void (MainWindow::*handler)())
{
    auto *action = new QAction(this);
    action->setObjectName(name);
    if (handler) {
        // A key pressed while a long operation lets events run must not start a second command inside it.
        connect(action, &QAction::triggered, this, [this, handler] {
            if (commandsAvailable())
                (this->*handler)();
        });
    } else {
        action->setEnabled(false); // its command is not available in this version
    }
    for (const CommandKeys &keys : commandKeys()) {
        if (name != QLatin1String(keys.command))
            continue;
        action->setShortcuts(keys.keys);
        // Some platforms leave shortcuts out of context menus unless an action asks for them.
        action->setShortcutVisibleInContextMenu(true);
        // A shortcut works only through a widget that holds the action. List-only keys are added
        // to the contact grid and act while it or a child of it has the focus. The others are
        // added to the window, so they work although the pop-up menu itself is closed.
        if (keys.listOnly) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_contactGrid->addAction(action);
        } else {
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
    }
    return action;
}

// The gate for menu and shortcut commands. Window-wide keys still reach the window while the user
// list page is shown or a web window is open, and these commands work on the contact list, so all
// three conditions must hold.
bool MainWindow::commandsAvailable() const
{
    return !m_progress->isRunning() && m_pages->currentWidget() == m_contactPage && !m_webWindow;
}

// Null is allowed and means that nothing is restored or remembered. Called before the window is
// first shown, this lets the stored geometry replace the size and place set by the constructor
// without a visible jump.
void MainWindow::setMemory(WindowMemory *memory)
{
    m_memory = memory;
    if (!m_memory)
        return;
    m_csv->startFolder = m_memory->lastFolder();
    if (!m_memory->geometry().isEmpty()) {
        restoreGeometry(m_memory->geometry());
        if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter")))
            splitter->restoreState(m_memory->splitterState());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A first run on a screen smaller than the window: take the whole screen.
        const QSize available = screen->availableGeometry().size();
        // Either dimension is enough to maximize. On a free area of 1366 by 768 the starting
        // height of 721 fits, but 1366 is less than 1393, so the window is maximized.
        if (available.width() < width() || available.height() < height())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    rebuildRecentFilesMenu();
    // An empty path means that no additional authority was chosen, and the download commands are
    // then left as they are.
    if (!m_memory->extraCaFile().isEmpty())
        m_userListCommands->setExtraCaCertificates(
            UserListDownload::certificatesFromFile(m_memory->extraCaFile()));
}

// An opened file goes into the recent list, while for any other file only the folder is kept, for
// example /home/user for /home/user/list.csv. The start folder is read back from the memory after
// either branch, so the next file dialog and the stored value agree. Saving happens at once and
// does not wait for the window to close.
void MainWindow::rememberFile(const QString &path, bool opened)
{
    if (!m_memory)
        return;
    if (opened)
        m_memory->addRecentFile(path);
    else
        m_memory->setLastFolder(QFileInfo(path).absolutePath());
    m_csv->startFolder = m_memory->lastFolder();
    m_memory->save();
    rebuildRecentFilesMenu();
}

// Rebuilds the whole sub-menu from the stored list, so the numbers in front of the paths always
// follow its order. Without a memory the list counts as empty.
void MainWindow::rebuildRecentFilesMenu()
{
    m_recentMenu->clear();
    const QStringList files = m_memory ? m_memory->recentFiles() : QStringList();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // The number is filled in first and the path last, so a percent sign followed by a digit
        // in a file name is not taken for a placeholder. The ampersand makes the number the
        // entry's access key.
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        // The path is captured by value because the local variable is gone by the time the entry
        // is clicked. These actions do not come from addCommand(), so they have to check
        // commandsAvailable() themselves.
        connect(action, &QAction::triggered, this, [this, path] {
            if (commandsAvailable())
                openRecentFile(path);
        });
    }
    // With no files the sub-menu's own entry is hidden, so no empty sub-menu can be opened.
    m_recentMenu->menuAction()->setVisible(!files.isEmpty());
}

void MainWindow::openRecentFile(const QString &path)
{
    m_csv->openNamed(path);
}

void MainWindow::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupDCL"));
    for (const MenuEntry &entry : menuEntries) {
        // This test has to come before the one for an empty command, because a separator has both
        // fields empty and would otherwise be taken for the bulk-write sub-menu.
        if (!*entry.key) {
            m_popupMenu->addSeparator();
            continue;
        }
        if (!*entry.command) {
            m_bulkWriteMenu = m_popupMenu->addMenu(QString());
            m_bulkWriteMenu->setObjectName(menuItemName(entry.key));
            for (const MenuEntry &bulk : bulkEntries) {
                QAction *action = addCommand(QLatin1String(bulk.command), bulk.handler);
                // This property links an action to its text: applyMenuTexts() derives the language
                // key from it. The actions have no text until that has run.
                action->setProperty("menuItem", bulkItemName(bulk.command));
                m_bulkWriteMenu->addAction(action);
            }
            continue;
        }
        QAction *action = addCommand(QLatin1String(entry.command), entry.handler);
        action->setProperty("menuItem", menuItemName(entry.key));
        m_popupMenu->addAction(action);
        if (QLatin1String(entry.command) == QLatin1String("actDclOpenCsv")) {
            // The recently opened files, under the command that opens one.
            m_recentMenu = m_popupMenu->addMenu(QString());
            m_recentMenu->setObjectName(QStringLiteral("pupDclRecent"));
            // Hidden until rebuildRecentFilesMenu() has files to put in it.
            m_recentMenu->menuAction()->setVisible(false);
        }
    }
}

// Takes the numbers 2 to 6, as in the object names; panel 1 holds the gauge and is not in the
// list. Any other number gives null, which the callers here do not check for.
QLabel *MainWindow::statusPanel(int number) const
{
    return m_panels.value(number - 2);
}

// The language comes first so that the panels and the warning below use its texts. setLanguage()
// already writes the panels, but before the output settings are read, so they are written again
// afterwards.
void MainWindow::applyStoredSettings()
{
    const std::optional<qint32> language = m_dm.config.readGlobalInteger(GlobalSettings::Language.name);
    // A missing language setting counts as 0, which is English.
    m_dm.language = language.value_or(0);
    setLanguage(m_dm.language);

    const bool limitUsable = m_dm.readOutputSettings();
    m_navBar->setItemMark(QStringLiteral("itDclDiacritics"),
                          m_dm.keepDiacritics ? NavMark::SwitchedOn : NavMark::None);
    showDiacriticsPanel();
    showLenStringLimitValuePanel();
    m_navBar->setItemMark(QStringLiteral("itDclLenStrLimit"),
                          m_dm.limitLength ? NavMark::SwitchedOn : NavMark::None);
    showLenStringLimitPanel();
    // In the language just applied; Config.xml keeps the value until the user sets a new one.
    if (!limitUsable)
        m_ui.showMessage(m_dm.texts.storedLimitOutOfRangeMessage, Interaction::MessageKind::Warning);
}

// The name of a radio found by a transfer takes precedence over the profile's name until
// selectProfile() clears it.
void MainWindow::showDevicePanel()
{
    statusPanel(3)->setText(m_dm.texts.deviceStatus +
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

void MainWindow::showDiacriticsPanel()
{
    statusPanel(4)->setText(m_dm.texts.diacriticsStatus +
                            (m_dm.keepDiacritics ? m_dm.texts.yesText : m_dm.texts.noText));
}

void MainWindow::showLenStringLimitPanel()
{
    statusPanel(5)->setText(m_dm.texts.lengthLimitOnStatus +
                            (m_dm.limitLength ? m_dm.texts.yesText : m_dm.texts.noText));
}

void MainWindow::showLenStringLimitValuePanel()
{
    statusPanel(6)->setText(m_dm.texts.lengthLimitStatus + QString::number(m_dm.lengthLimit));
}

// Profile i of the offer goes into item i, and items beyond the offer stay hidden. With two
// profiles, itSelDevice1 and itSelDevice2 appear.
void MainWindow::loadProfiles()
{
    const ProfileSelection::Offer offer = m_profiles.offerAtStart();
    for (int i = 0; i < offer.profiles.size(); ++i) {
        const RadioProfileNode &profile = offer.profiles.at(i);
        const QString item = profileItemName(i);
        // The tag is read without a check, so each offered profile must have one. It is what a
        // click later passes to selectProfile(). A missing name or hint only leaves that text
        // empty.
        m_navBar->setItemTag(item, *profile.tag);
        m_navBar->setItemCaption(item, profile.name.value_or(QString()));
        m_navBar->setItemHint(item, profile.hint.value_or(QString()));
        m_navBar->setItemVisible(item, true);
        if (offer.marked.contains(i))
            m_navBar->setItemMark(item, NavMark::Selected);
    }
    showDevicePanel();
}

// Device and filter items are known by their tags, which say which profile or region is meant. The
// rest are compared by name, as both language items carry the tag 0. A name that matches nothing
// is ignored.
void MainWindow::navBarLinkClicked(const QString &itemName, int groupTag, int itemTag)
{
    if (groupTag == DeviceGroupTag) {
        selectProfile(itemTag);
        return;
    }
    if (groupTag == FilterGroupTag) {
        selectRegionFilter(itemTag);
        return;
    }
    // The language and output settings items run their own commands.
    if (itemName == QLatin1String("itLangEn"))
        switchToEnglish();
    else if (itemName == QLatin1String("itLangCz"))
        switchToCzech();
    else if (itemName == QLatin1String("itDclDiacritics"))
        toggleDiacritics();
    else if (itemName == QLatin1String("itDclLenStrLimit"))
        toggleLengthLimit();
    else if (itemName == QLatin1String("itDclSetLenStrLimitValue"))
        askLengthLimit();
}

// The marks are set on all the items, not just the clicked one, so the previous selection loses
// its mark in the same pass. When the selection returns no index, the header colours and the
// device panel stay as they were.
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

// A newly loaded list starts without a region. The mark goes back to itFSetNone and the grid's
// conditions are removed together, so the navigation bar and the rows shown agree.
void MainWindow::showUserListPage()
{
    m_pages->setCurrentWidget(m_userListPage);
    setRegionItemsEnabled(true);
    markRegionItem(QStringLiteral("itFSetNone"));
    m_userListPage->removeGroupConditions();
    m_navBar->setGroupExpanded(QStringLiteral("grFilter"), true);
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

// Opens at most one web window at a time. The checks run before anything is changed, so a missing
// engine or a refused site leaves the folder and the window as they were. The window is shown
// without waiting for it to close, and commandsAvailable() holds the contact commands back while
// it exists.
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
    // Closing the dialog leads to its deletion, and only the signal of that deletion starts the
    // clean-up of the folder, so the folder is not cleared while the window still exists.
    connect(m_webWindow, &QDialog::finished, m_webWindow, &QObject::deleteLater);
    connect(m_webWindow, &QObject::destroyed, m_browserFolder, &BrowserProfileFolder::removeAndWatch);
    m_webWindow->show();
}

// The counterpart of showUserListPage(), reached both after an import and on cancel. The region
// items are switched off again and the filter reset, so the next download does not start with an
// old region marked.
void MainWindow::showContactPage()
{
    m_pages->setCurrentWidget(m_contactPage);
    statusPanel(2)->setText(m_dm.texts.contactListStatus);
    m_navBar->setGroupExpanded(QStringLiteral("grFilter"), false);
    setRegionItemsEnabled(false);
    markRegionItem(QStringLiteral("itFSetNone"));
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

// The flag changes first, and the mark, the panel and the stored setting are all taken from it.
// The text passed last is the message for a setting that could not be written.
void MainWindow::toggleDiacritics()
{
    m_dm.keepDiacritics = !m_dm.keepDiacritics;
    m_navBar->setItemMark(QStringLiteral("itDclDiacritics"),
                          m_dm.keepDiacritics ? NavMark::SwitchedOn : NavMark::None);
    showDiacriticsPanel();
    m_dm.writeSetting(GlobalSettings::Diacritics.name, ConfigValue::formatTruth(m_dm.keepDiacritics),
                      m_dm.texts.diacriticsNotSavedMessage);
}

void MainWindow::toggleLengthLimit()
{
    m_dm.limitLength = !m_dm.limitLength;
    m_navBar->setItemMark(QStringLiteral("itDclLenStrLimit"),
                          m_dm.limitLength ? NavMark::SwitchedOn : NavMark::None);
    showLenStringLimitPanel();
    m_dm.writeSetting(GlobalSettings::LengthLimitOn.name, ConfigValue::formatTruth(m_dm.limitLength),
                      m_dm.texts.lengthLimitOnNotSavedMessage);
}

// Changes only the limit's value; whether the limit applies is switched separately in
// toggleLengthLimit(). A cancelled prompt changes nothing.
void MainWindow::askLengthLimit()
{
    const std::optional<QString> answer =
        m_ui.inputText(m_dm.texts.lengthLimitCaption, m_dm.texts.lengthLimitPrompt);
    if (!answer)
        return;
    const std::optional<qint32> value = ConfigValue::parseInteger(answer->trimmed());
    // The parse result is tested first because the range check reads its value. An answer of " 20
    // " is trimmed and checked as 20, while "abc" gives no number and brings up the range message,
    // with the old limit kept.
    if (!value || !LengthLimitRange::contains(*value)) {
        m_ui.showMessage(m_dm.texts.limitRangeMessage, Interaction::MessageKind::Warning);
        return;
    }
    m_dm.lengthLimit = *value;
    showLenStringLimitValuePanel();
    m_dm.writeSetting(GlobalSettings::LengthLimit.name, QString::number(*value),
                      m_dm.texts.lengthLimitNotSavedMessage);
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

// Loads the language file first, since each step after it reads from the loaded texts. It can run
// again at any time, but the widgets and both sub-menus must exist, so the constructor calls it
// only after buildLayout(). Storing the choice is left to the caller.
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
}

void MainWindow::applyWindowTexts()
{
    setWindowTitle(m_dm.texts.mainWindowTitle);
    m_dm.texts.applyTextVariables(u"Window");
}

void MainWindow::applyNavBarTexts()
{
    for (const NavText &text : navTexts) {
        const QString caption = m_dm.texts.text(u"NavBar", QString::fromLatin1(text.key));
        const QString target = QLatin1String(text.target);
        // The prefix of the target decides between the two calls, so grSetting gets a group
        // caption and itFSetNone an item caption.
        if (target.startsWith(QLatin1String("gr")))
            m_navBar->setGroupCaption(target, caption);
        else
            m_navBar->setItemCaption(target, caption);
    }
}

// Finds the actions by their "menuItem" property, not through the table, and skips those without
// one, such as the recent files, whose texts are paths. For example, pupDclOpenCsv loses its first
// three letters and is looked up as DclOpenCsv.
void MainWindow::applyMenuTexts()
{
    for (QAction *action : findChildren<QAction *>()) {
        const QString item = action->property("menuItem").toString();
        if (item.isEmpty())
            continue;
        // pupDclBulkEditCity takes the key DclBulkCity, every other item the key of its own name.
        QString key = item.mid(3);
        key.replace(QLatin1String("DclBulkEdit"), QLatin1String("DclBulk"));
        action->setText(m_dm.texts.text(u"Menu", key));
    }
    // The actions that open the two sub-menus have no "menuItem" property, so the loop above
    // passes them over and they are titled here.
    m_bulkWriteMenu->setTitle(m_dm.texts.text(u"Menu", u"DclBulkWrite"));
    m_recentMenu->setTitle(m_dm.texts.text(u"Menu", u"DclRecent"));
}

void MainWindow::applyLabelTexts()
{
    m_userListPage->hintLabel()->setText(m_dm.texts.text(u"Label", u"lbBMInfo"));
}

void MainWindow::applyButtonTexts()
{
    m_userListPage->importButton()->setText(m_dm.texts.text(u"Button", u"btnImport"));
    m_userListPage->cancelButton()->setText(m_dm.texts.text(u"Button", u"btnCancel"));
    m_cancelButton->setText(m_dm.texts.text(u"Button", u"btnCancel"));
}

void MainWindow::applyStatusTexts()
{
    // The panels below are put together from these text variables, so they must be refreshed
    // first.
    m_dm.texts.applyTextVariables(u"StatusBar");
    // On the user list page, panel 2 keeps the text it has, and showContactPage() sets the contact
    // text on return.
    if (m_pages->currentWidget() == m_contactPage)
        statusPanel(2)->setText(m_dm.texts.contactListStatus);
    showDevicePanel();
    showDiacriticsPanel();
    showLenStringLimitPanel();
    showLenStringLimitValuePanel();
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
    // Unlike the column captions, these hints have no previous text to fall back on, so an empty
    // string takes that place. The two grids use different keys, GridNoDataText and GridNoData.
    const auto emptyText = [this](QStringView key) {
        return CaptionWords::gridText(key, m_dm.texts.lookup(u"Grid", key), TextTable::builtIn(u"Grid", key),
                                      QString());
    };
    m_contactGrid->setEmptyText(emptyText(u"GridNoDataText"));
    m_userListGrid->setEmptyText(emptyText(u"GridNoData"));
    const auto gridText = [this](QStringView key) {
        return m_dm.texts.text(u"Grid", key);
    };
    // Gathered into one structure and handed over in a single call. Only the user list page is
    // given these texts.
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
}

void MainWindow::openCsv()
{
    m_csv->openCsv();
}

void MainWindow::saveCsv()
{
    m_csv->saveCsv();
}

// The identity of the radio is known only after the transfer, so the panel is updated afterwards.
// The focus then returns to the list, where the list-only keys work again.
void MainWindow::readFromDevice()
{
    m_transfer->readFromDevice();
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

// Saving is settled before anything is put away, so a refused close leaves the window, its web
// window and the folder untouched. Once a close has been accepted, a further close event passes
// without asking again.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // The list is never lost on the way out: Cancel, or a save that did not happen, keeps the window open.
    if (!m_csv->saveBeforeClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    if (m_memory) {
        const auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
        // The splitter's state is stored beside the window's geometry because setMemory() restores
        // the two together.
        m_memory->setGeometry(saveGeometry(), splitter ? splitter->saveState() : QByteArray());
        m_memory->save();
    }
    // The embedded browser's profile holds the user's web logins: nothing of it stays behind.
    delete m_webWindow;
    m_browserFolder->removeNow();
}
