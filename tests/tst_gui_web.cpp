// The web window with a real browser: Odska-like and HAM DMR cz-like pages from a server on the loopback
// interface, opened through the main window's commands, imported with the window's Import button, and the
// browser profile's folder gone once the window has closed.
#include "LoopbackHttpServer.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/QtInteraction.h"
#include "gui/web/BrowserProfileFolder.h"
#include "gui/web/WebBrowserWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {
// The engine's first start in a process, on a busy machine, takes a few seconds.
constexpr int pageTimeout = 30000;

const QString odskaDone = QStringLiteral("Data byla importována. Můžete se odhlásit a zavřít okno webu.");
const QString hamDone = QStringLiteral("Data byla importována. Můžete zavřít okno webu.");
const QString skippedRows = QStringLiteral("Rows of the web page's table left out (the first cell is not a "
                                           "TG/DMR ID, or the row has too few cells): ");
const QString noTable =
    QStringLiteral("Nemohu nalézt tabulku1 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");
const QString emptyTable =
    QStringLiteral("Nemohu nalézt tabulku2 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");

QByteArray page(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
           body + "</body></html>";
}

const QByteArray odskaHeading = "<thead><tr><th>DMR ID</th><th>Jméno</th><th>Město</th><th>Značka</th>"
                                "<th>Země</th><th>Rádio</th><th>Kraj</th></tr></thead>";

// The login page has a table, but not the user table.
const QByteArray odskaLogin =
    page("Odska – přihlášení",
         "<form><table><tr><td>Uživatel</td><td><input name=\"u\"></td></tr>"
         "<tr><td>Heslo</td><td><input type=\"password\" name=\"p\"></td></tr></table></form>");
// A table of the page's layout comes first; the user table is the one marked table-hover. The existing
// contact's row, a row of six cells and a row without an ID are among the users.
const QByteArray odskaUsers =
    page("Odska – uživatelé",
         "<table class=\"table\"><tr><td>Menu</td><td>Odhlásit</td></tr></table>"
         "<table class=\"table table-hover\">" +
             odskaHeading +
             "<tbody>"
             "<tr><td>2300001</td><td>From The Page</td><td>Praha</td><td>OK1NEW</td><td>Czech Republic</td>"
             "<td>AnyTone</td><td>Praha</td></tr>"
             "<tr><td>2300002</td><td>Jan  Novák</td><td>Brno</td><td><a href=\"/u/OK2ABC\">OK2ABC</a></td>"
             "<td>Czech Republic</td><td>TYT</td><td>Jihomoravský kraj</td></tr>"
             "<tr><td>2310003</td><td>Ján</td><td>Košice</td><td>OM3XY</td><td>Slovakia</td><td></td>"
             "<td>Košický kraj</td></tr>"
             "<tr><td>2300004</td><td>Short</td><td>Row</td><td>OK1SH</td><td>CZ</td><td>x</td></tr>"
             "<tr><td>OK1ABC</td><td>Not</td><td>An</td><td>ID</td><td>CZ</td><td>x</td><td>y</td></tr>"
             "</tbody></table>");
// HAM DMR cz greets with an alert; its first table is the user table.
const QByteArray hamUsers = page(
    "HAM DMR cz – uživatelé",
    "<script>window.addEventListener(\"load\", function () { alert(\"Vítejte na HAM DMR cz\"); });</script>"
    "<table><tr><th>DMR ID</th><th>Značka</th><th>Jméno</th><th>Poznámka</th></tr>"
    "<tr><td>2300101</td><td>OK1HAM</td><td>Eva</td><td>převáděč OK0A</td></tr>"
    "<tr><td>2300102</td><td>OK1XYZ</td><td>Ota</td><td></td></tr>"
    "<tr><td>2300103</td><td>OK1SHO</td><td>Short</td></tr>"
    "<tr><td>—</td><td>OK1BAD</td><td>Bad</td><td>x</td></tr>"
    "</table>");
const QByteArray headingOnly =
    page("Odska – prázdný seznam", "<table class=\"table-hover\">" + odskaHeading + "</table>");
const QByteArray withoutRows = page("Odska – bez řádků", "<table class=\"table-hover\"></table>");
const QByteArray withoutTable = page("HAM DMR cz – novinky", "<p>Žádná tabulka.</p>");
// The page's own code makes the table script throw, or never end.
const QByteArray throwing =
    page("Odska – chyba",
         "<script>Array.from = function () { throw new TypeError(\"Array.from is switched off\"); };"
         "</script><table class=\"table-hover\"><tr><th>ID</th></tr></table>");
const QByteArray hanging =
    page("Odska – zaseknutá", "<script>Array.from = function () { for (;;) {} };</script>"
                              "<table class=\"table-hover\"><tr><th>ID</th></tr></table>");

// A page whose whole area is one link to `target`: a click anywhere follows it, after its own click handler
// has marked the title, so a test knows the click arrived.
QByteArray linkPage(const QByteArray &target)
{
    return page("link",
                "<a href=\"" + target +
                    "\" onclick=\"document.title = 'clicked'\" style=\"position: fixed; inset: 0\">go</a>");
}

// The main window over a data folder whose Config.xml points the two sites at the test server.
struct Fixture
{
    Fixture(const LoopbackHttpServer &server, const QByteArray &odskaPath, const QByteArray &hamPath)
    {
        dir.replace("Config.xml", "https://odska.example/login.php", server.url(odskaPath).toUtf8());
        dir.replace("Config.xml", "http://hamdmr.example/dmr/uzivatele", server.url(hamPath).toUtf8());
        dm = std::make_unique<DataModule>(DataFolder(dir.path()), ui);
        window = std::make_unique<MainWindow>(*dm, ui, QString());
        window->resize(1393, 721);
        window->show();
    }

    ShippedDataFolder dir;
    ScriptedInteraction ui;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> window;

    WebBrowserWindow *web() const { return window->webWindow(); }
    QString profileFolder() const { return BrowserProfileFolder::path(dm->dataFolder()); }
    void trigger(const char *command) const
    {
        window->findChild<QAction *>(QLatin1String(command))->trigger();
    }

    // The window shows the page of this title, loaded to its end, with its address in the status bar.
    bool showsPage(const QString &title, const QString &address) const
    {
        return QTest::qWaitFor(
            [&] {
                return web() && web()->view() && web()->statusPanel(2)->text() == title &&
                       web()->statusPanel(1)->text() == address && !web()->page()->isLoading();
            },
            pageTimeout);
    }
    QString shown() const
    {
        return web() ? web()->statusPanel(1)->text() + u" | " + web()->statusPanel(2)->text()
                     : QStringLiteral("(no window)");
    }

    // Clicks Import and waits for its report; false when none came.
    bool import() const
    {
        QSignalSpy finished(web(), &WebBrowserWindow::importFinished);
        QTest::mouseClick(web()->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return finished.count() == 1; }, pageTimeout);
    }

    // Closes the web window as the user does and waits until its profile folder has been cleared away.
    bool closeWeb() const
    {
        web()->close();
        return QTest::qWaitFor(
            [&] {
                return !web() && !window->browserProfileFolder().isWatching() &&
                       !QFileInfo::exists(profileFolder()) &&
                       !QFileInfo::exists(BrowserProfileFolder::engineDefaultPath());
            },
            pageTimeout);
    }

    QList<Contact> contacts() const
    {
        QList<Contact> result;
        for (int row = 0; row < dm->contacts.count(); ++row)
            result << dm->contacts.record(row);
        return result;
    }
};
} // namespace

// Stands in for the desktop's programs: the desktop's URL handlers call it for their schemes.
class DesktopHandler : public QObject
{
    Q_OBJECT

public:
    // Addresses of other programs: a mail program, a terminal, and whatever a desktop may have registered.
    static QStringList otherSchemes()
    {
        return {QStringLiteral("mailto"), QStringLiteral("ssh"), QStringLiteral("velmora-test")};
    }

    DesktopHandler()
    {
        for (const QString &scheme : otherSchemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopHandler() override
    {
        for (const QString &scheme : otherSchemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class TestWebWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void odskaLoginThenUserTable();
    void hamDmrUserTable();
    void pagesWithoutUsers_data();
    void pagesWithoutUsers();
    void scriptOfAHungPageIsGivenUp();
    void windowLayoutAndTexts();
    void cancelledQuestionOpensNothing();
    void engineThatCannotStartOpensNoWindow();
    void onlyWebPagesAreOpened_data();
    void onlyWebPagesAreOpened();
    void leftOverProfileIsRemovedFirst();
    void siteBoxesNameTheSiteAndShowPlainText();
    void siteCanBeStoppedFromShowingBoxes();
    void windowClosesWhileThePageKeepsAlerting();
    void boxesOfTheProgramForASite();

private:
    LoopbackHttpServer m_server;
};

void TestWebWindow::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setPage("/login.php", odskaLogin);
    m_server.setPage("/users.php", odskaUsers);
    m_server.setPage("/dmr/uzivatele", hamUsers);
    m_server.setPage("/heading-only.php", headingOnly);
    m_server.setPage("/without-rows.php", withoutRows);
    m_server.setPage("/dmr/novinky", withoutTable);
    m_server.setPage("/throwing.php", throwing);
    m_server.setPage("/hanging.php", hanging);
    m_server.setPage("/other.php", page("other", "<p>Another page of the site.</p>"));
    m_server.setRedirect("/redirect-to-mailto", "mailto:ok1abc@example.org");
    m_server.setRedirect("/redirect-to-ssh", "ssh://host/x");
    m_server.setRedirect("/redirect-to-velmora-test", "velmora-test://host/x");
    m_server.setPage("/dialogs.php",
                     page("dialogs", "<script>window.addEventListener('load', function () {"
                                     "  alert('<b>Welcome</b> & <i>enjoy</i>');"
                                     "  var yes = confirm('Proceed?');"
                                     "  var name = prompt('<img src=x>Your <b>name</b>:', 'OK1ABC');"
                                     "  document.title = 'answered ' + yes + ' ' + name;"
                                     "});</script>"));
    m_server.setPage("/flood.php", page("flood", "<script>window.addEventListener('load', function () {"
                                                 "  for (var i = 1; i <= 12; ++i) alert('Message ' + i);"
                                                 "  var yes = confirm('Still there?');"
                                                 "  var name = prompt('Name?', 'x');"
                                                 "  document.title = 'flood over ' + yes + ' ' + name;"
                                                 "});</script>"));
    m_server.setPage("/endless.php",
                     page("endless", "<script>window.addEventListener('load', function () {"
                                     "  setTimeout(function () { for (;;) alert('Again'); }, 0);"
                                     "});</script>"));
}

void TestWebWindow::odskaLoginThenUserTable()
{
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    QVERIFY(f.dm->contacts.appendRecord(TestContacts::existing(QStringLiteral("Plzeň"))));
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclWebOdska");
    QCOMPARE(f.ui.texts(), QStringList{f.dm->texts.addToListQuestion});
    QVERIFY(f.web());
    QVERIFY(f.web()->isModal());

    const QString login = m_server.url("/login.php");
    QVERIFY2(f.showsPage(QStringLiteral("Odska – přihlášení"), login), qPrintable(f.shown()));
    // The profile keeps its data in the data folder while the window is open.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(f.profileFolder()), pageTimeout);
    // Not logged in yet: the login page's table is not the user table.
    f.ui.shown.clear();
    QVERIFY(f.import());
    QCOMPARE(f.ui.texts(), QStringList{noTable});
    QCOMPARE(f.dm->contacts.count(), 1);

    // The user logs in and goes to the user list.
    const QString users = m_server.url("/users.php");
    f.web()->page()->load(QUrl(users));
    QVERIFY2(f.showsPage(QStringLiteral("Odska – uživatelé"), users), qPrintable(f.shown()));
    const QList<Contact> expected = {
        TestContacts::existing(QStringLiteral("Plzeň")),
        // The page shows "Jan  Novák" with one blank, and so reads it.
        TestContacts::user(2300002, "OK2ABC", "Jan Novák", "", "Brno", "Jihomoravský kraj", "Czech Republic"),
        TestContacts::user(2310003, "OM3XY", "Ján", "", "Košice", "Košický kraj", "Slovakia"),
    };
    for (int run = 0; run < 2; ++run) {
        f.ui.shown.clear();
        QVERIFY(f.import());
        QCOMPARE(f.ui.texts(), QStringList{odskaDone + u'\n' + skippedRows + u'2'});
        QCOMPARE(f.contacts(), expected);
    }
    QCOMPARE(f.ui.busyDepth, 0);

    // Reload goes back to the start address, not to the page shown.
    QTest::mouseClick(f.web()->findChild<QPushButton *>(QStringLiteral("btnWebReload")), Qt::LeftButton);
    QVERIFY2(f.showsPage(QStringLiteral("Odska – přihlášení"), login), qPrintable(f.shown()));
    QCOMPARE(m_server.requestCount("/login.php"), 2);

    QVERIFY(f.closeWeb());
    QCOMPARE(f.contacts(), expected);
}

void TestWebWindow::hamDmrUserTable()
{
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    f.trigger("actDclWebHam");
    QVERIFY(f.web());
    QVERIFY2(f.showsPage(QStringLiteral("HAM DMR cz – uživatelé"), m_server.url("/dmr/uzivatele")),
             qPrintable(f.shown()));
    // The site's own alert went through the program's messages.
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Vítejte na HAM DMR cz")});

    f.ui.shown.clear();
    QVERIFY(f.import());
    QCOMPARE(f.ui.texts(), QStringList{hamDone + u'\n' + skippedRows + u'2'});
    QCOMPARE(f.contacts(),
             (QList<Contact>{TestContacts::user(2300101, "OK1HAM", "Eva", "", "", "", "", "převáděč OK0A"),
                             TestContacts::user(2300102, "OK1XYZ", "Ota", "", "", "", "")}));
    QVERIFY(f.closeWeb());
}

void TestWebWindow::pagesWithoutUsers_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests"); // of the page, by the end

    QTest::newRow("only the heading row") << QByteArray("actDclWebOdska") << QByteArray("/heading-only.php")
                                          << "Odska – prázdný seznam" << odskaDone << 1;
    QTest::newRow("a user table without rows")
        << QByteArray("actDclWebOdska") << QByteArray("/without-rows.php") << "Odska – bez řádků"
        << emptyTable << 1;
    QTest::newRow("no table at all") << QByteArray("actDclWebHam") << QByteArray("/dmr/novinky")
                                     << "HAM DMR cz – novinky" << noTable << 1;
    // The message, then the page is loaded again.
    QTest::newRow("the page makes the script throw")
        << QByteArray("actDclWebOdska") << QByteArray("/throwing.php") << "Odska – chyba"
        << R"(Exception: {"message":"Array.from is switched off","name":"TypeError"})" << 2;
}

void TestWebWindow::pagesWithoutUsers()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, path);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, requests);
    Fixture f(m_server, path, path);
    const int before = m_server.requestCount(path);
    f.trigger(command.constData());
    QVERIFY2(f.showsPage(title, m_server.url(path)), qPrintable(f.shown()));

    QVERIFY(f.import());
    QCOMPARE(f.ui.texts(), QStringList{message});
    QCOMPARE(f.dm->contacts.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(path) - before, requests, pageTimeout);
    QVERIFY2(f.showsPage(title, m_server.url(path)), qPrintable(f.shown()));
    QVERIFY(f.closeWeb());
}

void TestWebWindow::scriptOfAHungPageIsGivenUp()
{
    Fixture f(m_server, "/hanging.php", "/hanging.php");
    f.trigger("actDclWebOdska");
    const QString address = m_server.url("/hanging.php");
    QVERIFY2(f.showsPage(QStringLiteral("Odska – zaseknutá"), address), qPrintable(f.shown()));

    // The page's code never lets the script end. When the page's process is ended, the script is reported as
    // not run.
    QSignalSpy finished(f.web(), &WebBrowserWindow::importFinished);
    QTest::mouseClick(f.web()->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
    QCOMPARE(finished.count(), 0);
    const qint64 pid = f.web()->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, pageTimeout);
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("errorCode: error ($80004004)")});

    // Reload brings the page back, in a new process.
    QSignalSpy loaded(f.web()->page(), &QWebEnginePage::loadFinished);
    QTest::mouseClick(f.web()->findChild<QPushButton *>(QStringLiteral("btnWebReload")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, pageTimeout);
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(f.web()->page()->renderProcessPid() > 0);
    QVERIFY(f.web()->page()->renderProcessPid() != pid);
    QVERIFY2(f.showsPage(QStringLiteral("Odska – zaseknutá"), address), qPrintable(f.shown()));
    QVERIFY(f.closeWeb());
}

void TestWebWindow::windowLayoutAndTexts()
{
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.trigger("actDclWebOdska");
    WebBrowserWindow *web = f.web();
    QVERIFY(web);
    QCOMPARE(web->objectName(), QStringLiteral("FWebBrowser"));
    QCOMPARE(web->windowTitle(), QStringLiteral("Web Browser"));
    QCOMPARE(web->size(), QSize(1111, 652));
    QCOMPARE(web->geometry().center(), f.window->geometry().center());

    const auto *panel = web->findChild<QFrame *>(QStringLiteral("pnlWeb"));
    QVERIFY(panel);
    QCOMPARE(panel->height(), 41);
    QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    const auto *import = web->findChild<QPushButton *>(QStringLiteral("btnImport"));
    const auto *reload = web->findChild<QPushButton *>(QStringLiteral("btnWebReload"));
    const auto *hint = web->findChild<QLabel *>(QStringLiteral("lbWebInfo"));
    QVERIFY(import && reload && hint);
    QCOMPARE(import->text(), QStringLiteral("Import"));
    QCOMPARE(reload->text(), QStringLiteral("Reload the website"));
    QCOMPARE(hint->text(),
             QStringLiteral(
                 "If the web page with the user list is visible in the window, click the Import button."));
    QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    QVERIFY(import->geometry().right() < hint->geometry().left());
    QVERIFY(hint->geometry().right() < reload->geometry().left());
    for (int number = 1; number <= 2; ++number)
        QCOMPARE(web->statusPanel(number)->width(), 500);
    QVERIFY(web->findChild<QWidget *>(QStringLiteral("sbWeb")));

    const auto *init = web->findChild<QTimer *>(QStringLiteral("timInit"));
    const auto *browse = web->findChild<QTimer *>(QStringLiteral("timBrowse"));
    QVERIFY(init && browse);
    QCOMPARE(init->interval(), 300);
    QCOMPARE(browse->interval(), 1000);
    QVERIFY(browse->isSingleShot());

    // The browser fills the area between the panel and the status bar, and has the keyboard focus.
    QVERIFY2(f.showsPage(QStringLiteral("Odska – přihlášení"), m_server.url("/login.php")),
             qPrintable(f.shown()));
    QCOMPARE(web->view()->objectName(), QStringLiteral("WVBrowser1"));
    QCOMPARE(web->view()->geometry(), web->view()->parentWidget()->rect());
    QCOMPARE(web->view()->parentWidget()->width(), web->width());
    QWidget *focus = web->focusWidget();
    QVERIFY(focus && (focus == web->view() || web->view()->isAncestorOf(focus)));

    // While the window is open no other command starts.
    f.trigger("actDclWebHam");
    QCOMPARE(f.web(), web);
    QCOMPARE(f.ui.texts(), QStringList());
    QVERIFY(f.closeWeb());
}

void TestWebWindow::cancelledQuestionOpensNothing()
{
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    QVERIFY(f.dm->contacts.appendRecord(TestContacts::existing(QStringLiteral("Plzeň"))));
    const int before = m_server.requestCount("/login.php");
    f.ui.yesAnswers.enqueue(false);
    f.trigger("actDclWebOdska");
    QCOMPARE(f.ui.texts(), QStringList{f.dm->texts.addToListQuestion});
    QVERIFY(!f.web());
    QVERIFY(!QFileInfo::exists(f.profileFolder()));
    QCOMPARE(m_server.requestCount("/login.php"), before);
    QCOMPARE(f.contacts(), QList<Contact>{TestContacts::existing(QStringLiteral("Plzeň"))});
}

void TestWebWindow::engineThatCannotStartOpensNoWindow()
{
    // The engine's helper program missing: the engine would end the program, so the command explains instead.
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    QVERIFY(f.dm->contacts.appendRecord(TestContacts::existing(QStringLiteral("Plzeň"))));
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    const auto restore = qScopeGuard([] { qunsetenv("QTWEBENGINEPROCESS_PATH"); });
    const int before = m_server.requestCount("/login.php");
    f.trigger("actDclWebOdska");
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("The web browser cannot start. Its helper program "
                                                      "QtWebEngineProcess is not installed: "
                                                      "/nonexistent/QtWebEngineProcess")});
    QVERIFY(!f.web());
    QVERIFY(!QFileInfo::exists(f.profileFolder()));
    QCOMPARE(m_server.requestCount("/login.php"), before);
}

void TestWebWindow::onlyWebPagesAreOpened_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<bool>("clicked"); // the user clicks the page

    for (const QString &scheme : DesktopHandler::otherSchemes()) {
        const QByteArray target =
            scheme.toLatin1() + (scheme == u"mailto" ? ":ok1abc@example.org" : "://host/x");
        QTest::addRow("%s link", qPrintable(scheme)) << linkPage(target) << true;
        QTest::addRow("%s by script", qPrintable(scheme))
            << page("script", "<script>window.addEventListener('load', function () { document.title = "
                              "'clicked'; window.location = '" +
                                  target + "'; });</script>")
            << false;
        QTest::addRow("%s in a frame", qPrintable(scheme))
            << page("frame",
                    "<iframe src=\"" + target + "\"></iframe><script>document.title = 'clicked';</script>")
            << false;
        QTest::addRow("%s by the server's redirect", qPrintable(scheme))
            << page("redirect", "<script>window.addEventListener('load', function () { document.title = "
                                "'clicked'; window.location = '/redirect-to-" +
                                    scheme.toLatin1() + "'; });</script>")
            << false;
    }
    // The engine keeps a web page from opening files.
    QTest::addRow("file link") << linkPage("file:///etc/passwd") << true;
}

void TestWebWindow::onlyWebPagesAreOpened()
{
    QFETCH(QByteArray, html);
    QFETCH(bool, clicked);
    DesktopHandler desktop;
    m_server.setPage("/navigate.php", html);
    Fixture f(m_server, "/navigate.php", "/navigate.php");
    f.trigger("actDclWebOdska");
    QVERIFY(f.web());
    const QString address = m_server.url("/navigate.php");
    QTRY_VERIFY_WITH_TIMEOUT(f.web()->view() && f.web()->page()->url() == QUrl(address) &&
                                 !f.web()->page()->isLoading(),
                             pageTimeout);
    if (clicked) {
        QVERIFY(QTest::qWaitForWindowExposed(f.web()));
        QWidget *input = f.web()->view()->focusProxy();
        QVERIFY(input);
        // Until the page has drawn its first frame the engine drops input, so on a busy machine a click can
        // be lost: it is given again, every half second, until the page has seen one.
        QElapsedTimer sinceClick;
        const auto clickedOnce = [&] {
            if (f.web()->page()->title() == u"clicked")
                return true;
            if (!sinceClick.isValid() || sinceClick.elapsed() > 500) {
                QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
                sinceClick.start();
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(clickedOnce(), pageTimeout);
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.web()->page()->title(), QStringLiteral("clicked"), pageTimeout);

    // The address goes nowhere: the page stays, and no program of the desktop is asked to open it.
    // A web address afterwards still opens, so anything the engine still had on its way has arrived.
    QTest::qWait(300);
    f.web()->page()->load(QUrl(m_server.url("/other.php")));
    QVERIFY2(f.showsPage(QStringLiteral("other"), m_server.url("/other.php")), qPrintable(f.shown()));
    QCOMPARE(desktop.opened, QList<QUrl>());
    QVERIFY2(f.ui.texts().isEmpty(), qPrintable(f.ui.texts().join(QStringLiteral(" | "))));
    QVERIFY(f.closeWeb());
}

void TestWebWindow::leftOverProfileIsRemovedFirst()
{
    // A run that ended without its clean-up left the profile with its cookies; the next start removes it,
    // and so does the next window, before its browser reads anything.
    const auto leaveProfile = [](const QString &folder) {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Network")));
        QFile cookies(folder + QStringLiteral("/Network/Cookies"));
        QVERIFY(cookies.open(QIODevice::WriteOnly));
        QVERIFY(cookies.write("session=logged-in") > 0);
    };
    Fixture f(m_server, "/login.php", "/dmr/uzivatele");
    f.window.reset();
    leaveProfile(f.profileFolder());
    leaveProfile(BrowserProfileFolder::engineDefaultPath());
    f.window = std::make_unique<MainWindow>(*f.dm, f.ui, QString());
    QVERIFY(!QFileInfo::exists(f.profileFolder()));
    QVERIFY(!QFileInfo::exists(BrowserProfileFolder::engineDefaultPath()));

    leaveProfile(f.profileFolder());
    f.trigger("actDclWebOdska");
    QVERIFY(f.web());
    QVERIFY(!QFileInfo::exists(f.profileFolder() + QStringLiteral("/Network/Cookies")));
    QVERIFY2(f.showsPage(QStringLiteral("Odska – přihlášení"), m_server.url("/login.php")),
             qPrintable(f.shown()));
    QVERIFY(QFileInfo::exists(f.profileFolder()));
    QVERIFY(f.closeWeb());
}

void TestWebWindow::siteBoxesNameTheSiteAndShowPlainText()
{
    Fixture f(m_server, "/dialogs.php", "/dialogs.php");
    f.ui.yesAnswers.enqueue(true);
    f.ui.inputAnswers.enqueue(QStringLiteral("<b>OK1XYZ</b>"));
    f.trigger("actDclWebOdska");
    QVERIFY(f.web());
    QVERIFY2(f.showsPage(QStringLiteral("answered true <b>OK1XYZ</b>"), m_server.url("/dialogs.php")),
             qPrintable(f.shown()));
    using Kind = Interaction::PageDialog::Kind;
    const QList<Kind> kinds{Kind::Alert, Kind::Confirm, Kind::Prompt};
    const QStringList texts{"<b>Welcome</b> & <i>enjoy</i>", "Proceed?", "<img src=x>Your <b>name</b>:"};
    QVERIFY2(f.ui.shown.size() == 3, qPrintable(f.ui.texts().join(QStringLiteral(" | "))));
    for (int i = 0; i < 3; ++i) {
        const ScriptedInteraction::Shown &box = f.ui.shown[i];
        QCOMPARE(box.kind, ScriptedInteraction::Shown::Kind::Page);
        QCOMPARE(box.pageKind, kinds[i]);
        QCOMPARE(box.text, texts[i]);
        QCOMPARE(box.detail, QStringLiteral("127.0.0.1"));
        QVERIFY(!box.blockOffered);
    }
    QVERIFY(f.ui.unanswered.isEmpty());
    QVERIFY(f.closeWeb());
}

void TestWebWindow::siteCanBeStoppedFromShowingBoxes()
{
    // Twelve alerts in a row: the first three are plain, the fourth offers to stop the site's boxes (the user
    // leaves it), the fifth too (the user takes it). The rest, and the question and prompt after them, are
    // answered without a box: Cancel, as browsers do.
    Fixture f(m_server, "/flood.php", "/flood.php");
    f.ui.blockAnswers << false << true;
    f.trigger("actDclWebOdska");
    QVERIFY(f.web());
    QVERIFY2(f.showsPage(QStringLiteral("flood over false null"), m_server.url("/flood.php")),
             qPrintable(f.shown()));
    QCOMPARE(f.ui.texts(), (QStringList{"Message 1", "Message 2", "Message 3", "Message 4", "Message 5"}));
    QList<bool> offered;
    for (const ScriptedInteraction::Shown &box : f.ui.shown)
        offered << box.blockOffered;
    QCOMPARE(offered, (QList<bool>{false, false, false, true, true}));
    QVERIFY(f.ui.blockAnswers.isEmpty());

    // Until the window closes: the page loaded again shows none.
    f.ui.shown.clear();
    const int before = m_server.requestCount("/flood.php");
    QTest::mouseClick(f.web()->findChild<QPushButton *>(QStringLiteral("btnWebReload")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/flood.php"), before + 1, pageTimeout);
    QVERIFY2(f.showsPage(QStringLiteral("flood over false null"), m_server.url("/flood.php")),
             qPrintable(f.shown()));
    QCOMPARE(f.ui.texts(), QStringList());
    QVERIFY(f.closeWeb());
}

void TestWebWindow::windowClosesWhileThePageKeepsAlerting()
{
    // The user never stops the boxes; the window still closes, its page and profile go.
    Fixture f(m_server, "/endless.php", "/endless.php");
    f.trigger("actDclWebOdska");
    QVERIFY(f.web());
    QTRY_VERIFY_WITH_TIMEOUT(f.ui.shown.size() > 20, pageTimeout);
    QVERIFY(f.ui.shown.last().blockOffered);
    QVERIFY(f.closeWeb());
    const qsizetype boxes = f.ui.shown.size();
    QTest::qWait(200);
    QCOMPARE(f.ui.shown.size(), boxes);
}

void TestWebWindow::boxesOfTheProgramForASite()
{
    // The desktop's boxes: titled with the site, the site's text as plain text, and the offer as a check box
    // in the box itself, so that one click ends a flood.
    QWidget parent;
    QtInteraction ui(&parent);
    struct Seen
    {
        QString title;
        QStringList labels;
        bool plain = true;
        bool offer = false;
    };
    Seen seen;
    const auto answer = [&](bool tick, const QString &typed) {
        QTimer::singleShot(0, [&, tick, typed] {
            QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            seen = Seen{box->windowTitle(), {}, true, false};
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label->text().isEmpty())
                    continue;
                seen.labels << label->text();
                seen.plain = seen.plain && label->textFormat() == Qt::PlainText;
            }
            if (auto *check = box->findChild<QCheckBox *>()) {
                seen.offer = true;
                check->setChecked(tick);
            }
            if (auto *line = box->findChild<QLineEdit *>())
                line->setText(typed);
            box->accept();
        });
    };
    using Kind = Interaction::PageDialog::Kind;
    const QString rich = QStringLiteral("<b>Bold</b> <a href=\"x\">link</a>");

    answer(false, {});
    Interaction::PageAnswer reply = ui.askPage({Kind::Alert, QStringLiteral("odska.example"), rich, {}, {}});
    QCOMPARE(seen.title, QStringLiteral("odska.example"));
    QCOMPARE(seen.labels, QStringList{rich});
    QVERIFY(seen.plain);
    QVERIFY(!seen.offer);
    QVERIFY(!reply.blockFurther);

    answer(true, {});
    reply = ui.askPage({Kind::Alert, QStringLiteral("odska.example"), rich, {}, QStringLiteral("Stop")});
    QVERIFY(seen.offer);
    QVERIFY(reply.blockFurther);

    answer(true, QStringLiteral("typed"));
    reply = ui.askPage(
        {Kind::Prompt, QStringLiteral("hamdmr.example"), rich, QStringLiteral("x"), QStringLiteral("Stop")});
    QCOMPARE(seen.title, QStringLiteral("hamdmr.example"));
    QVERIFY(seen.labels.contains(rich));
    QVERIFY(seen.plain);
    QVERIFY(reply.accepted);
    QCOMPARE(reply.value, QStringLiteral("typed"));
    QVERIFY(reply.blockFurther);

    // The program's own input box shows its prompt as plain text too.
    answer(false, QStringLiteral("16"));
    QCOMPARE(ui.inputText(QStringLiteral("Caption"), rich, QStringLiteral("8")),
             std::optional<QString>("16"));
    QCOMPARE(seen.title, QStringLiteral("Caption"));
    QVERIFY(seen.labels.contains(rich));
    QVERIFY(seen.plain);
}

int main(int argc, char *argv[])
{
    // The browser engine shares its OpenGL contexts with the windows and needs this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // No GPU here: the engine would only say so on every start.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWebWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_web.moc"
