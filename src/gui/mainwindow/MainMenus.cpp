#include "gui/mainwindow/MainMenus.h"

#include "core/lang/InterfaceTexts.h"
#include "core/model/DataModule.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/ProfileMenu.h"
#include "gui/mainwindow/RecentFilesMenu.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/userlist/UserListPage.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>

#include <variant>

namespace {
using Command = MainWindow::Command;

// The menus of the bar, in order: object name and title key (section Menu).
enum class Menu
{
    File,
    Edit,
    View,
    Radio,
    Online,
    Help,
};

struct MenuTitle
{
    Menu menu;
    const char *name;
    const char *textKey;
};

constexpr MenuTitle menuTitles[] = {
    {Menu::File, "mnuFile", "mnuFile"},       {Menu::Edit, "mnuEdit", "mnuEdit"},
    {Menu::View, "mnuView", "mnuView"},       {Menu::Radio, "mnuRadio", "mnuRadio"},
    {Menu::Online, "mnuOnline", "mnuOnline"}, {Menu::Help, "mnuHelp", "mnuHelp"},
};

// What a menu row holds besides a command of the window or one of the menus' own actions.
enum class Part
{
    Separator,
    RecentFiles,
    BulkWrite,
    Profiles,
};

// A command of the window's table, a part, or one of the actions the menus are given or make.
using Placed = QAction *MainMenus::Actions::*;
using Entry = std::variant<Command, Part, Placed>;
using A = MainMenus::Actions;

struct MenuRow
{
    Menu menu;
    Entry entry;
};

const MenuRow menuRows[] = {
    {Menu::File, Command::OpenCsv},
    {Menu::File, Part::RecentFiles},
    {Menu::File, &A::save},
    {Menu::File, &A::saveAs},
    {Menu::File, Command::SaveCsv},
    {Menu::File, &A::updateFrom},
    {Menu::File, Part::Separator},
    {Menu::File, &A::settings},
    {Menu::File, Part::Separator},
    {Menu::File, &A::quit},

    {Menu::Edit, &A::undo},
    {Menu::Edit, &A::redo},
    {Menu::Edit, Part::Separator},
    {Menu::Edit, Command::FindById},
    {Menu::Edit, Command::InsertContact},
    {Menu::Edit, Command::EditContact},
    {Menu::Edit, Part::BulkWrite},
    {Menu::Edit, Command::DeleteSelected},
    {Menu::Edit, Command::DeleteAll},
    {Menu::Edit, Part::Separator},
    {Menu::Edit, &A::selectAll},

    {Menu::View, &A::quickFilter},
    {Menu::View, &A::columns},
    {Menu::View, &A::resetColumns},
    {Menu::View, Part::Separator},
    {Menu::View, &A::toolBarShown},

    {Menu::Radio, Command::ReadFromDevice},
    {Menu::Radio, Command::WriteToDevice},
    {Menu::Radio, Command::FitToRadio},
    {Menu::Radio, &A::verifyAfterWrite},
    {Menu::Radio, Part::Separator},
    {Menu::Radio, Part::Profiles},

    {Menu::Online, Command::OpenOdskaWebsite},
    {Menu::Online, Command::OpenHamDmrWebsite},
    {Menu::Online, Command::ImportFromBrandMeister},
    {Menu::Online, Part::Separator},
    {Menu::Online, Command::ChooseCertificateAuthority},

    {Menu::Help, &A::about},
    {Menu::Help, &A::aboutQt},
};

// The most used commands, in the toolbar's order.
// clang-format off
const Entry toolBarEntries[] = {
    Command::OpenCsv, &A::save,
    Part::Separator,
    &A::undo, &A::redo,
    Part::Separator,
    Command::ReadFromDevice, Command::WriteToDevice,
    Part::Separator,
    Command::ImportFromBrandMeister,
    Part::Separator,
    Command::FindById, Command::InsertContact, Command::EditContact, Command::DeleteSelected,
};
// clang-format on

// The actions only the menu bar offers. Keys in portable text; the handler runs here.
struct OwnAction
{
    Placed action;
    const char *name;
    const char *textKey; // section Menu
    const char *keys;
    void (MainMenus::*handler)();
};

// Ctrl+Q whatever the platform says, since users of other programs expect it; Ctrl+W stays with the desktop.
const OwnAction ownActions[] = {
    {&A::quit, "actFileQuit", "mnuQuit", "Ctrl+Q", &MainMenus::quit},
    {&A::selectAll, "actEditSelectAll", "mnuSelectAll", "Ctrl+A", &MainMenus::selectAll},
    {&A::about, "actHelpAbout", "mnuAbout", nullptr, &MainMenus::showAbout},
    {&A::aboutQt, "actHelpAboutQt", "mnuAboutQt", nullptr, &MainMenus::showAboutQt},
};

// Icons by the desktop theme's names; a name with a file under :/toolbar has it as the fallback where the
// theme lacks the name (or there is no theme).
struct ActionIcon
{
    Entry action;
    const char *themeName;
};

const ActionIcon actionIcons[] = {
    {Command::OpenCsv, "document-open"},
    {Command::SaveCsv, "document-save-as"},
    {&A::save, "document-save"},
    {&A::saveAs, "document-save-as"},
    {&A::undo, "edit-undo"},
    {&A::redo, "edit-redo"},
    {&A::settings, "preferences-system"},
    {Command::ReadFromDevice, "go-down"},
    {Command::WriteToDevice, "go-up"},
    {Command::ImportFromBrandMeister, "network-receive"},
    {Command::FindById, "edit-find"},
    {Command::InsertContact, "list-add"},
    {Command::EditContact, "document-properties"},
    {Command::DeleteSelected, "edit-delete"},
    {&A::quit, "application-exit"},
    {&A::selectAll, "edit-select-all"},
    {&A::about, "help-about"},
};

// The sub-menus a row may offer.
struct SubMenus
{
    QMenu *recentFiles = nullptr;
    QMenu *bulkWrite = nullptr;
    QMenu *profiles = nullptr;
};

// The action an entry stands for: a command's, one of `actions`, a sub-menu's, or a separator made for
// `owner`.
QAction *entryAction(const MainWindow &window, const MainMenus::Actions &actions, const Entry &entry,
                     const SubMenus &subMenus, QObject *owner)
{
    if (const Command *command = std::get_if<Command>(&entry))
        return window.commandAction(*command);
    if (const Placed *placed = std::get_if<Placed>(&entry))
        return actions.**placed;
    QMenu *subMenu = nullptr;
    switch (std::get<Part>(entry)) {
    case Part::Separator: {
        auto *separator = new QAction(owner);
        separator->setSeparator(true);
        return separator;
    }
    case Part::RecentFiles:
        subMenu = subMenus.recentFiles;
        break;
    case Part::BulkWrite:
        subMenu = subMenus.bulkWrite;
        break;
    case Part::Profiles:
        subMenu = subMenus.profiles;
        break;
    }
    return subMenu ? subMenu->menuAction() : nullptr;
}

QIcon themeIcon(const char *themeName)
{
    const QString fallback = QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(themeName));
    return QIcon::fromTheme(QLatin1String(themeName), QFile::exists(fallback) ? QIcon(fallback) : QIcon());
}
} // namespace

MainMenus::MainMenus(MainWindow &window, const DataModule &dm, RecentFilesMenu *recentFiles, QMenu *bulkWrite,
                     const Actions &given)
    : QObject(&window), m_window(window), m_dm(dm), m_recentFiles(recentFiles), m_actions(given)
{
    m_toolBar = new QToolBar(&window);
    // The window's saved state finds the toolbar by this name.
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_actions.toolBarShown = m_toolBar->toggleViewAction();
    m_actions.toolBarShown->setObjectName(QStringLiteral("actViewToolbar"));
    window.addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_profiles = new ProfileMenu(ProfileSelection::MaxOffered, &window);
    addOwnActions();
    buildMenuBar(bulkWrite);
    buildToolBar();
    setIcons();
}

void MainMenus::addOwnActions()
{
    for (const OwnAction &own : ownActions) {
        auto *action = new QAction(&m_window);
        m_actions.*own.action = action;
        action->setObjectName(QLatin1String(own.name));
        if (own.keys) {
            action->setShortcut(QKeySequence(QLatin1String(own.keys), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
            // On the window as well, so the keys work while the menu bar is locked.
            m_window.addAction(action);
        }
        connect(action, &QAction::triggered, this, own.handler);
    }
}

void MainMenus::buildMenuBar(QMenu *bulkWrite)
{
    QMenuBar *bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("mbMain"));
    for (const MenuTitle &title : menuTitles) {
        QMenu *menu = bar->addMenu(QString());
        menu->setObjectName(QLatin1String(title.name));
        m_menus << menu;
    }
    const SubMenus subMenus{m_recentFiles, bulkWrite, m_profiles};
    for (const MenuRow &row : menuRows) {
        QMenu *menu = m_menus[int(row.menu)];
        if (QAction *action = entryAction(m_window, m_actions, row.entry, subMenus, menu))
            menu->addAction(action);
    }
}

void MainMenus::buildToolBar()
{
    for (const Entry &entry : toolBarEntries) {
        if (QAction *action = entryAction(m_window, m_actions, entry, {}, m_toolBar))
            m_toolBar->addAction(action);
    }
}

void MainMenus::setIcons()
{
    for (const ActionIcon &icon : actionIcons) {
        if (QAction *action = entryAction(m_window, m_actions, icon.action, {}, nullptr))
            action->setIcon(themeIcon(icon.themeName));
    }
}

void MainMenus::applyTexts(const InterfaceTexts &texts)
{
    const auto menuText = [&texts](const char *key) {
        return texts.text(u"Menu", QString::fromLatin1(key));
    };
    for (const MenuTitle &title : menuTitles)
        m_menus[int(title.menu)]->setTitle(menuText(title.textKey));
    for (const OwnAction &own : ownActions)
        (m_actions.*own.action)->setText(menuText(own.textKey));
    // The toolbar's title is the text of the action that shows and hides it.
    m_toolBar->setWindowTitle(texts.text(u"Menu", u"mnuToolbar"));
    m_profiles->setTitle(texts.text(u"Menu", u"mnuProfile"));
    m_recentFiles->clearAction()->setText(texts.text(u"Menu", u"mnuRecentClear"));
}

void MainMenus::quit()
{
    // Closing asks about a list not saved, as the title bar's button does.
    m_window.close();
}

void MainMenus::selectAll()
{
    if (m_window.progress().isRunning())
        return;
    UserListPage *users = m_window.userListPage();
    ContactGrid *grid = users->isVisibleTo(&m_window) ? users->grid() : m_window.contactGrid();
    grid->view()->selectAll();
}

void MainMenus::showAbout()
{
    auto *dialog = new AboutDialog(m_dm.texts, m_dm.dataFolder().path(), &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainMenus::showAboutQt()
{
    QMessageBox::aboutQt(&m_window);
}
