// "Import From BrandMeister" against a real HTTPS server on the loopback interface: the download with its
// certificate check and time-outs, the load into the user list, and the import into the contact list.
#include "LoopbackHttpsServer.h"
#include "RecordingProgress.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"

#include "core/lang/TextTable.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "core/online/UserListCommands.h"

#include <QtTest>

#include <memory>

namespace {
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");

QList<QSslCertificate> testAuthority()
{
    return QSslCertificate::fromPath(tls + u"test-ca.pem");
}

// Every kind of line the list may hold, with all three line ends.
const QByteArray mixedList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\r\n"
                             "2300001,OK1ABC,Jiří,Dvořák,Praha,Hlavní město Praha,Czech Republic\r\n"
                             "45,XX1X,Short,Id,Town,,Somewhere\n"
                             "3100003,K1AA,John,Smith, Jr,Denver,Colorado,United States\r"
                             "abc,NOID,Not,A,User,At,All\n"
                             "2300002,OK2DEF,Too,Few\n"
                             "2300003,OK2\xff\xfe,Not,Utf,Eight,At,All\n"
                             "2300001,OK1DUP,Second,Time,Brno,Jihomoravský,Czech Republic\n"
                             "\n"
                             "5050001,VK1AB,Ann,Lee,Sydney,NSW,Australia,extra,values\n";

// The first line as it stands in every user list.
const QByteArray header = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n";

struct Fixture
{
    ShippedDataFolder folder;
    ScriptedInteraction ui;
    RecordingProgress progress;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<UserListCommands> commands;

    // Config.xml names `address` for the list.
    explicit Fixture(const QString &address)
    {
        folder.replace(QStringLiteral("Config.xml"), "https://radioid.net/static/user.csv", address.toUtf8());
        create();
    }
    // Config.xml's Web section as given.
    Fixture(const QByteArray &brandMeisterElement, std::nullptr_t)
    {
        folder.replace(QStringLiteral("Config.xml"),
                       "<BrandMeister>https://radioid.net/static/user.csv</BrandMeister>",
                       brandMeisterElement);
        create();
    }

    void create()
    {
        dm = std::make_unique<DataModule>(DataFolder(folder.path()), ui);
        commands = std::make_unique<UserListCommands>(*dm, ui, progress);
        commands->setExtraCaCertificates(testAuthority());
    }
};

Contact contact(qint32 id, const QString &callSign, const QString &first, const QString &last,
                const QString &city, const QString &state, const QString &country)
{
    Contact c;
    c.id = id;
    c.group = GroupRule::fromId(id);
    c.callSign = callSign;
    c.firstName = first;
    c.lastName = last;
    c.city = city;
    c.state = state;
    c.country = country;
    c.callType = 0;
    c.callAlert = 0;
    return c;
}
} // namespace

class TestUserList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void loadsUsersAndCountsSkippedLines();
    void listsWithoutUsers_data();
    void listsWithoutUsers();
    void downloadFailures_data();
    void downloadFailures();
    void addressFromConfigMissing_data();
    void addressFromConfigMissing();

    void importIntoEmptyList();
    void importKeepsExistingContacts();
    void importDeclinedChangesNothing();

private:
    LoopbackHttpsServer m_server;
    LoopbackHttpsServer m_otherAuthorityServer;
};

void TestUserList::initTestCase()
{
    QVERIFY(m_server.start(tls + u"server.pem", tls + u"server-key.pem"));
    QVERIFY(m_otherAuthorityServer.start(tls + u"other-server.pem", tls + u"other-server-key.pem"));
    m_server.setResponse("/user.csv", {200, "OK", {{"Content-Type", "text/csv"}}, mixedList});
    m_server.setResponse("/moved.csv", {301, "Moved Permanently", {{"Location", "/user.csv"}}, {}});
    m_otherAuthorityServer.setResponse("/user.csv", {200, "OK", {}, mixedList});
}

void TestUserList::loadsUsersAndCountsSkippedLines()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.dm->userList.appendRecord(contact(9999999, "OLD", "", "", "", "", "")));

    QVERIFY(f.commands->downloadAndLoad());

    const ContactTable &users = f.dm->userList;
    QCOMPARE(users.count(), 4);
    QCOMPARE(users.locate(9999999), std::nullopt); // emptied first
    QCOMPARE(users.record(*users.locate(2300001)),
             contact(2300001, "OK1ABC", "Jiří", "Dvořák", "Praha", "Hlavní město Praha", "Czech Republic"));
    // A two-digit ID is its own group.
    QCOMPARE(users.record(*users.locate(45)).group, 45);
    // The list is not quoted: a comma in a value moves the values after it along.
    QCOMPARE(users.record(*users.locate(3100003)),
             contact(3100003, "K1AA", "John", "Smith", " Jr", "Denver", "Colorado"));
    QCOMPARE(users.record(*users.locate(5050001)).country, QStringLiteral("Australia"));
    QCOMPARE(users.currentRow(), 0);

    const UserListLoader::Result result = f.commands->lastLoad();
    QCOMPARE(result.loaded, 4);
    // Not a number, too few values, not UTF-8, the same ID again; the empty line is free.
    QCOMPARE(result.skipped, 4);
    QCOMPARE(f.ui.messages(), QStringList{f.dm->texts.skippedUserLinesMessage + u'4'});
    QCOMPARE(f.dm->webUrl, m_server.url(QStringLiteral("/user.csv")));

    const QStringList &calls = f.progress.calls;
    QVERIFY2(calls.first().startsWith(u"begin "), qPrintable(calls.join(u'\n')));
    QVERIFY(calls.contains(u"activity " + f.dm->texts.downloadingStatus + f.dm->webUrl + u" (max. 25 s.)"));
    QVERIFY(calls.contains(QStringLiteral("maximum %1").arg(mixedList.size()))); // the announced length
    QVERIFY(f.progress.positions.contains(mixedList.size()));
    QVERIFY(calls.contains(u"activity " + f.dm->texts.loadingDownloadStatus));
    QCOMPARE(calls.last(), u"end " + f.dm->texts.downloadedListStatus);
    QCOMPARE(f.dm->texts.downloadedListStatus, QStringLiteral(" Downloaded BrandMeister user list"));
}

void TestUserList::listsWithoutUsers_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("header only") << header;
    QTest::newRow("header without line end") << header.chopped(1);
    // The first line is never a user, whatever it holds.
    QTest::newRow("user in the header's place") << QByteArray("2300001,OK1ABC,A,B,C,D,E\r\n\r\n");
    QTest::newRow("empty body") << QByteArray();
}

void TestUserList::listsWithoutUsers()
{
    QFETCH(QByteArray, body);
    const QByteArray path = "/empty/" + QUrl::toPercentEncoding(QString::fromLatin1(QTest::currentDataTag()));
    m_server.setResponse(path, {200, "OK", {}, body});
    Fixture f(m_server.url(QString::fromLatin1(path)));

    QVERIFY(f.commands->downloadAndLoad());
    QCOMPARE(f.dm->userList.count(), 0);
    QCOMPARE(f.commands->lastLoad().skipped, 0);
    QCOMPARE(f.ui.messages(), QStringList());
}

void TestUserList::downloadFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::addColumn<LoopbackHttpsServer::Behaviour>("behaviour");
    QTest::addColumn<QString>("reason"); // a part of lastFailure()

    using B = LoopbackHttpsServer::Behaviour;
    const QString list = m_server.url(QStringLiteral("/user.csv"));
    QTest::newRow("404") << m_server.url(QStringLiteral("/nothing.csv")) << true << B::Answer
                         << "HTTP status 404";
    // The redirect leads to a good list on the same server, and still is not followed.
    QTest::newRow("redirect") << m_server.url(QStringLiteral("/moved.csv")) << true << B::Answer
                              << "HTTP status 301";
    QTest::newRow("certificate of another authority")
        << m_otherAuthorityServer.url(QStringLiteral("/user.csv")) << true << B::Answer << "SSL";
    // Only the system's authorities: the test authority is not among them.
    QTest::newRow("test authority not trusted") << list << false << B::Answer << "SSL";
    QTest::newRow("no handshake") << list << true << B::NoHandshake << "no connection within 300 ms";
    QTest::newRow("silent after handshake")
        << list << true << B::SilentAfterHandshake << "no data for 300 ms";
    QTest::newRow("nobody listening")
        << QStringLiteral("https://127.0.0.1:1/user.csv") << true << B::Answer << "refused";
    QTest::newRow("not a web address")
        << QStringLiteral("ftp://127.0.0.1/user.csv") << true << B::Answer << "not an http or https address";
}

void TestUserList::downloadFailures()
{
    QFETCH(QString, address);
    QFETCH(bool, trustTestAuthority);
    QFETCH(LoopbackHttpsServer::Behaviour, behaviour);
    QFETCH(QString, reason);

    Fixture f(address);
    QVERIFY(f.dm->userList.appendRecord(contact(9999999, "OLD", "", "", "", "", "")));
    if (!trustTestAuthority)
        f.commands->setExtraCaCertificates({});
    f.commands->setConnectTimeout(behaviour == LoopbackHttpsServer::Behaviour::NoHandshake ? 300 : 10000);
    f.commands->setReadTimeout(behaviour == LoopbackHttpsServer::Behaviour::SilentAfterHandshake ? 300
                                                                                                 : 10000);
    m_server.setBehaviour(behaviour);
    const qsizetype requestsBefore = m_server.requests().size();

    const bool loaded = f.commands->downloadAndLoad();
    m_server.setBehaviour(LoopbackHttpsServer::Behaviour::Answer);

    QVERIFY(!loaded);
    QVERIFY2(f.commands->lastFailure().contains(reason), qPrintable(f.commands->lastFailure()));
    QCOMPARE(f.ui.messages(),
             QStringList{QStringLiteral("File download failed. Timeout exceeded. Please try again.")});
    QCOMPARE(f.dm->userList.count(), 0);
    QVERIFY(f.progress.calls.last().startsWith(u"end ")); // unlocked
    if (QTest::currentDataTag() == QByteArray("redirect"))
        QCOMPARE(m_server.requests().size(), requestsBefore + 1);
}

void TestUserList::addressFromConfigMissing_data()
{
    QTest::addColumn<QByteArray>("element");

    QTest::newRow("missing element") << QByteArray();
    QTest::newRow("element without text") << QByteArray("<BrandMeister/>");
    QTest::newRow("blanks only") << QByteArray("<BrandMeister>  </BrandMeister>");
}

void TestUserList::addressFromConfigMissing()
{
    QFETCH(QByteArray, element);
    Fixture f(element, nullptr);
    const QString fallback = m_server.url(QStringLiteral("/user.csv"));
    f.commands->setDefaultAddress(fallback);

    QVERIFY(f.commands->downloadAndLoad());

    // Both texts in one message, then the load's own report; the download goes on at the default address.
    const QStringList messages = f.ui.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.first(),
             QStringLiteral("Incorrect structure of the Config.xml file. I will try using the "
                            "address https://radioid.net/static/user.csv"));
    QCOMPARE(f.dm->webUrl, fallback);
    QCOMPARE(f.dm->userList.count(), 4);
}

void TestUserList::importIntoEmptyList()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    const ContactTable &users = f.dm->userList;
    const int australian = *users.locate(5050001);
    const int czech = *users.locate(2300001);
    f.progress.calls.clear();

    QVERIFY(f.commands->importRows({australian, czech}));

    QCOMPARE(f.ui.texts().size(), 1); // only the load's report: nothing asked
    QCOMPARE(f.dm->contacts.count(), 2);
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(5050001)), users.record(australian));
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(2300001)), users.record(czech));
    QCOMPARE(f.dm->contacts.currentRow(), 0);
    QCOMPARE(f.progress.calls.first(), u"begin " + f.dm->texts.addingContactsStatus + u" 2");
    QCOMPARE(f.progress.calls.last(), u"end " + f.dm->texts.contactListStatus);

    // Nothing to add is still an import.
    f.ui.yesAnswers.enqueue(true);
    QVERIFY(f.commands->importRows({}));
    QCOMPARE(f.dm->contacts.count(), 2);
}

void TestUserList::importKeepsExistingContacts()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    Contact edited = contact(2300001, "OK1ABC", "Edited", "By Hand", "", "", "");
    edited.remarks = QStringLiteral("keep me");
    QVERIFY(f.dm->contacts.appendRecord(edited));
    f.ui.yesAnswers.enqueue(true);

    QList<int> all;
    for (int row = 0; row < f.dm->userList.count(); ++row)
        all << row;
    QVERIFY(f.commands->importRows(all));

    QCOMPARE(f.ui.shown.last().kind, ScriptedInteraction::Shown::Kind::YesCancel);
    QCOMPARE(f.ui.shown.last().text, f.dm->texts.addToListQuestion);
    QCOMPARE(f.dm->contacts.count(), 4);
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(2300001)), edited);
    QCOMPARE(f.commands->lastImported(), 3);
}

void TestUserList::importDeclinedChangesNothing()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    QVERIFY(f.dm->contacts.appendRecord(contact(1234567, "OK9ZZ", "", "", "", "", "")));
    f.ui.yesAnswers.enqueue(false);
    f.progress.calls.clear();

    QVERIFY(!f.commands->importRows({0, 1, 2}));

    QCOMPARE(f.dm->contacts.count(), 1);
    QCOMPARE(f.progress.calls, QStringList()); // never locked
}

QTEST_GUILESS_MAIN(TestUserList)
#include "tst_userlist.moc"
