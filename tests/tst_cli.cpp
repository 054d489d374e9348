#include "CliRun.h"
#include "FileNodes.h"
#include "ShippedDataFolder.h"
#include "SmallFileSystem.h"
#include "TestFiles.h"
#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/HelpText.h"
#include "core/config/DataFolder.h"
#include "core/csv/CsvFileCommands.h"
#include "core/interaction/NullProgress.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray radioIdList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                               "2300001,OK1ABC,Jiří,Dvořák,České Budějovice,Jihočeský,Czech Republic\n"
                               "2310002,OM2XY,Ľubomír,Šťastný,Žilina,None,Slovakia\n"
                               "3100003,K1AA,John,Smith,Denver,Colorado,United States\n";
} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitCodesAndOutput_data();
    void exitCodesAndOutput();
    void convertsWithSettingsAndGroups();
    void convertFailuresWriteNothing_data();
    void convertFailuresWriteNothing();
    void recognitionTriesFormatHeadersFirst_data();
    void recognitionTriesFormatHeadersFirst();
    void encodingAndForcedFormat_data();
    void encodingAndForcedFormat();
    void otherEncodingIsNotAsked_data();
    void otherEncodingIsNotAsked();
    void dashWritesStandardOutput();
    void writesDevicesAndPipesInPlace_data();
    void writesDevicesAndPipesInPlace();
    void fullDiskIsNamed();
    void diskFillingUpIsNamed();
    void readOnlyFileSystemIsNamed();
    void listWithoutAnyIdIsRefused_data();
    void listWithoutAnyIdIsRefused();
    void brokenConfigIsNamedNotItsProfiles();
    void brokenConfigIsAFailureNotAUsageError_data();
    void brokenConfigIsAFailureNotAUsageError();
    void endlessLineIsNamed();
    void refusesWriteProtectedOutput();
    void inputThatIsNoFileIsNamed_data();
    void inputThatIsNoFileIsNamed();
    void contactWithoutIdIsLeftOutWithWarning();
    void missingDataFolderIsUsageError();
    void brokenDataFileIsWarning_data();
    void brokenDataFileIsWarning();
    void limitBounds_data();
    void limitBounds();
    void storedLimitOutOfRange_data();
    void storedLimitOutOfRange();
    void helpNamesLimitRange();
    void helpFitsTheTerminal_data();
    void helpFitsTheTerminal();
    void helpTextWraps_data();
    void helpTextWraps();
    void standardInputReadsAsTheFile_data();
    void standardInputReadsAsTheFile();
    void standardInputIsBounded_data();
    void standardInputIsBounded();
    void theProgramUsesItsStreams_data();
    void theProgramUsesItsStreams();
};

void TestCli::exitCodesAndOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutStart");
    QTest::addColumn<QString>("stderrStart");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "velmora-cli 1.0.4\n"
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: velmora-cli"
                          << "";
    // No command is a usage error like any other: the usage goes where the complaints go.
    QTest::newRow("no arguments") << QStringList{} << 2 << ""
                                  << "Usage: velmora-cli";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "velmora-cli: unknown command or option: frobnicate";
    QTest::newRow("unknown option before the command") << QStringList{"--bogus", "convert"} << 2 << ""
                                                       << "velmora-cli: unknown option: --bogus\n";
    // The opening every command shares: its help, and usage errors that point to its own help.
    const QList<QStringList> commands = {{"convert", "in.csv", "out.csv", "--to", "at"},
                                         {"download", "out.csv"},
                                         {"image", "--profile", "10", "in.csv", "out.txt"},
                                         {"read", "--profile", "10", "out.csv"},
                                         {"write", "--profile", "10", "in.csv"}};
    for (const QStringList &command : commands) {
        const QString name = command.first();
        const QString usage = "\nRun 'velmora-cli " + name + " --help' for the usage.\n";
        QTest::addRow("%s --help", qPrintable(name))
            << QStringList{name, "--help"} << 0 << "Usage: velmora-cli " + name << "";
        QTest::addRow("%s, unknown option", qPrintable(name))
            << command + QStringList{"--bogus"} << 2 << ""
            << "velmora-cli: Unknown option 'bogus'." + usage;
        QTest::addRow("%s, a file too many", qPrintable(name)) << command + QStringList{"more.csv"} << 2 << ""
                                                               << "velmora-cli: " + name + " needs ";
        QTest::addRow("%s, no data folder", qPrintable(name))
            << command + QStringList{"--data-dir", "/nonexistent/velmora"} << 2 << ""
            << "velmora-cli: --data-dir names no folder: /nonexistent/velmora" + usage;
    }
}

void TestCli::exitCodesAndOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutStart);
    QFETCH(QString, stderrStart);
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    QCOMPARE(CliApp(out, err).run(QStringList{"velmora-cli"} + arguments), exitCode);
    out.flush();
    err.flush();
    QCOMPARE(outText.left(stdoutStart.size()), stdoutStart);
    QCOMPARE(errText.left(stderrStart.size()), stderrStart);
    if (stdoutStart.isEmpty())
        QVERIFY(outText.isEmpty());
}

void TestCli::convertsWithSettingsAndGroups()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);

    const CliRun run =
        runCli({"convert", dir.file("user.csv"), dir.file("radio.csv"), "--to", "at", "--groups", "230, 231",
                "--no-diacritics", "--limit", "8", "--data-dir", dir.path()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("2 contacts converted from BlueDV to AT"));
    QCOMPARE(
        TestFiles::read(dir.file("radio.csv")),
        QByteArray("\xEF\xBB\xBF\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\","
                   "\"Remarks\",\"Call Type\",\"Call Alert\"\r\n"
                   "\"1\",\"2300001\",\"OK1ABC\",\"Jiri Dvo\",\"Ceske B\",\"Jihocesk\",\"Czech Re\",\"\","
                   "\"Private Call\",\"None\"\r\n"
                   "\"2\",\"2310002\",\"OM2XY\",\"Lubomir \",\"Zilina\",\"None\",\"Slovakia\",\"\","
                   "\"Private Call\",\"None\"\r\n"));

    // Without flags the output settings of Config.xml apply: diacritics off, limit 16.
    const CliRun defaults = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("user.csv"), dir.file("rt.csv"), "--to", "RT4D"});
    QCOMPARE(defaults.exitCode, 0);
    const QByteArray rt = TestFiles::read(dir.file("rt.csv"));
    QVERIFY(rt.contains("2300001,OK1ABC,Jiri Dvorak,Ceske Budejovice,Jihocesky,"));
    QVERIFY(rt.contains("3100003,K1AA,John Smith,Denver,"));
}

void TestCli::convertFailuresWriteNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown header") << QByteArray("ID;CALL\n1;A\n") << QStringList{"--to", "at"} << 1
                                    << "The csv file header was not identified. Unknown data structure.";
    QTest::newRow("duplicate ID") << radioIdList + "2300001,X,Y,Z,,,\n"
                                  << QStringList{"--to", "at"} << 1
                                  << "An error occurred while reading. Not all items were loaded.";
    QTest::newRow("not UTF-8") << QByteArray("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME\n1,A,Ji\xF8\xED,B\n")
                               << QStringList{"--to", "at"} << 1
                               << "The selected file does not have UTF-8 text encoding.";
    // A filter that keeps nothing says so, rather than calling the list empty.
    QTest::newRow("given format is not the header's")
        << radioIdList << QStringList{"--to", "at", "--from", "at"} << 1
        << "in.csv: The header of the file is not that of the format AT; it is the header of the format "
           "BlueDV. --force-format reads it as the format given.";
    QTest::newRow("given format, header of none")
        << QByteArray("ID,CALL,NAME,NICK\n1,A,B,C\n") << QStringList{"--to", "at", "--from", "bluedv"} << 1
        << "in.csv: The header of the file is not that of the format BlueDV. --force-format";
    QTest::newRow("unknown encoding") << radioIdList << QStringList{"--to", "at", "--encoding", "cp852"} << 2
                                      << "unknown encoding for --encoding: cp852";
    QTest::newRow("no group left") << radioIdList << QStringList{"--to", "at", "--groups", "505"} << 1
                                   << "velmora-cli: error: No contact belongs to these groups: 505\n";
    QTest::newRow("no groups left") << radioIdList << QStringList{"--to", "at", "--groups", "999,505"} << 1
                                    << "velmora-cli: error: No contact belongs to these groups: 505, 999\n";
    QTest::newRow("header alone") << radioIdList.left(radioIdList.indexOf('\n') + 1)
                                  << QStringList{"--to", "at"} << 1
                                  << "velmora-cli: error: The database is empty.\n";
    QTest::newRow("unknown target") << radioIdList << QStringList{"--to", "xyz"} << 2
                                    << "unknown format for --to: xyz";
    QTest::newRow("no target") << radioIdList << QStringList{} << 2 << "--to is required.";
    QTest::newRow("limit 0") << radioIdList << QStringList{"--to", "at", "--limit", "0"} << 2
                             << "--limit takes a number from 8 to 40, not 0.";
    QTest::newRow("limit 7") << radioIdList << QStringList{"--to", "at", "--limit", "7"} << 2
                             << "--limit takes a number from 8 to 40, not 7.";
    QTest::newRow("limit 41") << radioIdList << QStringList{"--to", "at", "--limit", "41"} << 2
                              << "--limit takes a number from 8 to 40, not 41.";
    QTest::newRow("limit 1000") << radioIdList << QStringList{"--to", "at", "--limit", "1000"} << 2
                                << "--limit takes a number from 8 to 40, not 1000.";
    QTest::newRow("limit not a number") << radioIdList << QStringList{"--to", "at", "--limit", "x"} << 2
                                        << "--limit takes a number from 8 to 40, not x.";
    QTest::newRow("both diacritics flags")
        << radioIdList << QStringList{"--to", "at", "--diacritics", "--no-diacritics"} << 2
        << "--diacritics and --no-diacritics exclude each other.";
    QTest::newRow("bad groups") << radioIdList << QStringList{"--to", "at", "--groups", "23x"} << 2
                                << "--groups takes group numbers";
}

void TestCli::convertFailuresWriteNothing()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.write("in.csv", input);
    dir.write("out.csv", "earlier list");

    const CliRun run = runCli(
        QStringList{"--data-dir", dir.path(), "convert", dir.file("in.csv"), dir.file("out.csv")} + options);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(TestFiles::read(dir.file("out.csv")), QByteArray("earlier list"));
}

void TestCli::recognitionTriesFormatHeadersFirst_data()
{
    QTest::addColumn<QByteArray>("profileBefore");
    QTest::addColumn<QByteArray>("profileAfter");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("from");
    const QByteArray rt4d = R"(Value1="Radio ID" Value2="Callsign" Value3="Name" Value4="City")";
    const QByteArray baofeng = R"(Value1="Radio ID" Value2="CallSign" Value3="Name" Value4="NickName")";
    // A profile that claims the BlueDV header does not take the file from the BlueDV format.
    QTest::newRow("format header before a profile")
        << rt4d << QByteArray(R"(Value1="RADIO_ID" Value2="CALLSIGN" Value3="FIRST_NAME" Value4="LAST_NAME")")
        << radioIdList << "BlueDV";
    QTest::newRow("profile header") << baofeng
                                    << QByteArray(R"(Value1="ID" Value2="CALL" Value3="NAME" Value4="NICK")")
                                    << QByteArray("ID,CALL,NAME,NICK,City,State,Country\n"
                                                  "2300001,OK1ABC,Jan,Novak,Praha,,CZ\n")
                                    << "Baofeng";
}

void TestCli::recognitionTriesFormatHeadersFirst()
{
    QFETCH(QByteArray, profileBefore);
    QFETCH(QByteArray, profileAfter);
    QFETCH(QByteArray, input);
    QFETCH(QString, from);
    ShippedDataFolder dir;
    dir.replace("Config.xml", profileBefore, profileAfter);
    dir.write("in.csv", input);
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("in.csv"), dir.file("out.csv"), "--to", "rt4d"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(" converted from " + from + " to RT4D"), qPrintable(run.out));
}

void TestCli::encodingAndForcedFormat_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("line");
    // Ji\xF8\xED Dvo\xF8\xE1k is "Jiří Dvořák" in windows-1250.
    const QByteArray notUtf8 = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                               "2300001,OK1ABC,Ji\xF8\xED,Dvo\xF8\xE1k,,,\n";
    QTest::newRow("windows-1250") << notUtf8 << QStringList{"--encoding", "windows-1250"}
                                  << QByteArray("2300001,OK1ABC,Jiří Dvořák,");
    QTest::newRow("ISO-8859-1") << notUtf8 << QStringList{"--encoding", "ISO-8859-1"}
                                << QByteArray("2300001,OK1ABC,Jiøí Dvoøák,");
    // The BlueDV columns read as RT-4D ones: the last name lands in the city.
    QTest::newRow("forced format") << radioIdList << QStringList{"--from", "rt4d", "--force-format"}
                                   << QByteArray("2300001,OK1ABC,Jiří,Dvořák,");
}

void TestCli::encodingAndForcedFormat()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, line);
    ShippedDataFolder dir;
    dir.write("in.csv", input);
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), "convert", dir.file("in.csv"),
                                          dir.file("out.csv"), "--to", "rt4d", "--diacritics"} +
                              options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QByteArray written = TestFiles::read(dir.file("out.csv"));
    QVERIFY2(written.contains(line), written.constData());
}

void TestCli::otherEncodingIsNotAsked_data()
{
    QTest::addColumn<QStringList>("arguments"); // IN stands for a windows-1250 file
    QTest::newRow("image") << QStringList{"image", "--profile", "10", "IN", "out.txt"};
    // --yes would take the offer of another encoding.
    QTest::newRow("write, --yes") << QStringList{"write",  "--profile", "10", "--yes",
                                                 "--port", "/dev/null", "IN"};
}

void TestCli::otherEncodingIsNotAsked()
{
    QFETCH(QStringList, arguments);
    ShippedDataFolder dir;
    dir.write("in.csv",
              "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n2300001,A,Ji\xF8\xED,B,,,\n");
    for (QString &argument : arguments) {
        if (argument == u"IN")
            argument = dir.file("in.csv");
    }
    const CliRun run = runCli(QStringList{"--data-dir", dir.path()} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: The selected file does not have UTF-8 text encoding.\n");
}

void TestCli::dashWritesStandardOutput()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    QBuffer standardOutput;
    QVERIFY(standardOutput.open(QIODevice::WriteOnly));
    QTextStream out(&standardOutput);
    QString errText;
    QTextStream err(&errText);
    const int code =
        CliApp(out, err).run({"velmora-cli", "--data-dir", dir.path(), "convert", dir.file("user.csv"), "-",
                              "--to", "rt4d", "--diacritics", "--no-limit"});
    out.flush();
    err.flush();
    QCOMPARE(code, 0);
    QCOMPARE(standardOutput.data(),
             QByteArray("\xEF\xBB\xBFRadio ID,Callsign,Name,City,State,Country,Remarks\r\n") +
                 "2300001,OK1ABC,Jiří Dvořák,České Budějovice,Jihočeský,Czech Republic,\r\n"
                 "2310002,OM2XY,Ľubomír Šťastný,Žilina,None,Slovakia,\r\n"
                 "3100003,K1AA,John Smith,Denver,Colorado,United States,\r\n");
    // The summary goes where it does not mix with the list.
    QVERIFY2(errText.startsWith("3 contacts converted from BlueDV to RT4D: -"), qPrintable(errText));
    QVERIFY(!QFile::exists(dir.file("-")));
}

void TestCli::writesDevicesAndPipesInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("character device") << "device";
}

void TestCli::writesDevicesAndPipesInPlace()
{
    QFETCH(QString, kind);
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    const QString output = dir.file("out");
    std::unique_ptr<FifoReader> reader;
    if (kind == u"pipe") {
        QVERIFY(FileNodes::makeFifo(output));
        reader = std::make_unique<FifoReader>(output);
        QVERIFY(reader->isOpen());
    } else if (!FileNodes::makeNullDevice(output)) {
        QSKIP("making a device node needs the superuser");
    }
    const CliRun run =
        runCli({"--data-dir", dir.path(), "convert", dir.file("user.csv"), output, "--to", "bluedv"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    if (kind == u"pipe") {
        QVERIFY(FileNodes::isFifo(output));
        QCOMPARE(reader->readAvailable().count("\r\n"), 4);
    } else {
        QVERIFY(FileNodes::isCharacterDevice(output));
    }
}

void TestCli::fullDiskIsNamed()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    const QString output = dir.file("full");
    if (!FileNodes::makeFullDevice(output))
        QSKIP("making a device node needs the superuser");
    const CliRun run =
        runCli({"--data-dir", dir.path(), "convert", dir.file("user.csv"), output, "--to", "at"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: The file cannot be written: " + output + ". The disk is full.\n");
    QVERIFY(FileNodes::isCharacterDevice(output));
}

void TestCli::diskFillingUpIsNamed()
{
    // A real disk that fills up part way through the file: the reason came back as "Unknown error".
    SmallFileSystem disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP("mounting a small file system needs the superuser");
    ShippedDataFolder dir;
    QByteArray list = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n";
    for (int i = 0; i < 20000; ++i)
        list += QByteArray::number(2300000 + i) + ",OK1ABC,Jiri,Dvorak,Ceske Budejovice,Jihocesky,Czech\n";
    dir.write("user.csv", list);
    dir.write("earlier.csv", "earlier list");
    QVERIFY(QFile::copy(dir.file("earlier.csv"), disk.file("out.csv")));
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("user.csv"), disk.file("out.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: The file cannot be written: " + disk.file("out.csv") +
                          ". The disk is full.\n");
    // The earlier file stays, and nothing else is left behind.
    QCOMPARE(TestFiles::read(disk.file("out.csv")), QByteArray("earlier list"));
    QCOMPARE(QDir(disk.file(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

void TestCli::readOnlyFileSystemIsNamed()
{
    SmallFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        QSKIP("mounting a small file system needs the superuser");
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    QVERIFY(QFile::copy(dir.file("user.csv"), disk.file("out.csv")));
    QVERIFY(disk.makeReadOnly());
    // An existing file and a new one alike: the file system is the reason, not the file's protection.
    for (const QString &output : {disk.file("out.csv"), disk.file("new.csv")}) {
        const CliRun run =
            runCli({"--data-dir", dir.path(), "convert", dir.file("user.csv"), output, "--to", "at"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "velmora-cli: error: The file cannot be written: " + output +
                              ". The file system is read-only.\n");
    }
}

void TestCli::listWithoutAnyIdIsRefused_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << QByteArray("0")
                             << "Nothing was written: this format requires a TG/DMR ID, and no contact of "
                                "the list has one. Contacts without an ID: 1";
    QTest::newRow("Czech") << QByteArray("1")
                           << "Nic nebylo zapsáno: tento formát vyžaduje TG/DMR ID a žádný kontakt seznamu "
                              "ho nemá. Kontakty bez ID: 1";
}

void TestCli::listWithoutAnyIdIsRefused()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    QByteArray config = TestFiles::read(dir.file("Config.xml"));
    config.replace("<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));
    dir.write("Config.xml", config);
    dir.write("rt.csv", "Radio ID,Callsign,Name,City,State,Country,Remarks\n,RELAY,Relay,Brno,,,\n");
    // A header-only file, which the program itself then refused to open, was written with exit code 0.
    const CliRun run =
        runCli({"--data-dir", dir.path(), "convert", dir.file("rt.csv"), dir.file("at.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: " + message + "\n");
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(dir.file("at.csv")));
}

void TestCli::brokenConfigIsNamedNotItsProfiles()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    dir.write("Config.xml", "<Config>\n<Global>\n");
    const CliRun run = runCli({"--data-dir", dir.path(), "image", "--profile", "D878UV", dir.file("user.csv"),
                               dir.file("image.txt")});
    QCOMPARE(run.exitCode, 1);
    // Said instead of "Config.xml has no radio profile D878UV; it offers: ."
    QVERIFY2(run.err.contains("Config.xml cannot be used (start-end tags mismatch (line 2, column 9)), so it "
                              "offers no radio profile D878UV."),
             qPrintable(run.err));
    QVERIFY(!run.err.contains("it offers: ."));
}

void TestCli::brokenConfigIsAFailureNotAUsageError_data()
{
    QTest::addColumn<QStringList>("arguments"); // IN and OUT stand for user.csv and a file not there yet
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QByteArray malformed = "<Config>\n<Global>\n";
    const QByteArray noProfiles = "<Config><Global/></Config>\n";
    const QString unusable =
        "velmora-cli: error: Config.xml cannot be used (start-end tags mismatch (line 2, "
        "column 9)), so it offers no radio profile 10.\n";
    const QString none = "velmora-cli: error: Config.xml offers no radio profile, so none is named 10.\n";
    const QStringList image{"image", "--profile", "10", "IN", "OUT"};
    const QStringList read{"read", "--profile", "10", "OUT"};
    const QStringList write{"write", "--profile", "10", "IN"};
    QTest::newRow("image, malformed") << image << malformed << 1 << unusable;
    QTest::newRow("read, malformed") << read << malformed << 1 << unusable;
    QTest::newRow("write, malformed") << write << malformed << 1 << unusable;
    QTest::newRow("image, no profiles") << image << noProfiles << 1 << none;
    QTest::newRow("read, no profiles") << read << noProfiles << 1 << none;
    QTest::newRow("write, no profiles") << write << noProfiles << 1 << none;
    // The commands that need no profile go as far as the file lets them.
    QTest::newRow("download of a region, malformed")
        << QStringList{"download", "--region", "FEurope", "OUT"} << malformed << 1
        << "velmora-cli: error: This region filter cannot be used: Config.xml holds no group numbers for it, "
           "so the list stays as it was. Check the element Config/Filter/FEurope\n";
    QTest::newRow("convert, malformed") << QStringList{"convert", "IN", "OUT", "--to", "at"} << malformed << 0
                                        << "Config.xml: start-end tags mismatch (line 2, column 9)\n";
}

void TestCli::brokenConfigIsAFailureNotAUsageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, config);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    dir.write("Config.xml", config);
    for (QString &argument : arguments) {
        if (argument == u"IN" || argument == u"OUT")
            argument = dir.file(argument == u"IN" ? "user.csv" : "out.txt");
    }
    const CliRun run = runCli(QStringList{"--data-dir", dir.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.endsWith(message), qPrintable(run.err));
    QVERIFY2(!run.err.contains("for the usage"), qPrintable(run.err));
    QCOMPARE(QFile::exists(dir.file("out.txt")), exitCode == 0);
}

void TestCli::endlessLineIsNamed()
{
    // A line of 3 MB, more than the reader's piece of a file, after two good ones.
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList.left(radioIdList.indexOf("3100003")) +
                              QByteArray(3 * 1024 * 1024, 'x') +
                              "\n3100003,K1AA,John,Smith,Denver,Colorado,United States\n");
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("user.csv"), dir.file("out.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QStringLiteral("velmora-cli: error: An error occurred while reading. Not all items were "
                            "loaded. Line 4: the line is far longer than any contact can be\n"));
    QVERIFY(!QFile::exists(dir.file("out.csv")));
}

void TestCli::refusesWriteProtectedOutput()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    dir.write("out.csv", "earlier list");
    QVERIFY(
        QFile::setPermissions(dir.file("out.csv"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("user.csv"), dir.file("out.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: The file cannot be written: " + dir.file("out.csv") +
                          ". The file is write-protected.\n");
    QCOMPARE(TestFiles::read(dir.file("out.csv")), QByteArray("earlier list"));
}

void TestCli::inputThatIsNoFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "auto"
                             << "The file does not exist.";
    QTest::newRow("folder") << "folder"
                            << "auto"
                            << "It is a folder, not a file.";
    QTest::newRow("pipe") << "pipe"
                          << "auto"
                          << "It is not a regular file but a pipe or a device.";
    QTest::newRow("pipe, format given") << "pipe"
                                        << "bluedv"
                                        << "It is not a regular file but a pipe or a device.";
}

void TestCli::inputThatIsNoFileIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, from);
    QFETCH(QString, reason);
    ShippedDataFolder dir;
    const QString input = dir.file("in.csv");
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(input));
    else if (kind == u"pipe")
        QVERIFY(FileNodes::makeFifo(input));
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", input, dir.file("out.csv"), "--to", "at", "--from", from});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "velmora-cli: error: The file cannot be read: " + input + ". " + reason + "\n");
    QVERIFY(!QFile::exists(dir.file("out.csv")));
}

void TestCli::contactWithoutIdIsLeftOutWithWarning()
{
    ShippedDataFolder dir;
    dir.write("rt.csv", "Radio ID,Callsign,Name,City,State,Country,Remarks\n"
                        ",RELAY,Relay,Brno,,,\n2300001,OK1ABC,Jan,Praha,,CZ,\n");
    const CliRun run =
        runCli({"--data-dir", dir.path(), "convert", dir.file("rt.csv"), dir.file("at.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QStringLiteral("velmora-cli: warning: Contacts left out because this format requires a "
                                     "TG/DMR ID, which they do not have: 1\n"));
    QVERIFY(run.out.startsWith("1 contacts converted from RT4D to AT"));

    // What was written reads back.
    const CliRun back = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("at.csv"), dir.file("again.csv"), "--to", "rt4d"});
    QCOMPARE(back.err, QString());
    QCOMPARE(back.exitCode, 0);
}

void TestCli::missingDataFolderIsUsageError()
{
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    const QString missing = dir.file("no-such-folder");
    const CliRun run =
        runCli({"--data-dir", missing, "convert", dir.file("user.csv"), dir.file("out.csv"), "--to", "at"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("velmora-cli: --data-dir names no folder: " + missing), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.file("out.csv")));
}

void TestCli::brokenDataFileIsWarning_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Config.xml") << "Config.xml";
    QTest::newRow("CountryCode.xml") << "CountryCode.xml";
}

void TestCli::brokenDataFileIsWarning()
{
    QFETCH(QString, file);
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    dir.write(file, "<broken");
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "convert", dir.file("user.csv"), dir.file("out.csv"), "--to", "at"});
    // The run goes on with the defaults, as the program does.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.startsWith("velmora-cli: warning: "), qPrintable(run.err));
    QVERIFY2(!run.err.contains("velmora-cli: error"), qPrintable(run.err));
    QVERIFY(TestFiles::read(dir.file("out.csv")).contains("\"2300001\""));
}

void TestCli::limitBounds_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("8") << "8" << QByteArray("\"Jiri Dvo\"");
    QTest::newRow("40") << "40" << QByteArray("\"Jiri Dvorak\"");
}

void TestCli::limitBounds()
{
    QFETCH(QString, limit);
    QFETCH(QByteArray, name);
    ShippedDataFolder dir;
    dir.write("user.csv", radioIdList);
    const CliRun run = runCli({"--data-dir", dir.path(), "convert", dir.file("user.csv"),
                               dir.file("radio.csv"), "--to", "at", "--no-diacritics", "--limit", limit});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(TestFiles::read(dir.file("radio.csv")).contains(QByteArray(",\"OK1ABC\"," + name + ",")),
             TestFiles::read(dir.file("radio.csv")).constData());
}

void TestCli::storedLimitOutOfRange_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QByteArray>("city");
    const QString warning = QStringLiteral(
        "velmora-cli: warning: The text length limit in Config.xml is not between 8 and 40; 16 is used.\n");
    QTest::newRow("0") << QByteArray("0") << QStringList() << warning << QByteArray("Ceske Budejovic");
    QTest::newRow("huge hexadecimal")
        << QByteArray("$7FFFFFFF") << QStringList() << warning << QByteArray("Ceske Budejovic");
    QTest::newRow("$10 is 16") << QByteArray("$10") << QStringList() << QString()
                               << QByteArray("Ceske Budejovic");
    QTest::newRow("12") << QByteArray("12") << QStringList() << QString() << QByteArray("Ceske Budej");
    // The command line's own limit replaces the stored one, so the stored value does not matter here.
    QTest::newRow("0 with --limit") << QByteArray("0") << QStringList{"--limit", "10"} << QString()
                                    << QByteArray("Ceske Bud");
    QTest::newRow("0 with --no-limit")
        << QByteArray("0") << QStringList{"--no-limit"} << QString() << QByteArray("Ceske Budejovice");
}

void TestCli::storedLimitOutOfRange()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, options);
    QFETCH(QString, warning);
    QFETCH(QByteArray, city);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<LenStringLimitValue>16</LenStringLimitValue>",
                "<LenStringLimitValue>" + stored + "</LenStringLimitValue>");
    dir.write("user.csv", radioIdList);
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), "convert", dir.file("user.csv"),
                                          dir.file("radio.csv"), "--to", "at", "--no-diacritics"} +
                              options);
    QCOMPARE(run.err, warning);
    QCOMPARE(run.exitCode, 0);
    // The AT city is one shorter than the limit.
    QVERIFY2(TestFiles::read(dir.file("radio.csv")).contains(QByteArray(",\"" + city + "\",")),
             TestFiles::read(dir.file("radio.csv")).constData());
}

void TestCli::helpNamesLimitRange()
{
    const CliRun run = runCli({"convert", "--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("--limit N             Cut texts to N characters (8 to 40"),
             qPrintable(run.out));
}

void TestCli::helpFitsTheTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the tool") << QStringList{"--help"};
    for (const char *command : {"convert", "download", "image", "read", "write"})
        QTest::newRow(command) << QStringList{command, "--help"};
}

void TestCli::helpFitsTheTerminal()
{
    QFETCH(QStringList, arguments);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(u'\n');
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 80, qPrintable(QString::number(line.size()) + u": " + line));
    // The folder itself, as this run would use it, on a line of its own: a path is never broken.
    QVERIFY2(lines.contains(QString(24, u' ') + DataFolder::programPath()) ||
                 lines.contains(QString(22, u' ') + DataFolder::programPath()),
             qPrintable(run.out));
}

void TestCli::helpTextWraps_data()
{
    // An empty `names` stands for a paragraph.
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");
    const QString word9 = QStringLiteral("abcdefghi");
    const QString seven = QStringList(7, word9).join(u' '); // 69 columns
    QTest::newRow("a line of exactly 80") << QString() << seven + " abcdefghij" << seven + " abcdefghij\n";
    QTest::newRow("one column more") << QString() << seven + " abcdefghijk" << seven + "\nabcdefghijk\n";
    const QString path = u'/' + QString(90, u'p');
    QTest::newRow("a word longer than a line") << QString() << "in " + path + " here"
                                               << "in\n" + path + "\nhere\n";
    QTest::newRow("a line feed in the text") << QString() << "one\ntwo"
                                             << "one\ntwo\n";
    QTest::newRow("item") << "--to FORMAT"
                          << "Format of OUTPUT."
                          << "  --to FORMAT" + QString(11, u' ') + "Format of OUTPUT.\n";
    QTest::newRow("item that wraps in its column")
        << "--x" << QStringList(6, word9).join(u' ')
        << "  --x" + QString(19, u' ') + QStringList(5, word9).join(u' ') + u'\n' + QString(24, u' ') +
               word9 + u'\n';
    // Names that leave fewer than two blanks before the column take a line of their own.
    QTest::newRow("names that just fit") << "--a-long-option-name"
                                         << "Text."
                                         << "  --a-long-option-name  Text.\n";
    QTest::newRow("long names") << "--a-longer-option-name"
                                << "Text."
                                << "  --a-longer-option-name\n" + QString(24, u' ') + "Text.\n";
}

void TestCli::helpTextWraps()
{
    QFETCH(QString, names);
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(names.isEmpty() ? HelpText::paragraph(text) : HelpText::item(names, text), wrapped);
}

void TestCli::standardInputReadsAsTheFile_data()
{
    // IN stands for the input, a file or -, OUT for a file not there yet.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    const QByteArray duplicate = radioIdList + "2300001,X,Y,Z,,,\n";
    const QByteArray notUtf8 = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME\n1,A,Ji\xF8\xED,B\n";
    QTest::newRow("convert, recognised")
        << QStringList{"convert", "IN", "OUT", "--to", "rt4d"} << radioIdList << 0;
    QTest::newRow("convert, format given")
        << QStringList{"convert", "IN", "OUT", "--from", "bluedv", "--to", "at", "--groups", "231"}
        << radioIdList << 0;
    QTest::newRow("image") << QStringList{"image", "--profile", "10", "IN", "OUT"} << radioIdList << 0;
    QTest::newRow("unknown header") << QStringList{"convert", "IN", "OUT", "--to", "at"}
                                    << QByteArray("ID;CALL\n1;A\n") << 1;
    QTest::newRow("duplicate ID") << QStringList{"convert", "IN", "OUT", "--to", "at"} << duplicate << 1;
    QTest::newRow("duplicate ID, format given")
        << QStringList{"convert", "IN", "OUT", "--from", "bluedv", "--to", "at"} << duplicate << 1;
    QTest::newRow("not UTF-8") << QStringList{"convert", "IN", "OUT", "--to", "at"} << notUtf8 << 1;
    QTest::newRow("nothing") << QStringList{"convert", "IN", "OUT", "--to", "at"} << QByteArray() << 1;
    QTest::newRow("image of nothing")
        << QStringList{"image", "--profile", "10", "IN", "OUT"} << QByteArray() << 1;
}

void TestCli::standardInputReadsAsTheFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    ShippedDataFolder dir;
    dir.write("in.csv", input);
    // The same command on the file and on standard input: the same result, with standard input named
    // where the file's name was.
    QList<CliRun> runs;
    QList<QByteArray> outputs;
    for (const QString &source : {dir.file("in.csv"), QStringLiteral("-")}) {
        const QString output = dir.file(source == u"-" ? "from-stdin.out" : "from-file.out");
        QStringList command{"--data-dir", dir.path()};
        for (const QString &argument : arguments)
            command << (argument == u"IN" ? source : argument == u"OUT" ? output : argument);
        CliSurroundings surroundings;
        surroundings.standardInput = source == u"-" ? input : QByteArray("not this");
        runs << runCli(command, surroundings);
        outputs << (QFile::exists(output) ? TestFiles::read(output) : QByteArray("(none)"));
        runs.last().out.replace(output, "OUT");
        runs.last().err.replace(output, "OUT");
    }
    QVERIFY2(runs.at(1).exitCode == exitCode, qPrintable(runs.at(1).err));
    QCOMPARE(runs.at(1).exitCode, runs.at(0).exitCode);
    QCOMPARE(runs.at(1).out, runs.at(0).out);
    QCOMPARE(outputs.at(1), outputs.at(0));
    const QString fileMessages = QString(runs.at(0).err).replace(dir.file("in.csv"), "standard input");
    QCOMPARE(runs.at(1).err, fileMessages);
}

void TestCli::standardInputIsBounded_data()
{
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("message");
    const qint64 size = radioIdList.size();
    QTest::newRow("at the bound") << size << true << QByteArray("0") << QString();
    QTest::newRow("a byte over")
        << size - 1 << true << QByteArray("0")
        << "velmora-cli: error: The file cannot be read: standard input. It is larger "
           "than the most read from standard input, in MB: 1\n";
    QTest::newRow("not readable") << size << false << QByteArray("0")
                                  << "velmora-cli: error: The file cannot be read: standard input\n";
    QTest::newRow("not readable, Czech")
        << size << false << QByteArray("1") << "velmora-cli: error: Soubor nelze přečíst: standardní vstup\n";
}

void TestCli::standardInputIsBounded()
{
    QFETCH(qint64, maxBytes);
    QFETCH(bool, readable);
    QFETCH(QByteArray, language);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", "<Language>" + language + "</Language>");
    QByteArray bytes = radioIdList;
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString errText;
    QTextStream err(&errText);
    CommandContext context(err, dir.path());
    NullProgress progress;
    CsvFileCommands csv(context.data(), context.ui(), progress);
    const std::optional<CsvFamily> read = CommandInput::readCsv(
        csv, context.ui(), context.data().texts, "-", readable ? &in : nullptr, std::nullopt, maxBytes);
    err.flush();
    QCOMPARE(errText, message);
    QCOMPARE(read.has_value(), message.isEmpty());
    QCOMPARE(context.data().contacts.count(), message.isEmpty() ? 3 : 0);
}

void TestCli::theProgramUsesItsStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart");
    QTest::addColumn<QByteArray>("errStart");
    QTest::newRow("no command") << QStringList{} << QByteArray() << 2 << QByteArray()
                                << QByteArray("Usage: velmora-cli [--data-dir DIR] COMMAND");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0
                          << QByteArray("Usage: velmora-cli [--data-dir DIR] COMMAND") << QByteArray();
    QTest::newRow("usage error") << QStringList{"convert", "-"} << radioIdList << 2 << QByteArray()
                                 << QByteArray("velmora-cli: convert needs ");
    QTest::newRow("standard input to standard output")
        << QStringList{"convert", "-", "-", "--to", "rt4d", "--diacritics"} << radioIdList << 0
        << QByteArray("\xEF\xBB\xBFRadio ID,Callsign,Name,City,State,Country,Remarks\r\n"
                      "2300001,OK1ABC,Jiří Dvořák,")
        << QByteArray("3 contacts converted from BlueDV to RT4D: -\n");
    QTest::newRow("standard input not a list")
        << QStringList{"convert", "-", "-", "--to", "rt4d"} << QByteArray("\xFF\xFE\x00") << 1 << QByteArray()
        << QByteArray("velmora-cli: error: ");
}

void TestCli::theProgramUsesItsStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, outStart);
    QFETCH(QByteArray, errStart);
    ShippedDataFolder dir;
    QTemporaryDir home;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    cli.setProcessEnvironment(environment);
    cli.start(VELMORA_CLI, arguments.isEmpty() || arguments.first() == u"--help"
                               ? arguments
                               : QStringList{"--data-dir", dir.path()} + arguments);
    QVERIFY(cli.waitForStarted());
    cli.write(input);
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(30000));
    const QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();
    QVERIFY2(cli.exitCode() == exitCode, err.constData());
    QVERIFY2(out.startsWith(outStart), out.left(200).constData());
    QVERIFY2(err.startsWith(errStart), err.constData());
    if (outStart.isEmpty())
        QCOMPARE(out, QByteArray());
    if (errStart.isEmpty())
        QCOMPARE(err, QByteArray());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
