// "Import From BrandMeister" against a real HTTPS server on the loopback interface: the download with its
// certificate check and time limits, hostile answers, cancellation, the load into the user list (whole or
// in pieces), and the import into the contact list.
#include "LoopbackHttpsServer.h"
#include "RecordingProgress.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"

#include "core/interaction/NullProgress.h"
#include "core/lang/TextTable.h"
#include "core/model/DataModule.h"
#include "core/online/UserListCommands.h"

#include <QtTest>

#include <memory>

// Runs the user list download against three in-process servers: one whose certificate the test
// authority signed, one signed by another authority and one without encryption. A Fixture points a
// fresh copy of the data folder at one of their addresses, and UserListCommands then fetches the
// list, loads it into the user list and copies chosen rows into the contacts. Scripted answers
// stand in for the user, and the recorded messages and progress calls are compared afterwards. The
// servers outlive the single tests, so a test that changes how one behaves has to put it back. The
// tests of the line rules and of the splitting into pieces call UserListLoader directly, without a
// server.
Q_DECLARE_METATYPE(UserListDownload::Limits)
Q_DECLARE_METATYPE(UserListDownload::Failure)

namespace {
// The macro has to expand to a string literal, because it is joined to "/tls/" at compile time.
// The closing slash lets file names be appended directly.
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");

// Gives an empty list when the file cannot be read, and downloads from m_server then fail as a
// certificate failure, not as a missing fixture.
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

// Short limits, so that a server that keeps the client waiting fails a test in seconds, not minutes.
UserListDownload::Limits testLimits()
{
    // Fields not set here keep their defaults. The row that expects "> 512 MB" in its message
    // depends on that for maxBodyBytes.
    UserListDownload::Limits limits;
    limits.connectTimeoutMs = 3000;
    limits.readTimeoutMs = 3000;
    limits.totalMs = 10000;
    return limits;
}

// A user line repeated without end.
LoopbackHttpsServer::Response endless(int trickleMs = 0, int trickleBytes = 1)
{
    // The length is omitted so that the client cannot refuse the answer by its header and has to
    // count what arrives. The body does end, after 64 MiB, but that is 64 times the 1 MB limit of
    // the "endless" row, and at 2048 bytes every 20 ms it would take about 11 minutes, far beyond
    // the time limits used here.
    LoopbackHttpsServer::Response response;
    response.body = header;
    response.length = LoopbackHttpsServer::Response::Length::Omitted;
    response.repeated = "2300001,OK1ABC,Jan,Novak,Praha,Praha,Czech Republic\n";
    response.repeatedBytes = qint64(64) * 1024 * 1024;
    response.trickleMs = trickleMs;
    response.trickleBytes = trickleBytes;
    return response;
}

// One line per record, so that whole tables can be compared as text and a failure shows the
// difference. A missing ID or group prints as -1. An ID 99999999 with no remarks gives
// "99999999/999 OK1A|A|B|C|D|E|", the last bar standing before the empty remarks.
QString describe(const ContactTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.count(); ++row) {
        const Contact c = table.record(row);
        // The seven texts go into one arg() call, which fills their places together. Chained calls
        // would treat a "%4" inside a name as a place still to be filled.
        rows << QStringLiteral("%1/%2 %3|%4|%5|%6|%7|%8|%9")
                    .arg(c.id.value_or(-1))
                    .arg(c.group.value_or(-1))
                    .arg(c.callSign, c.firstName, c.lastName, c.city, c.state, c.country, c.remarks);
    }
    return rows.join(u'\n');
}

// A program instance of its own for each test. The members are destroyed in reverse order, so the
// commands go before the DataModule, the progress and the interaction they were given, and the
// folder goes last. Keep the declarations in this order.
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
        // Config.xml is edited before create() builds the DataModule on the folder. The search
        // text has to match the shipped Config.xml, so a change of the address there must be
        // repeated here.
        folder.replace(QStringLiteral("Config.xml"), "https://radioid.net/static/user.csv", address.toUtf8());
        create();
    }
    // Config.xml's Web section as given.
    Fixture(const QByteArray &brandMeisterElement, std::nullptr_t)
    {
        // Replaces the whole element, tags included, so that a test can take it away or leave it
        // empty. The nullptr_t parameter carries no value and just selects this constructor over
        // the one that takes an address.
        folder.replace(QStringLiteral("Config.xml"),
                       "<BrandMeister>https://radioid.net/static/user.csv</BrandMeister>",
                       brandMeisterElement);
        create();
    }

    // Shared by both constructors. The test authority and the short limits are the starting point,
    // and a test that needs others sets them on the commands afterwards, before it downloads.
    void create()
    {
        dm = std::make_unique<DataModule>(DataFolder(folder.path()), ui);
        commands = std::make_unique<UserListCommands>(*dm, ui, progress);
        commands->setExtraCaCertificates(testAuthority());
        commands->setLimits(testLimits());
    }
};

using TestContacts::user;
} // namespace

// Qt Test runs the slots in the order of their declaration, and each _data slot right before the
// test it feeds. The data slots that ask m_server for addresses therefore rely on initTestCase
// having started it.
class TestUserList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void loadsUsersAndCountsSkippedLines();
    void userLines_data();
    void userLines();
    void piecesOfAnySizeLoadTheSame_data();
    void piecesOfAnySizeLoadTheSame();
    void listsWithoutUsers_data();
    void listsWithoutUsers();
    void hostileAnswers_data();
    void hostileAnswers();
    void cancelLeavesTheListAsItWas();
    void plainHttpIsWarnedOf();
    void extraAuthorityChosenAndForgotten();
    void addressFromConfigMissing_data();
    void addressFromConfigMissing();

    void importIntoEmptyList();
    void importKeepsExistingContacts();
    void importDeclinedChangesNothing();

private:
    // Shared by all tests of the run. Responses stay set under their paths, so tests that add
    // their own use paths of their own, such as "/empty/..." and "/hostile/...".
    LoopbackHttpsServer m_server;
    LoopbackHttpsServer m_otherAuthorityServer;
    LoopbackHttpsServer m_plainServer;
};

// Runs once before the first test. A server that does not start fails this slot, and Qt Test then
// skips the tests, so they need no check of their own.
void TestUserList::initTestCase()
{
    QVERIFY(m_server.start(tls + u"server.pem", tls + u"server-key.pem"));
    QVERIFY(m_otherAuthorityServer.start(tls + u"other-server.pem", tls + u"other-server-key.pem"));
    QVERIFY(m_plainServer.startPlain());
    // All three servers offer the same good list under "/user.csv". When a download from one of
    // them fails, the cause is thus the connection or the certificate and not the content.
    m_server.setResponse("/user.csv", {200, "OK", {{"Content-Type", "text/csv"}}, mixedList});
    m_server.setResponse("/moved.csv", {301, "Moved Permanently", {{"Location", "/user.csv"}}, {}});
    m_otherAuthorityServer.setResponse("/user.csv", {200, "OK", {}, mixedList});
    m_plainServer.setResponse("/user.csv", {200, "OK", {}, mixedList});
}

void TestUserList::loadsUsersAndCountsSkippedLines()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    // A user from an earlier load. It must be gone afterwards, which shows that a load replaces
    // the list and does not add to it.
    QVERIFY(f.dm->userList.appendRecord(user(9999999, "OLD", "", "", "", "", "")));

    QVERIFY(f.commands->downloadAndLoad());

    const ContactTable &users = f.dm->userList;
    // The four are 2300001, 45, 3100003 and 5050001.
    QCOMPARE(users.count(), 4);
    QCOMPARE(users.locate(9999999), std::nullopt); // replaced
    QCOMPARE(users.record(*users.locate(2300001)),
             user(2300001, "OK1ABC", "Jiří", "Dvořák", "Praha", "Hlavní město Praha", "Czech Republic"));
    // A two-digit ID is its own group.
    QCOMPARE(users.record(*users.locate(45)).group, 45);
    // The list is not quoted: a comma in a value moves the values after it along.
    QCOMPARE(users.record(*users.locate(3100003)),
             user(3100003, "K1AA", "John", "Smith", " Jr", "Denver", "Colorado"));
    // The line has nine values, and the two after the country are ignored. Too many values do not
    // cost the user its place, while too few do.
    QCOMPARE(users.record(*users.locate(5050001)).country, QStringLiteral("Australia"));
    QCOMPARE(users.currentRow(), 0);

    const UserListLoader::Result result = f.commands->lastLoad();
    QCOMPARE(result.loaded, 4);
    // Not a number, too few values, not UTF-8, the same ID again; the empty line is free.
    QCOMPARE(result.skipped, 4);
    // The skipped lines are reported once, as a total after the load, and not line by line.
    QCOMPARE(f.ui.messages(), QStringList{f.dm->texts.skippedUserLinesMessage + u'4'});
    QCOMPARE(f.dm->webUrl, m_server.url(QStringLiteral("/user.csv")));
    QCOMPARE(f.commands->lastOutcome(), UserListCommands::Outcome::Loaded);

    // The status names the longest the user can wait, the whole download's limit.
    const QStringList &calls = f.progress.calls;
    // The calls are kept in the order they were made, so first() and last() check that the locking
    // "begin" and the closing "end" enclose the rest.
    QVERIFY2(calls.first().startsWith(u"begin "), qPrintable(calls.join(u'\n')));
    QVERIFY(calls.contains(u"activity " + f.dm->texts.downloadingStatus + f.dm->webUrl + u" (max. 10 s.)"));
    QVERIFY(calls.contains(QStringLiteral("maximum %1").arg(mixedList.size()))); // the announced length
    QVERIFY(f.progress.positions.contains(mixedList.size()));
    QVERIFY(calls.contains(u"activity " + f.dm->texts.loadingDownloadStatus));
    QCOMPARE(calls.last(), u"end " + f.dm->texts.downloadedListStatus);
    QCOMPARE(f.dm->texts.downloadedListStatus, QStringLiteral(" Downloaded BrandMeister user list"));
    QVERIFY(!f.progress.isCancellable());
}

// Each row is a single line put after a good header, so exactly one line is either loaded or
// skipped.
void TestUserList::userLines_data()
{
    // Lines with a NUL are given a length, since a QByteArray made from a bare literal would end
    // at the NUL. In the first row 23 is five digits, the NUL and 17 more bytes. Its literal is
    // split because "\011" in one piece would be read as a single octal escape, a tab.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("stored"); // as describe() gives it; empty when the line is left out

    // Only plain digits are an ID, at most eight of them as the radios take; a general number conversion
    // would take the blank, the signs and the digits before a NUL.
    QTest::newRow("NUL inside the ID") << QByteArray("23000\0"
                                                     "11,OK1A,A,B,C,D,E",
                                                     23)
                                       << QString();
    QTest::newRow("blank before the ID") << QByteArray(" 2300030,OK1A,A,B,C,D,E") << QString();
    QTest::newRow("plus sign") << QByteArray("+2300031,OK1A,A,B,C,D,E") << QString();
    QTest::newRow("minus sign") << QByteArray("-2300032,OK1A,A,B,C,D,E") << QString();
    QTest::newRow("blank after the ID") << QByteArray("2300033 ,OK1A,A,B,C,D,E") << QString();
    // These bytes are U+0662 and U+0663 in UTF-8, digits two and three to Unicode. A test such as
    // QChar::isDigit() would accept them, so the ID must be checked against 0 to 9.
    QTest::newRow("Arabic-Indic digits") << QByteArray("\xd9\xa2\xd9\xa3,OK1A,A,B,C,D,E") << QString();
    QTest::newRow("nine digits") << QByteArray("123456789,OK1A,A,B,C,D,E") << QString();
    QTest::newRow("empty ID") << QByteArray(",OK1A,A,B,C,D,E") << QString();
    // The upper bound of the length rule, one digit less than the row "nine digits", which is
    // refused.
    QTest::newRow("eight digits") << QByteArray("99999999,OK1A,A,B,C,D,E")
                                  << u"99999999/999 OK1A|A|B|C|D|E|"_qs;
    // The stored ID loses its zero but the group does not follow from the stored number: the
    // expected 23 fits the first three digits as written, 023, whereas 230001 would give 230.
    QTest::newRow("leading zero") << QByteArray("0230001,OK1A,A,B,C,D,E") << u"230001/23 OK1A|A|B|C|D|E|"_qs;
    // Control characters never reach the list, nor so the files written from it: each becomes a blank.
    QTest::newRow("NUL and escape in names")
        << QByteArray("2300040,OK1\0X,Jo\0hn,\x1b[31mRed,C\x7f,D\xc2\x85,E\t", 38)
        << u"2300040/230 OK1 X|Jo hn| [31mRed|C |D |E |"_qs;
}

void TestUserList::userLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, stored);

    // The loader is called directly, so the row checks the line rules without a download. The
    // header has to come first because the loader passes over the first line whatever it holds,
    // and the user line would be lost in its place.
    ContactTable table;
    NullProgress progress;
    const UserListLoader::Result result =
        UserListLoader::load(QByteArray(header + line + '\n'), table, progress);

    QCOMPARE(describe(table), stored);
    // Both counts are checked, so that a refused line cannot vanish without being reported as
    // skipped.
    QCOMPARE(result.loaded, stored.isEmpty() ? 0 : 1);
    QCOMPARE(result.skipped, stored.isEmpty() ? 1 : 0);
}

void TestUserList::piecesOfAnySizeLoadTheSame_data()
{
    QTest::addColumn<int>("pieceSize");
    // One byte at a time puts a boundary at every possible place: inside the byte-order mark,
    // between CR and LF, and inside two-byte letters such as "ř". At 70000 the list of about
    // 150,000 bytes comes in three pieces, and the line of 80,000 bytes still does not fit into
    // one.
    for (const int size : {1, 2, 3, 7, 64, 4096, 70000})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestUserList::piecesOfAnySizeLoadTheSame()
{
    QFETCH(int, pieceSize);
    // A byte-order mark, all three line ends (a CR LF may fall between two pieces), a line far too long to
    // be a user, and a last line without a line end.
    const QByteArray list = "\xEF\xBB\xBF" + mixedList + "2300005,OK5," + QByteArray(70000, 'x') +
                            ",C,D,E,F\r\n" + QByteArray(80000, 'y') + "\r2300006,OK6,A,B,C,D,E";
    // Loading the list in one go gives the reference. Its counts are checked against fixed numbers
    // first, since two loads that are wrong in the same way would still agree.
    ContactTable whole;
    NullProgress progress;
    const UserListLoader::Result wholeResult = UserListLoader::load(list, whole, progress);
    // Four users from mixedList and 2300006 from the last line, which has no line end.
    QCOMPARE(wholeResult.loaded, 5);
    // Four lines from mixedList and the two overlong ones. The line of 2300005 has all seven
    // values and a valid ID, so its length alone is what rules it out.
    QCOMPARE(wholeResult.skipped, 6);

    ContactTable pieces;
    UserListLoader loader(pieces);
    // The last piece is cut to what remains, because sliced() requires the range to lie inside the
    // view.
    for (qsizetype at = 0; at < list.size(); at += pieceSize)
        loader.add(QByteArrayView(list).sliced(at, std::min<qsizetype>(pieceSize, list.size() - at)));
    // Without finish() the line of 2300006 would stay pending, since no line end follows to
    // complete it.
    const UserListLoader::Result result = loader.finish();

    QCOMPARE(result.loaded, wholeResult.loaded);
    QCOMPARE(result.skipped, wholeResult.skipped);
    QCOMPARE(describe(pieces), describe(whole));
    // The beginning is kept as it arrived, with the byte-order mark still in front.
    QVERIFY(loader.beginning().startsWith("\xEF\xBB\xBFRADIO_ID,"));
}

// Lists that are valid but hold nobody. They count as a successful load with an empty result,
// unlike an empty answer, which is refused because it lacks even the header.
void TestUserList::listsWithoutUsers_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("header only") << header;
    QTest::newRow("header without line end") << header.chopped(1);
    // The first line is never a user, whatever it holds.
    QTest::newRow("user in the header's place") << QByteArray("2300001,OK1ABC,A,B,C,D,E\r\n\r\n");
}

void TestUserList::listsWithoutUsers()
{
    QFETCH(QByteArray, body);
    // The row's name becomes its path, with blanks and the apostrophe escaped: "header only" is
    // served as "/empty/header%20only". Each row so has a response of its own.
    const QByteArray path = "/empty/" + QUrl::toPercentEncoding(QString::fromLatin1(QTest::currentDataTag()));
    m_server.setResponse(path, {200, "OK", {}, body});
    Fixture f(m_server.url(QString::fromLatin1(path)));

    QVERIFY(f.commands->downloadAndLoad());
    QCOMPARE(f.dm->userList.count(), 0);
    QCOMPARE(f.commands->lastLoad().skipped, 0);
    QCOMPARE(f.ui.messages(), QStringList());
}

// Each row names an address, how the server behaves, the limits, and the kind and text of the
// failure to expect. A row that tests a limit changes just what it needs on a copy of the common
// limits, so that another limit does not fire first.
void TestUserList::hostileAnswers_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::addColumn<LoopbackHttpsServer::Behaviour>("behaviour");
    QTest::addColumn<UserListDownload::Limits>("limits");
    QTest::addColumn<UserListDownload::Failure>("failure");
    QTest::addColumn<QString>("message"); // where the message starts, or a part of it after "…"

    using B = LoopbackHttpsServer::Behaviour;
    using F = UserListDownload::Failure;
    using R = LoopbackHttpsServer::Response;
    const UserListDownload::Limits limits = testLimits();
    const QString list = m_server.url(QStringLiteral("/user.csv"));
    // Sets the response while the rows are being built, before the first of them runs. The names
    // therefore have to differ, or a later row would replace the answer of an earlier one.
    const auto serve = [this](const char *name, const R &response) {
        const QByteArray path = QByteArray("/hostile/") + name;
        m_server.setResponse(path, response);
        return m_server.url(QString::fromLatin1(path));
    };
    const QString failed = QStringLiteral("File download failed. ");
    const QString timeout = QStringLiteral("File download failed. Timeout exceeded. Please try again. ");

    // Announces 32 GiB and sends just the header. The expected message quotes Content-Length, so
    // the answer is refused by what it announces and not by what has arrived.
    R huge{200, "OK", {}, header};
    huge.length = R::Length::Announced;
    huge.announcedLength = 34359738368;
    QTest::newRow("length beyond any memory")
        << serve("huge", huge) << true << B::Answer << limits << F::TooLarge
        << QString(failed +
                   "The answer is larger than a user list may be: Content-Length 34359738368 B > 512 MB");
    UserListDownload::Limits oneMegabyte = limits;
    // Lowered from the default so that the limit is reached quickly over loopback. With no length
    // announced, the message can say only "> 1 MB" and no exact size.
    oneMegabyte.maxBodyBytes = 1024 * 1024;
    QTest::newRow("endless body without a length")
        << serve("endless", endless()) << true << B::Answer << oneMegabyte << F::TooLarge
        << QString(failed + "The answer is larger than a user list may be: > 1 MB");
    // A byte every tenth of a second keeps the read time-out from ever firing.
    UserListDownload::Limits rate = limits;
    // One byte every 100 ms makes about 5 bytes in a window of 500 ms, far below the 1024
    // required.
    rate.rateWindowMs = 500;
    rate.minBytesPerWindow = 1024;
    QTest::newRow("trickle") << serve("trickle", endless(100)) << true << B::Answer << rate << F::TooSlow
                             << QString(timeout + "The server sends too slowly: ");
    // Keeps the rate rule of the row before, which this server meets: 2048 bytes every 20 ms are
    // about 51,000 per window. Only the limit on the whole download is left to end it.
    UserListDownload::Limits total = rate;
    total.totalMs = 1000;
    QTest::newRow("steady, without end")
        << serve("steady", endless(20, 2048)) << true << B::Answer << total << F::TooLong
        << QString(timeout + "The download takes longer than 1 s");
    UserListDownload::Limits silence = limits;
    silence.readTimeoutMs = 300;
    QTest::newRow("silent after handshake")
        << list << true << B::SilentAfterHandshake << silence << F::Silence
        << QString(timeout + "No data came from the server for 0.3 s");
    UserListDownload::Limits connect = limits;
    connect.connectTimeoutMs = 300;
    QTest::newRow("no handshake") << list << true << B::NoHandshake << connect << F::NoConnection
                                  << QString(timeout + "No connection to the server within 0.3 s");
    QTest::newRow("404") << m_server.url(QStringLiteral("/nothing.csv")) << true << B::Answer << limits
                         << F::HttpStatus
                         << QString(failed + "The server answered with an error: HTTP 404 Not Found (");
    // The redirect leads to a good list on the same server, and still is not followed.
    QTest::newRow("redirect") << m_server.url(QStringLiteral("/moved.csv")) << true << B::Answer << limits
                              << F::Redirect
                              << QString(failed +
                                         "The server sends the list from another address, which is not "
                                         "followed: HTTP 301 Moved Permanently → /user.csv (");
    QTest::newRow("certificate of another authority")
        << m_otherAuthorityServer.url(QStringLiteral("/user.csv")) << true << B::Answer << limits
        << F::Certificate << QString(failed + "The server's certificate cannot be trusted: ");
    // Only the system's authorities: the test authority is not among them.
    QTest::newRow("test authority not trusted")
        << list << false << B::Answer << limits << F::Certificate
        << QString(failed + "The server's certificate cannot be trusted: ");
    QTest::newRow("nobody listening")
        << QStringLiteral("https://127.0.0.1:1/user.csv") << true << B::Answer << limits << F::Network
        << QString(failed + "The server cannot be reached: Connection refused");
    // A name longer than any the system resolves: the look-up fails here, without asking a name server.
    QString unknownHost;
    // Five labels of 60 letters, each within the 63 that DNS allows, but with their dots and
    // "example" 312 characters, over the 253 a whole name may have.
    for (char letter = 'a'; letter < 'f'; ++letter)
        unknownHost += QString(60, QChar::fromLatin1(letter)) + u'.';
    QTest::newRow("name that no resolver knows")
        << QString(u"https://"_qs + unknownHost + u"example/user.csv"_qs) << true << B::Answer << limits
        << F::Network << QString(failed + "The server cannot be reached: Host " + unknownHost);
    QTest::newRow("not a web address")
        << QStringLiteral("ftp://127.0.0.1/user.csv") << true << B::Answer << limits << F::NotWebAddress
        << QString(failed + "This is not an http or https address: ftp://127.0.0.1/user.csv");
    QTest::newRow("broken compression")
        << serve("gzip", {200, "OK", {{"Content-Encoding", "gzip"}}, "RADIO_ID is not compressed\n"}) << true
        << B::Answer << limits << F::Decompression
        << QString(failed + "The answer cannot be unpacked: Content-Encoding: gzip");

    // Answers that arrive whole and are no list: what they begin with says what came instead.
    const QString notList = QStringLiteral("The server's answer is not a user list. It begins: ");
    // The transfer itself succeeds, so the failure kind is None although the command fails; code
    // that asks for the cause must look at the outcome too. The excerpt is cut after 60
    // characters, and line ends show as blanks.
    QTest::newRow("web page") << serve("page", {200,
                                                "OK",
                                                {},
                                                "<!DOCTYPE html>\n<html><head><title>Login</title></head>\n"
                                                "<body>Please log in, then come back.</body></html>\n"})
                              << true << B::Answer << limits << F::None
                              << QString(notList +
                                         "<!DOCTYPE html> <html><head><title>Login</title></head> <bod…");
    // On a little-endian machine the bytes are FF FE 52 00 41 00 and so on. FF and FE are not
    // UTF-8 and each NUL is a control character, so all of them show as U+FFFD between the
    // readable letters.
    const QString utf16Header = QStringLiteral("\uFEFF") + QString::fromLatin1(header + mixedList);
    QTest::newRow("UTF-16") << serve("utf16", {200,
                                               "OK",
                                               {},
                                               QByteArray(reinterpret_cast<const char *>(utf16Header.utf16()),
                                                          utf16Header.size() * 2)})
                            << true << B::Answer << limits << F::None
                            << QString(notList + "\uFFFD\uFFFDR\uFFFDA\uFFFDD\uFFFDI\uFFFDO");
    // Nothing in the answer can clear a terminal or turn the message around.
    QTest::newRow("escape and right-to-left override")
        << serve("escape", {200, "OK", {}, "\x1b[2J\xe2\x80\xae<b>hi</b>\n"}) << true << B::Answer << limits
        << F::None << QString(notList + "\uFFFD[2J\uFFFD<b>hi</b> (");
    // The first chunk's length is not what follows it: the list is cut after 16 bytes of its header.
    R chunked{200, "OK", {{"Transfer-Encoding", "chunked"}}, "10\r\n" + mixedList + "\r\n0\r\n\r\n"};
    // The body already contains its chunk framing, so the server must not add a length. "10" is
    // hexadecimal for 16, and the first 16 bytes of the list are "RADIO_ID,CALLSIG".
    chunked.length = R::Length::Omitted;
    // A list has its header even when no user follows.
    QTest::newRow("empty body") << serve("empty", {200, "OK", {}, {}}) << true << B::Answer << limits
                                << F::None
                                << QStringLiteral("The server's answer is empty, not a user list. (");
    // A chunk length that is no number reads as the end of an empty body.
    R badChunkLength{200, "OK", {{"Transfer-Encoding", "chunked"}}, "zz\r\n" + mixedList + "\r\n0\r\n\r\n"};
    badChunkLength.length = R::Length::Omitted;
    QTest::newRow("chunk length not a number")
        << serve("badchunk", badChunkLength) << true << B::Answer << limits << F::None
        << QStringLiteral("The server's answer is empty, not a user list. (");
    QTest::newRow("broken chunks") << serve("chunked", chunked) << true << B::Answer << limits << F::None
                                   << QString(notList + "RADIO_ID,CALLSIG (");
}

void TestUserList::hostileAnswers()
{
    QFETCH(QString, address);
    QFETCH(bool, trustTestAuthority);
    QFETCH(LoopbackHttpsServer::Behaviour, behaviour);
    QFETCH(UserListDownload::Limits, limits);
    QFETCH(UserListDownload::Failure, failure);
    QFETCH(QString, message);

    Fixture f(address);
    // An old entry, so that the empty list checked below is the result of the failure and not
    // simply the starting state.
    QVERIFY(f.dm->userList.appendRecord(user(9999999, "OLD", "", "", "", "", "")));
    if (!trustTestAuthority)
        f.commands->setExtraCaCertificates({});
    f.commands->setLimits(limits);
    m_server.setBehaviour(behaviour);
    // m_server has been collecting requests since the run began, so the redirect check needs the
    // count from before this download.
    const qsizetype requestsBefore = m_server.requests().size();
    QElapsedTimer clock;
    clock.start();

    const bool loaded = f.commands->downloadAndLoad();
    // Put back before the first check. A failing QVERIFY returns from the function at once, and
    // the server would otherwise stay silent for the tests that follow.
    m_server.setBehaviour(LoopbackHttpsServer::Behaviour::Answer);

    QVERIFY(!loaded);
    QCOMPARE(f.commands->lastOutcome(), UserListCommands::Outcome::Failed);
    QCOMPARE(f.commands->lastFailureKind(), failure);
    QCOMPARE(f.ui.messages().size(), 1);
    QVERIFY2(f.ui.messages().first().startsWith(message), qPrintable(f.ui.messages().first()));
    QVERIFY2(f.ui.messages().first().contains(f.commands->lastFailure()),
             qPrintable(f.commands->lastFailure()));
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::Message);
    // Whatever the server does, the user has the answer within the limit (and the watch's next look at the
    // clock, late on a busy machine).
    QVERIFY2(clock.elapsed() < limits.totalMs + 2000, qPrintable(QString::number(clock.elapsed())));
    // A failed download leaves the user list empty, and the window unlocked.
    QCOMPARE(f.dm->userList.count(), 0);
    QVERIFY(f.progress.calls.last().startsWith(u"end "));
    QVERIFY(!f.progress.isCancellable());
    // One request more means that "/moved.csv" was asked for and "/user.csv", to which it points,
    // was not.
    if (QTest::currentDataTag() == QByteArray("redirect"))
        QCOMPARE(m_server.requests().size(), requestsBefore + 1);
}

void TestUserList::cancelLeavesTheListAsItWas()
{
    const QString address = m_server.url(QStringLiteral("/slow.csv"));
    // 64 bytes every 50 ms keep the download running far beyond the 300 ms after which it is
    // cancelled.
    m_server.setResponse("/slow.csv", endless(50, 64));
    Fixture f(address);
    QVERIFY(f.dm->userList.appendRecord(user(9999999, "OLD", "", "", "", "", "")));
    bool cancellableWhileRunning = false;
    // downloadAndLoad() does not return until the download is over, so the cancel has to come from
    // a timer that fires in the event loop it runs meanwhile. The flag is read just before the
    // request, while the download is still going on.
    QTimer::singleShot(300, [&] {
        cancellableWhileRunning = f.progress.isCancellable();
        f.progress.requestCancel();
    });
    QElapsedTimer clock;
    clock.start();

    QVERIFY(!f.commands->downloadAndLoad());

    QVERIFY(cancellableWhileRunning);
    // Asked for promptly, and nothing said: the user knows what they did.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.commands->lastOutcome(), UserListCommands::Outcome::Cancelled);
    QCOMPARE(f.ui.texts(), QStringList());
    // Unlike a failed download, which empties the list, a cancelled one keeps the earlier users.
    QCOMPARE(describe(f.dm->userList), u"9999999/999 OLD||||||"_qs);
    QCOMPARE(f.progress.calls.last(), u"end " + f.dm->texts.downloadCancelledStatus);
    QVERIFY(!f.progress.isCancellable());

    // The next download starts afresh.
    f.dm->webUrl.clear();
    // The same commands object is used again, which shows that the earlier cancel request does not
    // carry over and end the new download too.
    f.commands->setAddress(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    QCOMPARE(f.dm->userList.count(), 4);
}

void TestUserList::plainHttpIsWarnedOf()
{
    Fixture f(m_plainServer.url(QStringLiteral("/user.csv")));

    QVERIFY(f.commands->downloadAndLoad());

    // The warning does not stop the download, and the same four users are loaded as over https.
    QCOMPARE(f.dm->userList.count(), 4);
    QCOMPARE(f.ui.messages().first(),
             QStringLiteral("This address uses http:// without encryption, so nobody can check that the list "
                            "comes from its source unchanged. Use https:// where the server offers it: ") +
                 m_plainServer.url(QStringLiteral("/user.csv")));
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::Message);
}

void TestUserList::extraAuthorityChosenAndForgotten()
{
    // The result of chooseExtraAuthority() has three forms: no value when nothing changes, a path
    // when a new file is chosen, and an empty text when the present one is forgotten. A caller
    // must not treat the first and the last alike.
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    f.commands->setExtraCaCertificates({});
    const QString authority = tls + u"test-ca.pem";

    // A file without a certificate is refused and changes nothing.
    f.ui.fileAnswers.enqueue(tls + u"make-certs.sh");
    QCOMPARE(f.commands->chooseExtraAuthority(QString()), std::nullopt);
    QCOMPARE(f.ui.messages(), QStringList{f.dm->texts.caFileUnusableMessage + tls + u"make-certs.sh"});
    QVERIFY(!f.commands->downloadAndLoad());
    QCOMPARE(f.commands->lastFailureKind(), UserListDownload::Failure::Certificate);

    f.ui.fileAnswers.enqueue(authority);
    QCOMPARE(f.commands->chooseExtraAuthority(QString()), authority);
    QCOMPARE(f.ui.shown.last().text, f.dm->texts.caFileFilter);
    QVERIFY(f.commands->downloadAndLoad());

    // Kept, then another file offered and the dialog cancelled: still trusted.
    f.ui.yesAnswers.enqueue(false);
    // Declining to forget leads on to the file dialog, for which no answer is queued, so it counts
    // as cancelled. That is why the question is the last but one thing shown.
    QCOMPARE(f.commands->chooseExtraAuthority(authority), std::nullopt);
    QCOMPARE(f.ui.shown.at(f.ui.shown.size() - 2).text, f.dm->texts.forgetCaFileQuestion + authority);
    QVERIFY(f.commands->downloadAndLoad());

    f.ui.yesAnswers.enqueue(true);
    QCOMPARE(f.commands->chooseExtraAuthority(authority), QString());
    // Forgetting takes effect at once: the download that worked a moment ago fails again on the
    // certificate.
    QVERIFY(!f.commands->downloadAndLoad());
    QCOMPARE(f.commands->lastFailureKind(), UserListDownload::Failure::Certificate);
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
    // Stands in for the built-in address, so that the test stays on the loopback interface. The
    // message still names the built-in one, as it is a fixed text.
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
    // The address the message names is the one the program falls back on.
    QCOMPARE(UserListCommands::defaultAddress, u"https://radioid.net/static/user.csv");
}

void TestUserList::importIntoEmptyList()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    const ContactTable &users = f.dm->userList;
    // locate() gives row numbers of the user list, which is what importRows() expects, not IDs.
    // They are passed on in the reverse of their order in the list.
    const int australian = *users.locate(5050001);
    const int czech = *users.locate(2300001);
    // Drops the calls of the download, so that first() below is the start of the import.
    f.progress.calls.clear();

    QVERIFY(f.commands->importRows({australian, czech}));

    QCOMPARE(f.ui.texts().size(), 1); // only the load's report: nothing asked
    QCOMPARE(f.dm->contacts.count(), 2);
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(5050001)), users.record(australian));
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(2300001)), users.record(czech));
    QCOMPARE(f.dm->contacts.currentRow(), 0);
    QCOMPARE(f.progress.calls.first(), u"begin " + f.dm->texts.addingContactsStatus + u" 2");
    QCOMPARE(f.progress.calls.last(2), (QStringList{u"end " + f.dm->texts.contactListStatus,
                                                    "done  2 contacts added to the contact list"}));

    // Nothing to add is still an import.
    f.ui.yesAnswers.enqueue(true);
    // The contact list is no longer empty, so an answer is queued for the question whether to add
    // to it.
    QVERIFY(f.commands->importRows({}));
    QCOMPARE(f.dm->contacts.count(), 2);
}

void TestUserList::importKeepsExistingContacts()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    // Shares its ID with a user of the downloaded list but differs in name and remarks, so
    // overwriting it would show.
    Contact edited = user(2300001, "OK1ABC", "Edited", "By Hand", "", "", "");
    edited.remarks = QStringLiteral("keep me");
    QVERIFY(f.dm->contacts.appendRecord(edited));
    f.ui.yesAnswers.enqueue(true);

    QList<int> all;
    for (int row = 0; row < f.dm->userList.count(); ++row)
        all << row;
    QVERIFY(f.commands->importRows(all));

    QCOMPARE(f.ui.shown.last().kind, ScriptedInteraction::Shown::Kind::YesCancel);
    QCOMPARE(f.ui.shown.last().text, f.dm->texts.addToListQuestion);
    // Four users were offered and one was already there: three are added to the one contact, which
    // makes four. The existing record is left exactly as it was, not merged with the new one.
    QCOMPARE(f.dm->contacts.count(), 4);
    QCOMPARE(f.dm->contacts.record(*f.dm->contacts.locate(2300001)), edited);
    QCOMPARE(f.commands->lastImported(), 3);
    QCOMPARE(f.progress.calls.last(), "done  3 contacts added to the contact list; already in the list: 1");
}

void TestUserList::importDeclinedChangesNothing()
{
    Fixture f(m_server.url(QStringLiteral("/user.csv")));
    QVERIFY(f.commands->downloadAndLoad());
    QVERIFY(f.dm->contacts.appendRecord(user(1234567, "OK9ZZ", "", "", "", "", "")));
    // Declines the question that comes up because the contact list already holds an entry.
    f.ui.yesAnswers.enqueue(false);
    f.progress.calls.clear();

    QVERIFY(!f.commands->importRows({0, 1, 2}));

    QCOMPARE(f.dm->contacts.count(), 1);
    QCOMPARE(f.progress.calls, QStringList()); // never locked
}

QTEST_GUILESS_MAIN(TestUserList)
#include "tst_userlist.moc"
