#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/csv/CsvFileCommands.h"
#include "core/model/DataModule.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/RecentFilesMenu.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"
#include "gui/userlist/UserListPage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

namespace {
// The main window over its own data module, with scripted answers.
struct Fixture
{
    explicit Fixture(const ShippedDataFolder &dir) : dm(DataFolder(dir.path()), ui), window(dm, ui, QString())
    {
    }
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    template <typename T = QAction>
    T *find(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    NavBar *nav() const { return find<NavBar>("dxNavBar1"); }
    void showActive()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Every action a menu offers, those of its sub-menus too; separators left out.
QList<QAction *> actionsIn(const QWidget *menu)
{
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        found << action;
        if (action->menu())
            found << actionsIn(action->menu());
    }
    return found;
}

// A small list of another radio's format: opening it asks whether to take it for the selected radio.
QString writeFile(const QTemporaryDir &home, const QString &name)
{
    const QString path = home.filePath(name);
    return QFile::copy(QStringLiteral(VELMORA_TEST_FIXTURES "/csv/bluedv-quotes-to-at/input"), path)
               ? path
               : QString();
}
} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuBarHoldsTheGridMenusActions();
    void menuBarHoldsTheActionsOfTheWindowsParts();
    void noTwoActionsShareKeys();
    void keys_data();
    void keys();
    void selectAllTakesTheGridInView();
    void recentFiles();
    void recentFileGoneIsDropped();
    void profileSelectionInStep();
    void aboutBox();
    void toolBarShownStateIsRemembered();
    void languageSwitchRenamesMenus_data();
    void languageSwitchRenamesMenus();
};

void TestMenus::menuBarHoldsTheGridMenusActions()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    QMenuBar *bar = f.window.menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("mbMain"));
    QStringList titles;
    for (const QAction *menu : bar->actions())
        titles << menu->menu()->objectName();
    QCOMPARE(titles, QStringList({"mnuFile", "mnuEdit", "mnuView", "mnuRadio", "mnuOnline", "mnuHelp"}));

    // One object per command: the bar offers the grid menu's actions and sub-menus themselves, not copies.
    const QList<QAction *> inBar = actionsIn(bar);
    const QList<QAction *> inGridMenu = actionsIn(f.find<QMenu>("PopupDCL"));
    QCOMPARE(inGridMenu.size(), 2 + 1 + MainWindow::CommandCount); // the two sub-menus and the Clear entry
    for (QAction *action : inGridMenu)
        QVERIFY2(inBar.contains(action), qPrintable(action->objectName() + action->text()));
    for (int i = 0; i < MainWindow::CommandCount; ++i)
        QCOMPARE(inBar.count(f.window.commandAction(MainWindow::Command(i))), 1);
    for (const char *own : {"actFileQuit", "actEditSelectAll", "actViewToolbar", "actHelpAbout",
                            "actHelpAboutQt", "actRadioProfile1"})
        QVERIFY2(inBar.contains(f.find(own)), own);

    // Ctrl+W is what desktops close a window or tab with: no action takes it.
    for (const QAction *any : f.window.findChildren<QAction *>())
        QVERIFY2(!any->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)),
                 qPrintable(any->objectName()));

    // The toolbar offers commands of the menus, each with an icon, bundled where the theme has none.
    auto *toolBar = f.find<QToolBar>("tbMain");
    QVERIFY(toolBar);
    QVERIFY(toolBar->actions().size() >= 6);
    for (QAction *action : actionsIn(toolBar)) {
        QVERIFY2(inBar.contains(action), qPrintable(action->objectName()));
        QVERIFY2(!action->icon().pixmap(24).isNull(), qPrintable(action->objectName()));
    }
}

void TestMenus::menuBarHoldsTheActionsOfTheWindowsParts()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    using A = MainMenus::Actions;
    const std::pair<const char *, QAction * A::*> placed[] = {
        {"actFileSave", &A::save},
        {"actFileSaveAs", &A::saveAs},
        {"actEditUndo", &A::undo},
        {"actEditRedo", &A::redo},
        {"actFileSettings", &A::settings},
        {"actFileUpdateFrom", &A::updateFrom},
        {"actViewQuickFilter", &A::quickFilter},
        {"actViewColumns", &A::columns},
        {"actViewResetColumns", &A::resetColumns},
        {"actRadioVerifyAfterWrite", &A::verifyAfterWrite},
        {"actFileQuit", &A::quit},
        {"actEditSelectAll", &A::selectAll},
        {"actHelpAbout", &A::about},
        {"actHelpAboutQt", &A::aboutQt},
        {"actViewToolbar", &A::toolBarShown},
    };
    const A &actions = f.window.menus()->actions();
    const QList<QAction *> inBar = actionsIn(f.window.menuBar());
    for (const auto &[name, member] : placed) {
        QAction *action = actions.*member;
        QVERIFY2(action, name);
        // The owner's own object, the one its keys and enabling belong to, once in the bar.
        QCOMPARE(action, f.find(name));
        QVERIFY2(inBar.count(action) == 1, name);
        QVERIFY2(!action->text().isEmpty(), name);
    }
}

void TestMenus::noTwoActionsShareKeys()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // A key held by two actions starts neither: Qt calls it ambiguous.
    QHash<QKeySequence, QString> holders;
    for (const QAction *action : f.window.findChildren<QAction *>()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            QVERIFY2(!holders.contains(keys),
                     qPrintable(keys.toString() + u' ' + holders.value(keys) + u' ' + action->objectName()));
            holders.insert(keys, action->objectName());
        }
    }
    QVERIFY(holders.size() >= 8);
}

void TestMenus::keys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("open") << "actDclOpenCsv" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("read") << "actDclReadDevice" << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("quit") << "actFileQuit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("select all") << "actEditSelectAll" << QKeySequence(Qt::CTRL | Qt::Key_A);
    // Overwriting the radio takes a menu and a question, never a stray chord.
    QTest::newRow("write") << "actDclWriteDevice" << QKeySequence();
}

void TestMenus::keys()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    ShippedDataFolder dir;
    Fixture f(dir);
    QAction *command = f.window.findChild<QAction *>(action);
    QVERIFY(command);
    QCOMPARE(command->shortcut(), keys);
    if (keys.isEmpty())
        return;

    // The key reaches its action from the grid and from the navigation bar. An operation holds the window
    // meanwhile, so that no command runs beyond being asked.
    f.showActive();
    QSignalSpy triggered(command, &QAction::triggered);
    f.window.progress().begin(QStringLiteral("busy"), 10);
    for (QWidget *focus :
         {static_cast<QWidget *>(f.window.contactGrid()->view()), static_cast<QWidget *>(f.nav())}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
    }
    QTRY_COMPARE(triggered.size(), 2);
    f.window.progress().end(QString());
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.ui.shown.size(), 0);
}

void TestMenus::selectAllTakesTheGridInView()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    for (qint32 id : {11, 12, 13})
        QVERIFY(f.dm.contacts.appendRecord(TestContacts::contact(id, QStringLiteral("A"))));
    f.window.show();
    QTRY_COMPARE(f.window.contactGrid()->view()->model()->rowCount(), 3);
    f.find("actEditSelectAll")->trigger();
    QCOMPARE(f.window.contactGrid()->selectedCount(), 3);

    // While an operation runs the grids are locked, and their selection stays.
    f.window.contactGrid()->selectIds({12});
    f.window.progress().begin(QStringLiteral("busy"), 10);
    f.find("actEditSelectAll")->trigger();
    f.window.progress().end(QString());
    QCOMPARE(f.window.contactGrid()->selectedCount(), 1);

    // On the user list page it is the user list that is selected.
    for (qint32 id : {21, 22})
        QVERIFY(f.dm.userList.appendRecord(TestContacts::contact(id, QStringLiteral("B"))));
    f.window.showUserListPage();
    ContactGrid *users = f.window.userListPage()->grid();
    QTRY_COMPARE(users->view()->model()->rowCount(), 2);
    f.find("actEditSelectAll")->trigger();
    QCOMPARE(users->selectedCount(), 2);
    QCOMPARE(f.window.contactGrid()->selectedCount(), 1);
}

void TestMenus::recentFiles()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString memoryFile = home.filePath(QStringLiteral("window.ini"));
    QStringList opened;
    {
        Fixture f(dir);
        WindowMemory memory(memoryFile);
        f.window.setMemory(&memory);
        RecentFilesMenu *menu = f.window.recentFilesMenu();
        QVERIFY(!menu->menuAction()->isVisible());
        // Nine files opened in turn: the last eight stay, the newest first.
        for (int i = 1; i <= 9; ++i) {
            opened.prepend(writeFile(home, QStringLiteral("list%1.csv").arg(i)));
            f.ui.fileAnswers.enqueue(opened.first());
            if (i > 1)
                f.ui.yesAnswers.enqueue(true); // replace the list
            f.ui.yesAnswers.enqueue(true);     // read the other radio's format
            f.window.openCsv();
        }
        QCOMPARE(menu->files(), opened.mid(0, WindowMemory::maxRecentFiles));
        QVERIFY(menu->menuAction()->isVisible());
        QVERIFY(menu->fileAction(0)->text().startsWith(QStringLiteral("&1 ")));
        QVERIFY(menu->fileAction(0)->text().endsWith(opened.first()));

        // A file opened again moves to the front, once; a file saved joins the list too.
        f.ui.fileAnswers.enqueue(opened[3]);
        f.ui.yesAnswers.enqueue(true);
        f.ui.yesAnswers.enqueue(true);
        f.window.openCsv();
        opened.move(3, 0);
        QCOMPARE(menu->files(), opened.mid(0, 8));
        const QString saved = home.filePath(QStringLiteral("saved.csv"));
        f.ui.fileAnswers.enqueue(saved);
        QVERIFY(f.window.csvCommands().saveCsv());
        opened.prepend(saved);
        QCOMPARE(menu->files(), opened.mid(0, 8));
    }
    // The next window offers the same files, from window.ini.
    Fixture f(dir);
    WindowMemory memory(memoryFile);
    f.window.setMemory(&memory);
    QCOMPARE(f.window.recentFilesMenu()->files(), opened.mid(0, 8));

    // Clear List empties the list, here and in the file.
    f.window.recentFilesMenu()->clearAction()->trigger();
    QCOMPARE(f.window.recentFilesMenu()->files(), QStringList());
    QVERIFY(!f.window.recentFilesMenu()->menuAction()->isVisible());
    QCOMPARE(WindowMemory(memoryFile).recentFiles(), QStringList());
}

void TestMenus::recentFileGoneIsDropped()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString memoryFile = home.filePath(QStringLiteral("window.ini"));
    const QString kept = writeFile(home, QStringLiteral("kept.csv"));
    const QString gone = writeFile(home, QStringLiteral("gone.csv"));
    Fixture f(dir);
    WindowMemory memory(memoryFile);
    memory.addRecentFile(kept);
    memory.addRecentFile(gone);
    f.window.setMemory(&memory);
    QVERIFY(f.dm.contacts.appendRecord(TestContacts::contact(7, QStringLiteral("A"))));
    QVERIFY(QFile::remove(gone));

    // The user is told, before any question about the list, and the list stays as it was.
    f.window.recentFilesMenu()->fileAction(0)->trigger();
    QCOMPARE(f.ui.texts().size(), 1);
    QVERIFY(f.ui.texts().first().startsWith(QStringLiteral("The file no longer exists")));
    QVERIFY(f.ui.texts().first().endsWith(gone));
    QCOMPARE(f.dm.contacts.count(), 1);
    QCOMPARE(f.window.recentFilesMenu()->files(), QStringList{kept});
    QCOMPARE(WindowMemory(memoryFile).recentFiles(), QStringList{kept});

    // A file still there asks before the list is replaced, and stays in the list whatever the answer.
    f.ui.yesAnswers.enqueue(false);
    f.window.recentFilesMenu()->fileAction(0)->trigger();
    QCOMPARE(f.ui.texts().last(), QStringLiteral("The table is not empty. Delete all existing items?"));
    QCOMPARE(f.window.recentFilesMenu()->files(), QStringList{kept});
}

void TestMenus::profileSelectionInStep()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const auto checkedProfiles = [&f] {
        QList<int> checked;
        for (int i = 0; i < ProfileSelection::MaxOffered; ++i) {
            if (f.find(qPrintable(QStringLiteral("actRadioProfile%1").arg(i + 1)))->isChecked())
                checked << i;
        }
        return checked;
    };
    const auto profileAction = [&f](int index) {
        return f.find(qPrintable(QStringLiteral("actRadioProfile%1").arg(index + 1)));
    };
    // The menu offers what the navigation bar offers, under the same names.
    for (int i = 0; i < ProfileSelection::MaxOffered; ++i) {
        const QString item = QStringLiteral("itSelDevice%1").arg(i + 1);
        QCOMPARE(profileAction(i)->isVisible(), f.nav()->isItemVisible(item));
        if (f.nav()->isItemVisible(item))
            QCOMPARE(profileAction(i)->text(), f.nav()->itemCaption(item));
    }
    QCOMPARE(checkedProfiles(), QList<int>{0});

    // A click in the navigation bar checks the menu's entry...
    QTest::mouseClick(f.find<QWidget>("itSelDevice3"), Qt::LeftButton);
    QCOMPARE(f.dm.profile.tag, f.nav()->itemTag(QStringLiteral("itSelDevice3")));
    QCOMPARE(checkedProfiles(), QList<int>{2});

    // ...and the menu's entry selects as the click does: mark, device panel, Config.xml.
    profileAction(6)->trigger();
    const int tag = f.nav()->itemTag(QStringLiteral("itSelDevice7"));
    QCOMPARE(f.dm.profile.tag, tag);
    QCOMPARE(f.nav()->itemMark(QStringLiteral("itSelDevice7")), NavMark::Selected);
    QCOMPARE(f.nav()->itemMark(QStringLiteral("itSelDevice3")), NavMark::None);
    QVERIFY(f.window.statusPanel(MainWindow::StatusPanel::Device)->text().endsWith(profileAction(6)->text()));
    QCOMPARE(f.dm.config.readGlobalInteger("SelDevice"), std::optional<qint32>(tag));
    QCOMPARE(checkedProfiles(), QList<int>{6});

    // While an operation runs the selection stays, and so does the check.
    f.window.progress().begin(QStringLiteral("busy"), 10);
    profileAction(1)->trigger();
    f.window.progress().end(QString());
    QCOMPARE(f.dm.profile.tag, tag);
    QCOMPARE(checkedProfiles(), QList<int>{6});
}

void TestMenus::aboutBox()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    f.find("actHelpAbout")->trigger();
    AboutDialog *about = nullptr;
    QTRY_VERIFY((about = f.window.findChild<AboutDialog *>(QStringLiteral("FAbout"))) && about->isVisible());
    const QString text = about->findChild<QLabel *>(QStringLiteral("lbAboutText"))->text();
    for (const QString &part : {QStringLiteral("Version " VELMORA_VERSION), QString::fromLatin1(qVersion()),
                                QStringLiteral("GPL-3.0-or-later"), QDir(dir.path()).absolutePath()})
        QVERIFY2(text.contains(part), qPrintable(part));

    // The folder's link opens the data folder through the desktop; here through the test.
    QList<QUrl> opened;
    about->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QCOMPARE(about->dataFolderUrl(), QUrl::fromLocalFile(QDir(dir.path()).absolutePath()));
    QVERIFY(text.contains(about->dataFolderUrl().toString()));
    Q_EMIT about->findChild<QLabel *>(QStringLiteral("lbAboutText"))
        ->linkActivated(about->dataFolderUrl().toString());
    QCOMPARE(opened, QList<QUrl>{about->dataFolderUrl()});

    // Closed, it goes.
    about->reject();
    QTRY_VERIFY(!f.window.findChild<AboutDialog *>());
}

void TestMenus::toolBarShownStateIsRemembered()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString memoryFile = home.filePath(QStringLiteral("window.ini"));
    for (const bool shown : {false, true}) {
        {
            Fixture f(dir);
            WindowMemory memory(memoryFile);
            f.window.setMemory(&memory);
            f.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.window));
            QAction *toggle = f.find("actViewToolbar");
            QCOMPARE(toggle->isChecked(), !shown);
            toggle->trigger();
            QCOMPARE(f.find<QToolBar>("tbMain")->isVisible(), shown);
            QVERIFY(f.window.close());
        }
        Fixture f(dir);
        WindowMemory memory(memoryFile);
        f.window.setMemory(&memory);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.find<QToolBar>("tbMain")->isVisible(), shown);
        QCOMPARE(f.find("actViewToolbar")->isChecked(), shown);
    }
}

void TestMenus::languageSwitchRenamesMenus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("czech");
    QTest::newRow("File") << "mnuFile"
                          << "&File"
                          << "&Soubor";
    QTest::newRow("Help") << "mnuHelp"
                          << "&Help"
                          << "&Nápověda";
    QTest::newRow("profiles") << "mnuRadioProfile"
                              << "Radio &Profile"
                              << "&Profil radiostanice";
    QTest::newRow("Quit") << "actFileQuit"
                          << "&Quit"
                          << "U&končit";
    QTest::newRow("Clear List") << "actFileRecentClear"
                                << "&Clear List"
                                << "&Vymazat seznam";
    QTest::newRow("toolbar") << "actViewToolbar"
                             << "&Toolbar"
                             << "&Panel nástrojů";
    QTest::newRow("a command") << "actDclReadDevice"
                               << "Read From Device"
                               << "Načíst ze zařízení";
}

void TestMenus::languageSwitchRenamesMenus()
{
    QFETCH(QString, name);
    QFETCH(QString, english);
    QFETCH(QString, czech);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const auto shown = [&f, &name] {
        if (const auto *menu = f.window.findChild<QMenu *>(name))
            return menu->title();
        return f.window.findChild<QAction *>(name)->text();
    };
    QCOMPARE(shown(), english);
    QTest::mouseClick(f.find<QWidget>("itLangCz"), Qt::LeftButton);
    QCOMPARE(shown(), czech);
    QTest::mouseClick(f.find<QWidget>("itLangEn"), Qt::LeftButton);
    QCOMPARE(shown(), english);
}

QTEST_MAIN(TestMenus)
#include "tst_gui_menus.moc"
