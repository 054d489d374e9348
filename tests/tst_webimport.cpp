// The web site imports without a browser: the two sites' scripts, the rows of a page's table turned into
// contacts, what an Import reports for each kind of result, the steps before the web window opens, and the
// check whether the browser engine can start.
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/model/DataModule.h"
#include "core/online/BrowserEngineCheck.h"
#include "core/online/WebImportCommands.h"
#include "core/online/WebSite.h"
#include "core/online/WebTableImport.h"
#include "core/online/WebTableScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {
// A JSON value of any kind, null included, from its text.
QJsonValue json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s", text.constData());
    return document.array().at(0);
}

// A contact in one line, every field named, so a failing case shows what differs.
QString describe(const std::optional<Contact> &contact)
{
    if (!contact)
        return QStringLiteral("(skipped)");
    const auto number = [](const std::optional<qint32> &value) {
        return value ? QString::number(*value) : QStringLiteral("-");
    };
    return QStringLiteral("id %1 group %2 | first '%3' | last '%4' | city '%5' | state '%6' | sign '%7' | "
                          "country '%8' | remarks '%9' | type %10 alert %11")
        .arg(number(contact->id), number(contact->group), contact->firstName, contact->lastName,
             contact->city, contact->state, contact->callSign, contact->country, contact->remarks)
        .arg(number(contact->callType), number(contact->callAlert));
}

const QString odskaDone = QStringLiteral("Data byla importována. Můžete se odhlásit a zavřít okno webu.");
const QString hamDone = QStringLiteral("Data byla importována. Můžete zavřít okno webu.");
const QString skippedRows = QStringLiteral("Rows of the web page's table left out (the first cell is not a "
                                           "TG/DMR ID, or the row has too few cells): ");
const QString noTable =
    QStringLiteral("Nemohu nalézt tabulku1 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");
const QString emptyTable =
    QStringLiteral("Nemohu nalézt tabulku2 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");

struct Fixture
{
    ShippedDataFolder folder;
    ScriptedInteraction ui;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<WebImportCommands> commands;

    void create()
    {
        dm = std::make_unique<DataModule>(DataFolder(folder.path()), ui);
        commands = std::make_unique<WebImportCommands>(*dm, ui);
    }
    QList<qint32> ids() const
    {
        QList<qint32> result;
        for (int row = 0; row < dm->contacts.count(); ++row)
            result << dm->contacts.idAt(row).value_or(-1);
        return result;
    }
};
} // namespace

class TestWebImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptsAreSentWordForWord();
    void rowToContact_data();
    void rowToContact();
    void importResults_data();
    void importResults();
    void existingContactsStayAndRepeatsAddNothing();
    void openSite_data();
    void openSite();
    void questionBeforeAddingToAList();
    void engineCheck_data();
    void engineCheck();
    void engineFactsOfThisSystem();
};

void TestWebImport::scriptsAreSentWordForWord()
{
    // Two blanks after each opening brace and each semicolon inside the function.
    const QString odska = QStringLiteral("function getTableData() {  const table = "
                                         "document.querySelector(\".table-hover\");  if (!table) return "
                                         "null;  const rows = Array.from(table.rows);  return rows.map(row "
                                         "=> Array.from(row.cells).map(cell => "
                                         "cell.innerText));}getTableData();");
    QString ham = odska;
    ham.replace(QStringLiteral("\".table-hover\""), QStringLiteral("\"table\""));
    QCOMPARE(WebSite::find(WebSite::Odska)->tableScript.toString(), odska);
    QCOMPARE(WebSite::find(WebSite::HamDmrCz)->tableScript.toString(), ham);
    QVERIFY(!WebSite::find(2));
    QVERIFY(!WebSite::find(-1));

    // The page runs the script unchanged, inside its guard.
    Fixture f;
    f.create();
    QCOMPARE(f.commands->tableScript(), QString()); // no site yet
    QVERIFY(f.commands->openSite(WebSite::HamDmrCz));
    QVERIFY(f.commands->tableScript().contains(ham));
    QCOMPARE(f.commands->tableScript(), WebTableScript::guarded(ham));
}

void TestWebImport::rowToContact_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("expected");

    const int odska = WebSite::Odska;
    const int ham = WebSite::HamDmrCz;
    QTest::newRow("Odska: cells 2, 3, 4, 5 and 7; the sixth ignored")
        << odska << QByteArray(R"(["1234567","Jan Novák","Praha","OK1ABC","Czech Republic","sixth","Praha"])")
        << "id 1234567 group 123 | first 'Jan Novák' | last '' | city 'Praha' | state 'Praha' | sign "
           "'OK1ABC' | "
           "country 'Czech Republic' | remarks '' | type 0 alert 0";
    QTest::newRow("HAM DMR cz: sign, name and note")
        << ham << QByteArray(R"(["2300001","OK1ABC","Jan","poznámka"])")
        << "id 2300001 group 230 | first 'Jan' | last '' | city '' | state '' | sign 'OK1ABC' | country '' | "
           "remarks 'poznámka' | type 0 alert 0";
    QTest::newRow("texts as they come, the ID read without its blanks")
        << ham << QByteArray(R"([" 2300001\n"," OK1ABC ","  Jan","a\tb "])")
        << "id 2300001 group 230 | first '  Jan' | last '' | city '' | state '' | sign ' OK1ABC ' | country "
           "'' | "
           "remarks 'a\tb ' | type 0 alert 0";
    QTest::newRow("cells beyond those used")
        << ham << QByteArray(R"(["3100001","K1AA","John","note","x","y"])")
        << "id 3100001 group 310 | first 'John' | last '' | city '' | state '' | sign 'K1AA' | country '' | "
           "remarks 'note' | type 0 alert 0";
    QTest::newRow("leading zero: group from the text")
        << ham << QByteArray(R"(["0230001","OK1ABC","Jan",""])")
        << "id 230001 group 23 | first 'Jan' | last '' | city '' | state '' | sign 'OK1ABC' | country '' | "
           "remarks '' | type 0 alert 0";
    QTest::newRow("Odska row of six cells")
        << odska << QByteArray(R"(["1234567","Jan","Praha","OK1ABC","CZ","x"])") << "(skipped)";
    QTest::newRow("a HAM DMR cz row on Odska")
        << odska << QByteArray(R"(["2300001","OK1ABC","Jan","note"])") << "(skipped)";
    QTest::newRow("HAM row of three cells")
        << ham << QByteArray(R"(["2300001","OK1ABC","Jan"])") << "(skipped)";
    QTest::newRow("empty row") << ham << QByteArray("[]") << "(skipped)";
    QTest::newRow("call sign in the ID cell")
        << ham << QByteArray(R"(["OK1ABC","2300001","Jan","x"])") << "(skipped)";
    QTest::newRow("empty ID") << ham << QByteArray(R"(["","OK1ABC","Jan","x"])") << "(skipped)";
    QTest::newRow("decimal ID") << ham << QByteArray(R"(["2300001.5","OK1ABC","Jan","x"])") << "(skipped)";
    QTest::newRow("ID with letters after it")
        << ham << QByteArray(R"(["2300001a","OK1ABC","Jan","x"])") << "(skipped)";
    QTest::newRow("ID beyond 32 bits")
        << ham << QByteArray(R"(["99999999999","OK1ABC","Jan","x"])") << "(skipped)";
    QTest::newRow("ID as a number, not a text")
        << ham << QByteArray(R"([2300001,"OK1ABC","Jan","x"])") << "(skipped)";
    QTest::newRow("a used cell that is not text")
        << ham << QByteArray(R"(["2300001",null,"Jan","x"])") << "(skipped)";
    QTest::newRow("row that is a text") << ham << QByteArray(R"("2300001,OK1ABC,Jan,x")") << "(skipped)";
    QTest::newRow("row that is an object") << ham << QByteArray(R"({"0":"2300001"})") << "(skipped)";
    QTest::newRow("row that is null") << odska << QByteArray("null") << "(skipped)";
}

void TestWebImport::rowToContact()
{
    QFETCH(int, site);
    QFETCH(QByteArray, row);
    QFETCH(QString, expected);
    QCOMPARE(describe(WebTableImport::contactFromRow(json(row), *WebSite::find(site))), expected);
}

void TestWebImport::importResults_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<qint32>("status");
    QTest::addColumn<QByteArray>("page"); // what the guarded script returns
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<bool>("reload");

    const int odska = WebSite::Odska;
    const int ham = WebSite::HamDmrCz;
    const QByteArray odskaTable = R"([["ID","Jméno","Město","Značka","Země","?","Kraj"],)"
                                  R"(["2300002","Petr","Brno","OK2ABC","CZ","","Jihomoravský"],)"
                                  R"(["2310001","Ján","Košice","OM1XY","SK","","Košický"]])";
    QTest::newRow("Odska table") << odska << 0 << odskaTable << QStringList{odskaDone}
                                 << QList<qint32>{2300002, 2310001} << false;
    QTest::newRow("HAM DMR cz table, bad rows counted")
        << ham << 0
        << QByteArray(
               R"([["DMR ID","Značka","Jméno","Poznámka"],["2300003","OK1XYZ","Eva",""],)"
               R"(["OK1ABC","2300004","Jan",""],["2300005","OK1SHORT","Jan"],["2300006","OK1ABC",7,"x"],)"
               R"(["2300007","OK1LAST","Ota","-"]])")
        << QStringList{hamDone + u'\n' + skippedRows + u'3'} << QList<qint32>{2300003, 2300007} << false;
    QTest::newRow("only the heading row") << odska << 0 << QByteArray(R"([["ID","Jméno"]])")
                                          << QStringList{odskaDone} << QList<qint32>{} << false;
    QTest::newRow("no table: null") << odska << 0 << QByteArray("null") << QStringList{noTable}
                                    << QList<qint32>{} << false;
    QTest::newRow("not a list of rows")
        << ham << 0 << QByteArray(R"({"rows":[]})") << QStringList{noTable} << QList<qint32>{} << false;
    QTest::newRow("a text") << ham << 0 << QByteArray(R"("[[\"ID\"]]")") << QStringList{noTable}
                            << QList<qint32>{} << false;
    QTest::newRow("table without rows")
        << odska << 0 << QByteArray("[]") << QStringList{emptyTable} << QList<qint32>{} << false;
    QTest::newRow("the script threw an error")
        << odska << 0
        << QByteArray(
               R"({"velmoraScriptException":{"name":"TypeError","message":"Array.from is not a function"}})")
        << QStringList{QStringLiteral(
               R"(Exception: {"message":"Array.from is not a function","name":"TypeError"})")}
        << QList<qint32>{} << true;
    QTest::newRow("the script threw a text")
        << ham << 0 << QByteArray(R"({"velmoraScriptException":{"value":"stop"}})")
        << QStringList{QStringLiteral(R"(Exception: {"value":"stop"})")} << QList<qint32>{} << true;
    QTest::newRow("the script threw what could not be described")
        << ham << 0 << QByteArray(R"({"velmoraScriptException":{}})")
        << QStringList{QStringLiteral("Exception: {}")} << QList<qint32>{} << true;
    QTest::newRow("not run: its page's process ended")
        << odska << WebTableScript::abortedStatus << QByteArray("null")
        << QStringList{QStringLiteral("errorCode: error ($80004004)")} << QList<qint32>{} << false;
    QTest::newRow("not run: -1") << ham << -1 << QByteArray(odskaTable)
                                 << QStringList{QStringLiteral("errorCode: error ($FFFFFFFF)")}
                                 << QList<qint32>{} << false;
}

void TestWebImport::importResults()
{
    QFETCH(int, site);
    QFETCH(qint32, status);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, messages);
    QFETCH(QList<qint32>, ids);
    QFETCH(bool, reload);
    Fixture f;
    f.create();
    QVERIFY(f.commands->openSite(site));

    const WebTableScript::Result result =
        status < 0 ? WebTableScript::notRun(status) : WebTableScript::fromPage(json(page));
    const WebImportCommands::AfterImport after = f.commands->finishImport(result);

    QCOMPARE(f.ui.texts(), messages);
    QCOMPARE(f.ids(), ids);
    QCOMPARE(after == WebImportCommands::AfterImport::ReloadPage, reload);
    QCOMPARE(f.ui.busyDepth, 0);
}

void TestWebImport::existingContactsStayAndRepeatsAddNothing()
{
    Fixture f;
    f.create();
    QVERIFY(f.dm->contacts.appendRecord(TestContacts::existing(QStringLiteral("Brno"))));
    f.ui.yesAnswers.enqueue(true);
    QVERIFY(f.commands->openSite(WebSite::Odska));
    const QString longName(60, u'x');
    const QByteArray table = R"([["ID","Jméno","Město","Značka","Země","?","Kraj"],)"
                             R"(["2300001","Page","Praha","OK1NEW","CZ","","Praha"],)"
                             R"(["2300009",")" +
                             longName.toUtf8() +
                             R"(","Praha","OK1VERYLONGSIGN","CZ","","Praha"],)"
                             R"(["2300009","Second","Time","OK9","CZ","","Praha"]])";

    for (int run = 0; run < 2; ++run) {
        f.ui.shown.clear();
        f.commands->finishImport(WebTableScript::fromPage(json(table)));
        QCOMPARE(f.ui.texts(), QStringList{odskaDone});
        QCOMPARE(f.ids(), (QList<qint32>{2300001, 2300009}));
        QCOMPARE(f.dm->contacts.record(0), TestContacts::existing(QStringLiteral("Brno")));
        QCOMPARE(f.commands->lastCounts().added, run == 0 ? 1 : 0);
        QCOMPARE(f.commands->lastCounts().alreadyPresent, run == 0 ? 2 : 3);
        QCOMPARE(f.dm->contacts.currentRow(), 0);
    }
    // The page's first row with an ID wins, cut to the widths the list keeps.
    const Contact added = f.dm->contacts.record(1);
    QCOMPARE(added.firstName, QString(40, u'x'));
    QCOMPARE(added.callSign, QStringLiteral("OK1VERYL"));
    QCOMPARE(f.ui.busyCalls, 2);
    QCOMPARE(f.ui.busyDepth, 0);
}

void TestWebImport::openSite_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("webElement"); // replaces the whole <Web> element of the shipped file
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("messages");

    const QByteArray bm = "<BrandMeister>https://radioid.net/static/user.csv</BrandMeister>";
    const QString odskaDefault = QStringLiteral("https://odska.example/login.php");
    const QString hamDefault = QStringLiteral("http://hamdmr.example/dmr/uzivatele");
    const QString odskaFallback =
        QStringLiteral("Incorrect structure of the Config.xml file. I will try using the address ") +
        odskaDefault;
    const QString hamFallback =
        QStringLiteral("Incorrect structure of the Config.xml file. I will try using the address ") +
        hamDefault;

    QTest::newRow("Odska from Config.xml")
        << int(WebSite::Odska) << QByteArray("0")
        << QByteArray("<Web>" + bm + "<Odska> http://127.0.0.1:8080/login.php </Odska></Web>")
        << "http://127.0.0.1:8080/login.php" << QStringList{};
    QTest::newRow("HAM DMR cz from Config.xml")
        << int(WebSite::HamDmrCz) << QByteArray("0")
        << QByteArray("<Web><HamDmrCz>http://127.0.0.1/dmr/uzivatele</HamDmrCz></Web>")
        << "http://127.0.0.1/dmr/uzivatele" << QStringList{};
    QTest::newRow("Odska element missing")
        << int(WebSite::Odska) << QByteArray("0") << QByteArray("<Web>" + bm + "</Web>") << odskaDefault
        << QStringList{odskaFallback};
    QTest::newRow("HAM DMR cz element empty")
        << int(WebSite::HamDmrCz) << QByteArray("0") << QByteArray("<Web>" + bm + "<HamDmrCz/></Web>")
        << hamDefault << QStringList{hamFallback};
    QTest::newRow("Odska element of blanks")
        << int(WebSite::Odska) << QByteArray("0") << QByteArray("<Web><Odska>   </Odska></Web>")
        << odskaDefault << QStringList{odskaFallback};
    QTest::newRow("no Web element") << int(WebSite::HamDmrCz) << QByteArray("0") << QByteArray() << hamDefault
                                    << QStringList{hamFallback};
    // The Czech texts name the same addresses the program goes to.
    QTest::newRow("Czech, Odska missing")
        << int(WebSite::Odska) << QByteArray("1") << QByteArray() << odskaDefault
        << QStringList{QStringLiteral("Nesprávná struktura souboru Config.xml. Zkusím použít adresu ") +
                       odskaDefault};
    QTest::newRow("Czech, HAM DMR cz missing")
        << int(WebSite::HamDmrCz) << QByteArray("1") << QByteArray() << hamDefault
        << QStringList{QStringLiteral("Nesprávná struktura souboru Config.xml. Zkusím použít adresu ") +
                       hamDefault};
}

void TestWebImport::openSite()
{
    QFETCH(int, site);
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, webElement);
    QFETCH(QString, address);
    QFETCH(QStringList, messages);
    Fixture f;
    QFile config(f.folder.file("Config.xml"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QByteArray text = config.readAll();
    config.close();
    const qsizetype begin = text.indexOf("<Web>");
    const qsizetype end = text.indexOf("</Web>") + 6;
    QVERIFY(begin > 0 && end > begin);
    text.replace(begin, end - begin, webElement);
    f.folder.write("Config.xml", text);
    f.create();
    f.dm->texts.load(language.toInt(), f.ui);
    f.dm->texts.applyTextVariables();

    QVERIFY(f.commands->openSite(site));
    QCOMPARE(f.ui.texts(), messages); // an empty list asks nothing
    QCOMPARE(f.dm->webUrl, address);
    QCOMPARE(f.commands->site()->index, site);
    QCOMPARE(WebSite::find(site)->defaultAddress.toString(),
             site == WebSite::Odska ? QStringLiteral("https://odska.example/login.php")
                                    : QStringLiteral("http://hamdmr.example/dmr/uzivatele"));
}

void TestWebImport::questionBeforeAddingToAList()
{
    Fixture f;
    f.create();
    QVERIFY(f.dm->contacts.appendRecord(TestContacts::existing(QStringLiteral("Brno"))));
    f.dm->webUrl = QStringLiteral("https://radioid.net/static/user.csv");

    // Cancel: no site, the address stays.
    f.ui.yesAnswers.enqueue(false);
    QVERIFY(!f.commands->openSite(WebSite::Odska));
    QCOMPARE(f.ui.texts(), QStringList{f.dm->texts.addToListQuestion});
    QCOMPARE(f.ui.shown.last().kind, ScriptedInteraction::Shown::Kind::YesCancel);
    QVERIFY(!f.commands->site());
    QCOMPARE(f.dm->webUrl, QStringLiteral("https://radioid.net/static/user.csv"));

    f.ui.yesAnswers.enqueue(true);
    QVERIFY(f.commands->openSite(WebSite::HamDmrCz));
    QCOMPARE(f.commands->site()->index, qint32(WebSite::HamDmrCz));
    QCOMPARE(f.dm->webUrl, QStringLiteral("http://hamdmr.example/dmr/uzivatele"));

    // An unknown site asks nothing and keeps the one before.
    f.ui.shown.clear();
    QVERIFY(!f.commands->openSite(7));
    QCOMPARE(f.ui.texts(), QStringList());
    QCOMPARE(f.commands->site()->index, qint32(WebSite::HamDmrCz));
    QCOMPARE(f.dm->contacts.record(0), TestContacts::existing(QStringLiteral("Brno")));
}

void TestWebImport::engineCheck_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("sandboxOff");
    QTest::addColumn<bool>("namespaces");
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("expected");

    const QString helper = QStringLiteral("/usr/lib/qt6/libexec/QtWebEngineProcess");
    const QString cannot = QStringLiteral("The web browser cannot start. ");
    const QString asRoot =
        cannot + QStringLiteral("The program runs as the root user, and the browser does not run "
                                "as root with its sandbox on. Start the program as a normal "
                                "user.");
    const QString noHelper =
        cannot +
        QStringLiteral("Its helper program QtWebEngineProcess is not installed: /opt/qt/QtWebEngineProcess");
    const QString noNamespaces =
        cannot +
        QStringLiteral("The system does not allow the user namespaces that the browser's sandbox needs "
                       "(kernel.unprivileged_userns_clone, user.max_user_namespaces).");
    QTest::newRow("a user, sandbox on") << false << false << true << helper << QString();
    QTest::newRow("root, sandbox on") << true << false << true << helper << asRoot;
    QTest::newRow("root, sandbox switched off") << true << true << true << helper << QString();
    QTest::newRow("no helper program") << false << true << true << QString() << noHelper;
    QTest::newRow("no user namespaces") << false << false << false << helper << noNamespaces;
    QTest::newRow("no user namespaces, sandbox off") << false << true << false << helper << QString();
}

void TestWebImport::engineCheck()
{
    QFETCH(bool, root);
    QFETCH(bool, sandboxOff);
    QFETCH(bool, namespaces);
    QFETCH(QString, helper);
    QFETCH(QString, expected);
    BrowserEngineCheck::Facts facts;
    facts.runningAsRoot = root;
    facts.sandboxSwitchedOff = sandboxOff;
    facts.userNamespacesAllowed = namespaces;
    facts.helperProgram = helper;
    facts.helperSearchedAt = helper.isEmpty() ? QStringLiteral("/opt/qt/QtWebEngineProcess") : helper;
    const InterfaceTexts texts(QStringLiteral("/nonexistent/Languages.xml"));
    QCOMPARE(BrowserEngineCheck::problem(facts, texts).value_or(QString()), expected);
}

void TestWebImport::engineFactsOfThisSystem()
{
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool sandboxWasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto restore = qScopeGuard([&] {
        if (sandboxWasSet)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    });

    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    BrowserEngineCheck::Facts facts = BrowserEngineCheck::ofThisSystem();
    QVERIFY(!facts.sandboxSwitchedOff);
    // The engine is installed with the build's Qt.
    QVERIFY2(!facts.helperProgram.isEmpty(), qPrintable(facts.helperSearchedAt));

    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QVERIFY(BrowserEngineCheck::ofThisSystem().sandboxSwitchedOff);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QVERIFY(BrowserEngineCheck::ofThisSystem().sandboxSwitchedOff);

    // A helper named in QTWEBENGINEPROCESS_PATH is the only one the engine tries.
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    facts = BrowserEngineCheck::ofThisSystem();
    QCOMPARE(facts.helperProgram, QString());
    QCOMPARE(facts.helperSearchedAt, QStringLiteral("/nonexistent/QtWebEngineProcess"));
}

QTEST_GUILESS_MAIN(TestWebImport)
#include "tst_webimport.moc"
