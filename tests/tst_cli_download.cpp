// `velmora-cli download` end to end against an HTTPS server on the loopback interface: the users written,
// standard output, and the server's failures and hostile answers, which write nothing.
#include "CliRun.h"
#include "LoopbackHttpsServer.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "cli/CliApp.h"
#include "cli/ConsoleProgress.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");
// Built from tls, so it must stay below it: objects of one file are initialised in the order they
// are written.
const QString caFile = tls + u"test-ca.pem";

// Four usable users and one malformed line, hence "4 users downloaded (1 lines left out)" in the
// tests below. The groups 230, 262, 310 and 505 are the first three digits of the IDs, so a
// changed ID shifts the expected results of the --groups and --region rows.
const QByteArray userList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                            "2300001,OK1ABC,Jiri,Dvorak,Praha,Praha,Czech Republic\n"
                            "2620002,DL1XYZ,Hans,Meier,Berlin,Berlin,Germany\n"
                            "3100003,K1AA,John,Smith,Denver,Colorado,United States\n"
                            "not-a-user,line\n"
                            "5050004,VK2BB,Ann,Lee,Sydney,NSW,Australia\n";

// The IDs of the written lines, in file order, the header left out.
QStringList writtenIds(const QString &path)
{
    // Accepts both line endings, because the formats differ in them. The last line break leaves an
    // empty piece, which is removed so that it does not count as a contact.
    QStringList lines = QString::fromUtf8(TestFiles::read(path)).split(QRegularExpression("\r?\n"));
    lines.removeAll(QString());
    QStringList ids;
    for (const QString &line : lines.mid(1)) {
        QString id = line.section(u',', 0, 0).remove(u'"');
        // For example "1","2300001",… gives 1 from the first column, so the ID is taken from the
        // second. The plain split at commas is enough, since no column after the second is read.
        if (line.startsWith(u'"')) // the AT format starts with its row number
            id = line.section(u',', 1, 1).remove(u'"');
        ids << id;
    }
    return ids;
}
} // namespace

// Both servers are started once in initTestCase() and shared by the tests, while each test that
// needs a data folder makes its own and so may edit Config.xml freely. Most tests go through
// runCli(). dashWritesStandardOutput() drives CliApp with its own streams to see exact bytes, the
// byte count is also tested on ConsoleProgress alone, and the last test starts the real program on
// a pseudo-terminal.
class TestCliDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesTheChosenUsers_data();
    void writesTheChosenUsers();
    void addressFromConfig();
    void dashWritesStandardOutput();
    void plainHttpIsWarnedOf();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void usageErrors_data();
    void usageErrors();
    void byteCountOnATerminal_data();
    void byteCountOnATerminal();
    void byteCountOfARun_data();
    void byteCountOfARun();
    void byteCountOnARealTerminal();

private:
    LoopbackHttpsServer m_server;
    LoopbackHttpsServer m_plainServer;
};

void TestCliDownload::initTestCase()
{
    QVERIFY(m_server.start(tls + u"server.pem", tls + u"server-key.pem"));
    QVERIFY(m_plainServer.startPlain());
    m_server.setResponse("/user.csv", {200, "OK", {}, userList});
    // The target exists on the same server, so a client that followed the redirect would end with
    // a full list and exit code 0, which failuresWriteNothing() would notice.
    m_server.setResponse("/moved.csv", {302, "Found", {{"Location", "/user.csv"}}, {}});
    // The body is the ordinary short list and only the announced length is huge, so the refusal
    // has to come from the header and not from counting received bytes. The figure is 32 GiB, or 2
    // to the power of 35, which would become 0 if it were cut to 32 bits.
    LoopbackHttpsServer::Response huge{200, "OK", {}, userList};
    huge.length = LoopbackHttpsServer::Response::Length::Announced;
    huge.announcedLength = 34359738368;
    m_server.setResponse("/huge.csv", huge);
    // Sent with status 200, so only the content can tell that this is no user list.
    m_server.setResponse("/page.html",
                         {200, "OK", {}, "<!DOCTYPE html>\n<html><body>Sign in</body></html>\n"});
    m_plainServer.setResponse("/user.csv", {200, "OK", {}, userList});
}

void TestCliDownload::writesTheChosenUsers_data()
{
    // The options go between the fixed arguments and the output file. An empty headerStart matches
    // every file, which leaves the header of that row unchecked.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("headerStart");
    QTest::addColumn<QStringList>("ids");

    const QByteArray blueDv = "RADIO_ID,CALLSIGN,FIRST_NAME";
    QTest::newRow("everyone") << QStringList() << blueDv
                              << QStringList{"2300001", "2620002", "3100003", "5050004"};
    QTest::newRow("region by element")
        << QStringList{"--region", "FEurope"} << blueDv << QStringList{"2300001", "2620002"};
    QTest::newRow("region by caption, AT format")
        << QStringList{"--region", "cz + sk", "--to", "at"} << QByteArray("\"No.\",\"Radio ID\"")
        << QStringList{"2300001"};
    // The blank after the comma is part of the test: both 310 and 505 must still be read as
    // groups.
    QTest::newRow("groups") << QStringList{"--groups", "310, 505", "--to", "baofeng"} << QByteArray()
                            << QStringList{"3100003", "5050004"};
}

void TestCliDownload::writesTheChosenUsers()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, headerStart);
    QFETCH(QStringList, ids);

    ShippedDataFolder folder;
    const QString output = folder.file(QStringLiteral("out.csv"));
    const CliRun run = runCli(QStringList{"download", "--url", m_server.url("/user.csv"), "--ca-file", caFile,
                                          "--data-dir", folder.path()} +
                              options + QStringList{output});

    // The tool's own error text is shown on failure, which says more than an unexpected exit code
    // would.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QByteArray written = TestFiles::read(output);
    // Removed only for the header comparison. writtenIds() reads the file again with the mark in
    // it, which does no harm because the mark sits in the header line that it drops.
    if (written.startsWith("\xEF\xBB\xBF")) // the writers' byte-order mark
        written.remove(0, 3);
    QVERIFY2(written.startsWith(headerStart), written.left(60).constData());
    QCOMPARE(writtenIds(output), ids);
    // The first figure counts the users before the filter and the last one those after it. The row
    // "groups" therefore expects 4 users downloaded and 2 contacts written.
    QVERIFY2(
        run.out.startsWith(
            QStringLiteral("4 users downloaded (1 lines left out), %1 contacts written").arg(ids.size())),
        qPrintable(run.out));
    // A malformed line is reported on standard error too, although the run succeeds.
    QVERIFY2(run.err.contains(QStringLiteral("left out")), qPrintable(run.err));
}

void TestCliDownload::addressFromConfig()
{
    ShippedDataFolder folder;
    // The run below gives no --url, so the address has to come from Config.xml. Without this
    // replacement it would ask the public server instead of the one on the loopback interface.
    folder.replace(QStringLiteral("Config.xml"), "https://radioid.net/static/user.csv",
                   m_server.url("/user.csv").toUtf8());
    const QString output = folder.file(QStringLiteral("out.csv"));

    const CliRun run =
        runCli({"download", "--groups", "262", "--ca-file", caFile, "--data-dir", folder.path(), output});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(writtenIds(output), QStringList{"2620002"});
}

void TestCliDownload::dashWritesStandardOutput()
{
    ShippedDataFolder folder;
    // A buffer of bytes rather than a string, so that the byte-order mark and the \r\n line ends
    // can be compared exactly.
    QBuffer standardOutput;
    QVERIFY(standardOutput.open(QIODevice::WriteOnly));
    QTextStream out(&standardOutput);
    QString errText;
    QTextStream err(&errText);
    // The list starts with the program name, as argv does. Here --data-dir stands before the
    // command, while the other tests put it after; both places have to work.
    const int code = CliApp(out, err).run({"velmora-cli", "--data-dir", folder.path(), "download", "--url",
                                           m_server.url("/user.csv"), "--ca-file", caFile, "--groups", "230",
                                           "--to", "rt4d", "-"});
    // QTextStream holds text back until it is flushed, so the buffer may be incomplete before
    // this.
    out.flush();
    err.flush();

    QCOMPARE(code, 0);
    QCOMPARE(standardOutput.data(),
             QByteArray("\xEF\xBB\xBFRadio ID,Callsign,Name,City,State,Country,Remarks\r\n"
                        "2300001,OK1ABC,Jiri Dvorak,Praha,Praha,Czech Republic,\r\n"));
    // The summary goes where it does not mix with the list.
    QVERIFY2(errText.contains("4 users downloaded (1 lines left out), 1 contacts written in RT4D: -"),
             qPrintable(errText));
    // The dash must not be taken for a file name, neither in the data folder nor in the current
    // directory.
    QVERIFY(!QFile::exists(folder.file("-")));
    QVERIFY(!QFile::exists("-"));
}

void TestCliDownload::plainHttpIsWarnedOf()
{
    ShippedDataFolder folder;
    const QString output = folder.file(QStringLiteral("out.csv"));

    // There is no --ca-file, since plain HTTP involves no certificate. The missing encryption
    // leads to a warning only: the exit code stays 0 and all four users are written.
    const CliRun run =
        runCli({"download", "--url", m_plainServer.url("/user.csv"), "--data-dir", folder.path(), output});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("velmora-cli: warning: This address uses http:// without encryption, so nobody "
                              "can check that the list comes from its source unchanged."),
             qPrintable(run.err));
    QCOMPARE(writtenIds(output).size(), 4);
}

// The rows already ask the server for its address. That works because Qt Test runs initTestCase()
// before it calls the row functions.
void TestCliDownload::failuresWriteNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // Shared by the rows where the transfer itself fails. From "web page" on, the answer arrives
    // completely and is refused afterwards, so those messages begin differently.
    const QString failed = QStringLiteral("velmora-cli: error: File download failed. ");
    QTest::newRow("404") << QStringList{"--url", m_server.url("/none.csv"), "--ca-file", caFile}
                         << QString(failed + "The server answered with an error: HTTP 404 Not Found (" +
                                    m_server.url("/none.csv") + ")");
    QTest::newRow("redirect") << QStringList{"--url", m_server.url("/moved.csv"), "--ca-file", caFile}
                              << QString(failed +
                                         "The server sends the list from another address, which is not "
                                         "followed: HTTP 302 Found → /user.csv");
    // The same address that succeeds elsewhere; only --ca-file is left out, so the test authority
    // is unknown and the certificate is refused.
    QTest::newRow("authority not trusted")
        << QStringList{"--url", m_server.url("/user.csv")}
        << QString(failed + "The server's certificate cannot be trusted: ");
    QTest::newRow("length beyond any memory")
        << QStringList{"--url", m_server.url("/huge.csv"), "--ca-file", caFile}
        << QString(failed +
                   "The answer is larger than a user list may be: Content-Length 34359738368 B > 512 MB");
    // The page has a line break after its first tag, and the message shows a blank there: the
    // quoted beginning is kept on one line.
    QTest::newRow("web page") << QStringList{"--url", m_server.url("/page.html"), "--ca-file", caFile}
                              << QStringLiteral(
                                     "velmora-cli: error: The server's answer is not a user list. It "
                                     "begins: <!DOCTYPE html> <html><body>Sign in</body></html> (");
    // The list is good but the selection is empty. That counts as a failure, so no file with only
    // a header appears and an older list is not replaced by nothing.
    QTest::newRow("no user of the groups")
        << QStringList{"--url", m_server.url("/user.csv"), "--ca-file", caFile, "--groups", "999"}
        << QStringLiteral("velmora-cli: error: No contact belongs to these groups: 999\n");
    QTest::newRow("no user of the region")
        << QStringList{"--url", m_server.url("/user.csv"), "--ca-file", caFile, "--region", "FJAm"}
        << QStringLiteral("velmora-cli: error: No contact belongs to these groups: 702, 704, ");
    // Depends on failuresWriteNothing() renaming the element FAfr. The region itself is known, so
    // this ends with exit code 1, unlike the unknown region in usageErrors(), which ends with 2.
    QTest::newRow("region without groups in Config.xml")
        << QStringList{"--url", m_server.url("/user.csv"), "--ca-file", caFile, "--region", "Africa"}
        << QStringLiteral("This region filter cannot be used: Config.xml holds no group numbers for it, so "
                          "the list stays as it was. Check the element Config/Filter/FAfr");
}

void TestCliDownload::failuresWriteNothing()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    ShippedDataFolder folder;
    // Done for every row, though only the Africa row looks at this element. The opening and
    // closing tags are both renamed so that the XML stays well formed.
    folder.replace(QStringLiteral("Config.xml"), "<FAfr>", "<FAfrica>");
    folder.replace(QStringLiteral("Config.xml"), "</FAfr>", "</FAfrica>");
    const QString created = folder.file(QStringLiteral("new.csv"));
    const QString existing = folder.file(QStringLiteral("old.csv"));
    QVERIFY(TestFiles::write(existing, "keep me\n"));

    // Each row runs twice, once for a new file and once for an existing one. The second run
    // catches a tool that empties or replaces the old list before it knows that the new one is
    // usable.
    for (const QString &output : {created, existing}) {
        const CliRun run =
            runCli(QStringList{"download", "--data-dir", folder.path()} + options + QStringList{output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
    QVERIFY(!QFileInfo::exists(created));
    QCOMPARE(TestFiles::read(existing), QByteArray("keep me\n"));
}

void TestCliDownload::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("no output") << QStringList{} << "download needs one OUTPUT file.";
    QTest::newRow("unknown region") << QStringList{"--region", "Mars", "x.csv"} << "unknown region: Mars";
    QTest::newRow("region and groups") << QStringList{"--region", "FUSA", "--groups", "310", "x.csv"}
                                       << "--region and --groups cannot be given together.";
    // The last character is the letter o and not a zero, so the whole value has to be checked and
    // not just its first digits.
    QTest::newRow("bad groups") << QStringList{"--groups", "23o", "x.csv"} << "--groups takes group numbers";
    QTest::newRow("unknown format") << QStringList{"--to", "xml", "x.csv"} << "unknown format for --to: xml";
    // Names a script beside the test certificates, so the complaint is about what the file holds
    // and not about a path that leads nowhere.
    QTest::newRow("CA file without certificate")
        << QStringList{"--ca-file", tls + u"make-certs.sh", "x.csv"} << "--ca-file holds no PEM certificate";
}

void TestCliDownload::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);

    const CliRun run = runCli(QStringList{"download"} + arguments);
    // Exit code 2 stands for a wrong command line, while failuresWriteNothing() expects 1 for a
    // run that started properly and then failed.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(complaint), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(QStringLiteral("x.csv")));
}

void TestCliDownload::byteCountOnATerminal_data()
{
    // Each step is the time in milliseconds, the bytes so far and the total (0 when unknown).
    QTest::addColumn<bool>("terminal");
    // The rows with 0 expect their lines uncut. With 20, "D 1 KiB / 2 KiB 50%" is 19 characters
    // long, which is the most that leaves the last column free.
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QList<qint64>>>("steps");
    QTest::addColumn<QString>("written");
    constexpr qint64 mib = 1024 * 1024;
    // \r goes back to the start of the line and \x1b[K erases from the cursor to its end, so a
    // shorter text leaves nothing of a longer one behind.
    const QString start = QStringLiteral("\rDownloading x\x1b[K");
    // A new activity drops the count of the one before.
    const QString loading = QStringLiteral("\rLoading\x1b[K\n");
    QTest::newRow("length known") << true << 0
                                  << QList<QList<qint64>>{{0, 0, 2 * mib}, {120, 2 * mib, 2 * mib}}
                                  << start + "\rDownloading x 0 B / 2.0 MiB 0%\x1b[K" +
                                         "\rDownloading x 2.0 MiB / 2.0 MiB 100%\x1b[K" + loading;
    // Without a total there is neither a slash nor a percentage. The last step is 3 MiB and 300
    // KiB, about 3.29 MiB, which is shown as 3.3. The steps lie at least 100 ms apart, so each of
    // them is drawn.
    QTest::newRow("length unknown") << true << 0
                                    << QList<QList<qint64>>{{0, 900, 0},
                                                            {100, 512 * 1024, 0},
                                                            {250, 3 * mib + 300 * 1024, 0}}
                                    << start + "\rDownloading x 900 B\x1b[K\rDownloading x 512 KiB\x1b[K" +
                                           "\rDownloading x 3.3 MiB\x1b[K" + loading;
    // Eleven steps, 10 ms apart, from 0 to 100 ms. Only the first and the last are drawn, as the
    // nine between come less than 100 ms after the first.
    QList<QList<qint64>> quick;
    for (qint64 time = 0; time <= 100; time += 10)
        quick.append({time, time * 1024, 200 * 1024});
    QTest::newRow("at most ten a second") << true << 0 << quick
                                          << start + "\rDownloading x 0 B / 200 KiB 0%\x1b[K" +
                                                 "\rDownloading x 100 KiB / 200 KiB 50%\x1b[K" + loading;
    // The figures stay whole; the activity gives way, and the last column stays free.
    QTest::newRow("narrow terminal") << true << 20 << QList<QList<qint64>>{{0, 1024, 2048}}
                                     << "\rDownloading x\x1b[K\rD 1 KiB / 2 KiB 50%\x1b[K" + loading;
    // The same steps as "length known", but a log gets one plain line for each activity, without
    // control characters or byte counts.
    QTest::newRow("not a terminal") << false << 0
                                    << QList<QList<qint64>>{{0, 0, 2 * mib}, {120, 2 * mib, 2 * mib}}
                                    << "velmora-cli: Downloading x\nvelmora-cli: Loading\n";
}

void TestCliDownload::byteCountOnATerminal()
{
    QFETCH(bool, terminal);
    QFETCH(int, columns);
    QFETCH(QList<QList<qint64>>, steps);
    QFETCH(QString, written);
    QString text;
    QTextStream err(&text);
    qint64 time = 0;
    {
        ConsoleProgress progress(err, terminal, columns);
        // The test's variable replaces the real clock, so the time limit between two drawings is
        // tested without waiting. The variable is captured by reference and therefore has to
        // outlive progress, which the inner block ensures.
        progress.setClock([&time] { return time; });
        progress.begin("Downloading x", 0);
        for (const QList<qint64> &step : std::as_const(steps)) {
            // The time moves on before the bytes are reported, so that setBytes() sees the time of
            // its own step.
            time = step.at(0);
            progress.setBytes(step.at(1), step.at(2));
        }
        progress.setActivity("Loading");
        progress.end(QString());
    }
    err.flush();
    QCOMPARE(text, written);
}

void TestCliDownload::byteCountOfARun_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("no terminal") << false;
}

void TestCliDownload::byteCountOfARun()
{
    QFETCH(bool, terminal);
    ShippedDataFolder folder;
    CliSurroundings surroundings;
    // Only tells the tool that standard error is a terminal; the text is still captured.
    // byteCountOnARealTerminal() covers the actual detection.
    surroundings.errorIsTerminal = terminal;
    const CliRun run = runCli({"download", "--url", m_server.url("/user.csv"), "--ca-file", caFile,
                               "--data-dir", folder.path(), folder.file("out.csv")},
                              surroundings);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The server announces the length, so a terminal sees it; a log sees no count at all.
    const QString total = QStringLiteral(" / %1 B ").arg(userList.size());
    // Comparing with terminal checks both directions: the count must appear on a terminal and must
    // be absent otherwise. The unit is B because the list is shorter than 1 KiB; a longer list
    // would need another expected text.
    QVERIFY2(run.err.contains(total) == terminal, qPrintable(run.err));
    QVERIFY2(run.err.contains(u'\r') == terminal, qPrintable(run.err));
    QVERIFY(run.out.startsWith("4 users downloaded"));
}

void TestCliDownload::byteCountOnARealTerminal()
{
    // The tool itself with standard error on a terminal of 60 columns, as a user at a terminal runs it.
    constexpr int columns = 60;
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    int controller = -1;
    int terminal = -1;
    QVERIFY(::openpty(&controller, &terminal, nullptr, nullptr, &size) == 0);
    ::fcntl(controller, F_SETFL, ::fcntl(controller, F_GETFL) | O_NONBLOCK);
    ShippedDataFolder folder;
    // An empty home directory keeps settings of the person running the tests out of the result.
    QTemporaryDir home;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    cli.setProcessEnvironment(environment);
    // Runs in the child process before the tool starts and puts the terminal in the place of its
    // standard error. Standard output remains a pipe, which is read at the end.
    cli.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
    cli.start(VELMORA_CLI, {"download", "--url", m_server.url("/user.csv"), "--ca-file", caFile, "--data-dir",
                            folder.path(), folder.file("out.csv")});
    // The child must have its own copy of the terminal before this process closes its descriptor
    // below.
    QVERIFY(cli.waitForStarted());
    ::close(terminal);
    // The server answers from this thread's events, so the wait lets them run.
    QByteArray shown;
    // Reads what is there and stops. The controller is set to non-blocking, so read() returns -1
    // when nothing waits; a blocking read would stop the thread that also has to serve the
    // download.
    const auto take = [&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(controller, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, got);
    };
    // Each round empties the terminal first, so that the tool cannot get stuck on a full one, and
    // then looks whether it has ended.
    QTRY_VERIFY_WITH_TIMEOUT((take(), cli.state() == QProcess::NotRunning), 30000);
    // Fetches what the tool wrote between the last round and its end; this has to happen before
    // the controller is closed.
    take();
    ::close(controller);
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY2(shown.contains(QStringLiteral(" / %1 B ").arg(userList.size()).toUtf8()), shown.constData());
    // Each redrawn line (the one that erases what follows it) leaves the terminal's last column free, so it
    // never wraps; messages between them take lines of their own.
    int redrawn = 0;
    // A terminal normally turns \n into \r\n, so ordinary messages are split here as well. They
    // hold no erase sequence and are skipped.
    for (const QByteArray &piece : shown.split('\r')) {
        const qsizetype end = piece.indexOf("\x1b[K");
        if (end < 0)
            continue;
        ++redrawn;
        // Converted from UTF-8 first, because a character such as an ellipsis takes several bytes
        // but one column. At most 59 are allowed.
        QVERIFY2(QString::fromUtf8(piece.left(end)).size() < columns, piece.constData());
    }
    // Without this the loop would also pass if no line had been redrawn at all.
    QVERIFY2(redrawn >= 2, shown.constData());
    QVERIFY(cli.readAllStandardOutput().startsWith("4 users downloaded"));
}

QTEST_GUILESS_MAIN(TestCliDownload)
#include "tst_cli_download.moc"
