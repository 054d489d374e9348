#pragma once

#include <QObject>

class DataModule;
class InterfaceTexts;
class MainWindow;
class ProfileMenu;
class QAction;
class QMenu;
class QToolBar;
class RecentFilesMenu;

// The main window's menu bar and toolbar. Both hold the window's own command actions (one object per
// command, as the grid's menu does), so a command's text, keys and enabling stay in one place; each menu is
// a list of rows, so that offering an action in a menu is one row. The few actions that only these menus
// offer (Quit, Select All, the About boxes) are made here.
class MainMenus : public QObject
{
    Q_OBJECT

public:
    // The actions the menus place besides the window's commands: those other parts of the window make,
    // handed in by their owners, and those made here. The menus' rows name the members, so an action that
    // is not there does not build.
    struct Actions
    {
        // Given by the window.
        QAction *save = nullptr;
        QAction *saveAs = nullptr;
        QAction *undo = nullptr;
        QAction *redo = nullptr;
        QAction *settings = nullptr;
        QAction *updateFrom = nullptr;
        QAction *quickFilter = nullptr;
        QAction *columns = nullptr;
        QAction *resetColumns = nullptr;
        QAction *verifyAfterWrite = nullptr;
        // Made here.
        QAction *quit = nullptr;
        QAction *selectAll = nullptr;
        QAction *about = nullptr;
        QAction *aboutQt = nullptr;
        QAction *toolBarShown = nullptr;
    };

    // `recentFiles` and `bulkWrite` are the grid menu's sub-menus, offered here as well; `given` holds the
    // actions of the first group of Actions.
    MainMenus(MainWindow &window, const DataModule &dm, RecentFilesMenu *recentFiles, QMenu *bulkWrite,
              const Actions &given);

    // Every action the menus place besides the window's commands.
    const Actions &actions() const { return m_actions; }

    QToolBar *toolBar() const { return m_toolBar; }
    ProfileMenu *profileMenu() const { return m_profiles; }
    // The menu's titles and the texts of the actions made here, in the current language.
    void applyTexts(const InterfaceTexts &texts);

    void quit();
    // Selects every row of the grid on the page in view.
    void selectAll();
    // Opens the About box, window-modal; it goes when closed.
    void showAbout();
    void showAboutQt();

private:
    void addOwnActions();
    void buildMenuBar(QMenu *bulkWrite);
    void buildToolBar();
    void setIcons();

    MainWindow &m_window;
    const DataModule &m_dm;
    RecentFilesMenu *m_recentFiles = nullptr;
    QList<QMenu *> m_menus;
    ProfileMenu *m_profiles = nullptr;
    QToolBar *m_toolBar = nullptr;
    Actions m_actions;
};
