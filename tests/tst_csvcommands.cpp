/*
 * Runs opening, saving and closing of CSV contact lists as a user would, with scripted answers in
 * place of dialogs. A test builds a Fixture with its own temporary folder, queues the answers,
 * runs a command, and then compares the texts shown, the contacts in the table and the bytes on
 * disk. Answers are used in the order queued, so they must be in place before the command starts
 * and match the order of its questions. The header probe, the mapping of system errors and the
 * reader and writer functions are also called directly, where the outcome must hold without the
 * dialogs around them.
 */
#include "FileNodes.h"
#include "RecordingProgress.h"
#include "ScriptedInteraction.h"
#include "TestFiles.h"
#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/CsvHeaderProbe.h"
#include "core/files/FileProblem.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {
// The complete first line of a saved AT file, without the byte-order mark that precedes it on
// disk. Tests compare it byte for byte, quotes and CRLF included.
const QByteArray atHeader =
    "\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\",\"Remarks\",\"Call "
    "Type\",\"Call Alert\"\r\n";
const QByteArray blueDvHeader = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\r\n";

// A device that counts the bytes taken from it.
class CountingBuffer : public QBuffer
{
public:
    qint64 bytesRead = 0;

protected:
    // Counts what is really taken from the device, which can be more than the caller gets to see.
    // Zero and the -1 of a failed read are not added.
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 got = QBuffer::readData(data, size);
        if (got > 0)
            bytesRead += got;
        return got;
    }
};

// Replaces any earlier content. QVERIFY only leaves the function it stands in: when the file
// cannot be opened, the test is marked as failed, but the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds one profile element. The header comes as names joined by '|', of which the first four are
// used; missing ones become empty values. Nothing is escaped, so names must not contain XML
// special characters.
QByteArray profile(int tag, const char *name, const char *header, int maxRec = 1000)
{
    const QList<QByteArray> values = QByteArray(header).split('|');
    return "<Profile Tag=\"" + QByteArray::number(tag) + "\" Name=\"" + name + "\"><Limitations MaxRec=\"" +
           QByteArray::number(maxRec) + "\"/><CsvHeader Value1=\"" + values.value(0) + "\" Value2=\"" +
           values.value(1) + "\" Value3=\"" + values.value(2) + "\" Value4=\"" + values.value(3) +
           "\"/></Profile>";
}

// A data module whose Config.xml offers an AT radio (selected), an RT-4D, two BlueDV-header profiles and an
// AT radio with a small limit.
class Fixture
{
public:
    // The folder is filled before the DataModule is built on it, since the profiles selected right
    // afterwards come from its Config.xml.
    Fixture()
    {
        writeFile(m_dir.filePath("CountryCode.xml"), "<CountryCode/>");
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Languages.xml"),
                            m_dir.filePath("Languages.xml")));
        // The order here gives the numbers for select(): 0 D878UV, 1 RT-4D, 2 BlueDV, 3 Other
        // BlueDV, 4 Small. Moving a profile changes the radio that tests select.
        writeFile(m_dir.filePath("Config.xml"),
                  "<Config><Global><SelDevice>10</SelDevice></Global><Device>" +
                      profile(10, "D878UV", "No.|Radio ID|Callsign|Name", 10000) +
                      profile(60, "RT-4D", "Radio ID|Callsign|Name|City") +
                      profile(30, "BlueDV", "RADIO_ID|CALLSIGN|FIRST_NAME|LAST_NAME") +
                      profile(40, "Other BlueDV", "RADIO_ID|CALLSIGN|FIRST_NAME|LAST_NAME") +
                      profile(20, "Small", "No.|Radio ID|Callsign|Name", 100) + "</Device></Config>");
        dm = std::make_unique<DataModule>(DataFolder(m_dir.path()), ui);
        select(0);
        commands = std::make_unique<CsvFileCommands>(*dm, ui, progress);
        // A fixed date keeps the proposed file names the same on any day: 20260307_DAReri and
        // D878UV-2026-03-07.csv.
        commands->today = [] {
            return QDate(2026, 3, 7);
        };
    }

    // Takes the position in Config.xml, not the Tag: select(4) loads the profile with Tag 20. The
    // profile must have a Tag, because it is read without a check.
    void select(int index)
    {
        const RadioProfileNode node = dm->config.profiles().at(index);
        dm->profile.load(node, *node.tag);
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Gives IDs from 2300000 upwards with group 230 and names from "Name 0". The numbering starts
    // anew on each call, so it is meant for a list that does not hold these IDs yet; refused
    // contacts go unnoticed.
    void addContacts(int count)
    {
        dm->contacts.suspendListeners();
        for (int i = 0; i < count; ++i) {
            Contact c;
            c.id = 2300000 + i;
            c.group = GroupRule::fromId(*c.id);
            c.firstName = QStringLiteral("Name %1").arg(i);
            (void)dm->contacts.appendRecord(c);
        }
        dm->contacts.resumeListeners();
    }

    // The interaction and the progress are declared before the module and the commands that are
    // given references to them, so they are destroyed after both.
    ScriptedInteraction ui;
    RecordingProgress progress;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<CsvFileCommands> commands;

private:
    QTemporaryDir m_dir;
};
} // namespace

// Two ways of opening are used: openCsv goes through the replace question and the file dialog,
// while startupOpen takes a path and leaves both out, which suits tests about the reading itself.
class TestCsvCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerValues_data();
    void headerValues();
    void utf8CheckOfTheBeginning_data();
    void utf8CheckOfTheBeginning();
    void openAsksOnlyBeforeReplacingAList();
    void openRecognisesTheFamily_data();
    void openRecognisesTheFamily();
    void readFailureKeepsRowsAndSays();
    void readFailureSaysWhere_data();
    void readFailureSaysWhere();
    void readFailureInCzech();
    void inputThatIsNoFileIsNamed_data();
    void inputThatIsNoFileIsNamed();
    void systemErrorsGiveProblems_data();
    void systemErrorsGiveProblems();
    void unreadableInputSaysAccessDenied();
    void longFirstLineIsReadOnlyToTheBound();
    void startupOpenAsksNothingFirst();
    void saveChecksAndProposes();
    void saveOverwriteQuestion();
    void saveSaysWhatWasDone_data();
    void saveSaysWhatWasDone();
    void convertsBetweenFamilies();
    void saveWritesDevicesAndPipesInPlace_data();
    void saveWritesDevicesAndPipesInPlace();
    void saveRefusesWhatCannotBeWritten_data();
    void saveRefusesWhatCannotBeWritten();
    void fullDiskIsNamed();
    void contactWithoutIdIsLeftOutAndCounted();
    void listWithoutAnyIdIsNotWritten_data();
    void listWithoutAnyIdIsNotWritten();
    void closeKeepsAListNotSaved_data();
    void closeKeepsAListNotSaved();
};

void TestCsvCommands::headerValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    // Only the first four values count; City is dropped. One pair of quotes is taken off and the
    // case folded, so that files written in different styles compare equal.
    QTest::newRow("AT quoted") << "\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\""
                               << QStringList{"no.", "radio id", "callsign", "name"};
    QTest::newRow("plain upper case") << "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY"
                                      << QStringList{"radio_id", "callsign", "first_name", "last_name"};
    // Ú keeps its case while DAJ becomes daj: the folding covers the ASCII letters and nothing
    // else.
    QTest::newRow("only A-Z folded") << "ÚDAJ,Radio ID,x,y" << QStringList{"Údaj", "radio id", "x", "y"};
    // At most one quote goes from either end of a piece, whether or not it has a partner: two on
    // each side leave one on each side, and b" becomes b.
    QTest::newRow("one quote each side only") << "\"\"a\"\",b\",\"c,d" << QStringList{"\"a\"", "b", "c", "d"};
    // A short line gives a short list. It is not padded to four values.
    QTest::newRow("too few pieces") << "a,b" << QStringList{"a", "b"};
}

void TestCsvCommands::headerValues()
{
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QCOMPARE(CsvHeaderProbe::values(line), values);
}

void TestCsvCommands::utf8CheckOfTheBeginning_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    const QByteArray ascii = blueDvHeader + "2300001,OK1AB,Jan,Novak,Praha,,Czech Republic\r\n";
    QTest::newRow("ASCII") << ascii << true;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + blueDvHeader + "2300001,OK1AB,Jiří\r\n"
                                    << true;
    QTest::newRow("code page byte after the header") << blueDvHeader + "2300001,OK1AB,Ji\xF8\xED\r\n"
                                                     << false;
    // The header is 59 bytes long, so the bad byte stands at offset 5059, past the 4096 bytes that
    // are checked. The file is accepted here, and the fault is left for the reader to find.
    QByteArray far = blueDvHeader + QByteArray(5000, 'x') + "\xF8";
    QTest::newRow("code page byte beyond 4096 bytes") << far << true;
    QByteArray split = blueDvHeader;
    // Filled up to 4095 bytes, so the first byte of the two-byte character is the last of the
    // block and the second falls outside. A character cut off by the block's end must not count as
    // bad UTF-8.
    split += QByteArray(4095 - split.size(), 'x') + "\xC5\x99" + "rest";
    QTest::newRow("character across the block edge") << split << true;
    // The bad byte is beyond 4096 here too, yet the file is refused, because it belongs to the
    // first line, and that line is checked to its end.
    QTest::newRow("header longer than the block")
        << QByteArray("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME") + QByteArray(5000, ',') + "\xF8\r\n"
        << false;
}

void TestCsvCommands::utf8CheckOfTheBeginning()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    Fixture f;
    writeFile(f.path("file.csv"), bytes);
    QCOMPARE(CsvHeaderProbe::readHeaderLine(f.path("file.csv")).has_value(), accepted);
    // A file that cannot be opened gives the same empty result as one in another encoding, so a
    // caller who must tell them apart needs another check.
    QVERIFY(!CsvHeaderProbe::readHeaderLine(f.path("missing.csv")).has_value());
}

void TestCsvCommands::openAsksOnlyBeforeReplacingAList()
{
    Fixture f;
    // Empty list: straight to the dialog, which the user cancels.
    f.commands->openCsv();
    // One entry, the dialog itself: with an empty list there is nothing to ask about first.
    QCOMPARE(f.ui.shown.size(), 1);
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::OpenFile);
    QCOMPARE(f.ui.shown.first().text, QString::fromUtf8("DAReri *.csv|*.csv|Všechno *.*|*.*"));

    f.addContacts(3);
    f.ui.shown.clear();
    f.ui.unanswered.clear();
    // No to the question ends the command, so the question is the only text and no dialog follows.
    f.ui.yesAnswers.enqueue(false);
    f.commands->openCsv();
    QCOMPARE(f.ui.texts(), QStringList{"The table is not empty. Delete all existing items?"});

    // Yes, then a cancelled dialog: the list stays.
    f.ui.yesAnswers.enqueue(true);
    f.commands->openCsv();
    // Yes alone deletes nothing. The old list goes only once a file has been chosen, so cancelling
    // the dialog still keeps it.
    QCOMPARE(f.dm->contacts.count(), 3);
}

// The columns leave out what is common to the rows: answers follow the first Yes, and texts follow
// the replace question and the dialog. A count of 2 with "Old 1" means that the earlier list was
// kept.
void TestCsvCommands::openRecognisesTheFamily_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<QString>("firstName");

    const QString unsupportedText =
        "The file being opened is not a supported csv type for the device D878UV. Known headers: "
        "AT No.,Radio ID,Callsign,Name,…; BlueDV RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,…; "
        "RT4D Radio ID,Callsign,Name,City,…; Baofeng Radio ID,CallSign,Name,NickName,…";
    const QByteArray atLine =
        "\"1\",\"2300001\",\"OK1AB\",\"Jan Novák\",\"Praha\",\"\",\"Czech Republic\",\"\","
        "\"Private Call\",\"None\"\r\n";
    // The selected radio's header in mixed case and with quotes around one name only. It has to
    // match without a question.
    QTest::newRow("selected family, other case and quotes")
        << QByteArray("NO.,radio ID,\"CALLSIGN\",NAME,City\r\n") + atLine.mid(0) << QList<bool>{}
        << QStringList{} << 1 << "Jan Novák";
    const QString question =
        "Selected device: D878UV, the selected csv file is intended for the device BlueDV, "
        "open anyway?";
    QTest::newRow("another profile, Yes") << blueDvHeader + "2300001,OK1AB,Jan,Novák,Praha,,CZ\r\n"
                                          << QList<bool>{true} << QStringList{question} << 1 << "Jan";
    // Cancel comes before anything is deleted, so both old contacts stay.
    QTest::newRow("another profile, Cancel") << blueDvHeader + "2300001,OK1AB,Jan,Novák,Praha,,CZ\r\n"
                                             << QList<bool>{false} << QStringList{question} << 2 << "Old 1";
    QTest::newRow("unknown header") << QByteArray("ID;Call;Name;Town\r\n") << QList<bool>{}
                                    << QStringList{unsupportedText} << 2 << "Old 1";
    // Semicolons serve as separator for the header and for the lines below it: the contact is read
    // with its values in the right places, not merely recognised.
    QTest::newRow("header of semicolons")
        << QByteArray("No.;Radio ID;Callsign;Name;City\r\n1;2300001;OK1AB;"
                      "Jan Novák;Praha;;Czech Republic;;Private Call;None\r\n")
        << QList<bool>{} << QStringList{} << 1 << "Jan Novák";

    // Ji\xF8\xED is "Jiří" in windows-1250.
    const QByteArray notUtf8 = blueDvHeader + "2300001,A,Ji\xF8\xED,B,,,\r\n";
    // FILE stands for the path, which is known only once the test has its temporary folder; the
    // test puts it in before comparing.
    const auto asked = [](int line, const char *encoding) -> QString {
        return "The file is not in UTF-8 text encoding: FILE. The first line that is not UTF-8: " +
               QString::number(line) + ". Read the whole file as " + encoding + '?';
    };
    const auto as1250 = [&asked](int line) -> QString {
        return asked(line, "windows-1250 (Central European)");
    };
    const auto asLatin1 = [&asked](int line) -> QString {
        return asked(line, "ISO-8859-1 (Western European)");
    };
    // Two encodings are offered, one after the other. With No to both the opening ends before the
    // header is looked at, so the question about the other radio does not appear and the old list
    // stays.
    QTest::newRow("not UTF-8, no encoding")
        << notUtf8 << QList<bool>{false, false}
        << QStringList{as1250(2), asLatin1(2), "The selected file does not have UTF-8 text encoding."} << 2
        << "Old 1";
    // The BlueDV header is another profile's: asked about after the encoding.
    QTest::newRow("not UTF-8, windows-1250")
        << notUtf8 << QList<bool>{true, true} << QStringList{as1250(2), question} << 1
        << QString::fromUtf8("Jiří");
    // The same two bytes read as ISO-8859-1: F8 is ø and ED is í. The wrong choice gives a
    // readable but different name, which is why the encoding is asked for and not guessed.
    QTest::newRow("not UTF-8, ISO-8859-1")
        << notUtf8 << QList<bool>{false, true, true} << QStringList{as1250(2), asLatin1(2), question} << 1
        << QString::fromUtf8("Jiøí");
    // As Excel saves a sheet on Czech Windows: semicolons, CRLF, windows-1250 and no byte-order mark.
    const QByteArray excel = TestFiles::read(VELMORA_TEST_FIXTURES "/csv/at-excel-cz-1250-to-at/input");
    // The header is the selected radio's own, so the encoding is the only question.
    QTest::newRow("Excel windows-1250, Yes")
        << excel << QList<bool>{true} << QStringList{as1250(2)} << 2 << QString::fromUtf8("Jiří Dvořák");
    // Past the bytes the header check reads: found by the reader, then the whole file is read again.
    const QByteArray below = blueDvHeader + "2300002,B,Jan,,,,," + QByteArray(5000, 'x') + "\r\n" +
                             "2300001,A,Ji\xF8\xED,B,,,\r\n";
    QTest::newRow("not UTF-8 below the header, windows-1250")
        << below << QList<bool>{true, true} << QStringList{question, as1250(3)} << 2
        << QString::fromUtf8("Jiří");
    QTest::newRow("not UTF-8 below the header, no encoding")
        << below << QList<bool>{true, false, false}
        << QStringList{question, as1250(3), asLatin1(3),
                       "An error occurred while reading. Not all items were loaded. Line 3: invalid UTF-8"}
        << 1 << "Jan";
}

void TestCsvCommands::openRecognisesTheFamily()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, texts);
    QFETCH(int, contacts);
    QFETCH(QString, firstName);
    Fixture f;
    // The list to be replaced: IDs 100 and 101, named "Old 1" and "Old 2". These IDs occur in none
    // of the files, so a leftover would change the count.
    for (int i = 0; i < 2; ++i) {
        Contact c;
        c.id = 100 + i;
        c.firstName = QStringLiteral("Old %1").arg(i + 1);
        QVERIFY(f.dm->contacts.appendRecord(c));
    }
    writeFile(f.path("file.csv"), file);
    // The first Yes is for the replace question; the answers of the row come after it, in the
    // order in which the questions appear.
    f.ui.yesAnswers.enqueue(true);
    for (bool answer : answers)
        f.ui.yesAnswers.enqueue(answer);
    f.ui.fileAnswers.enqueue(f.path("file.csv"));
    f.commands->openCsv();

    QStringList expected{"The table is not empty. Delete all existing items?",
                         "DAReri *.csv|*.csv|Všechno *.*|*.*"};
    for (QString &text : texts)
        text.replace("FILE", QDir::toNativeSeparators(f.path("file.csv")));
    QCOMPARE(f.ui.texts(), expected + texts);
    // Guards against a question the row does not expect, which would have found no answer in the
    // queue.
    QCOMPARE(f.ui.unanswered, QStringList());
    QCOMPARE(f.dm->contacts.count(), contacts);
    QCOMPARE(f.dm->contacts.record(0).firstName, firstName);
    QCOMPARE(f.dm->profile.tag, 10); // opening never changes the selected radio
}

void TestCsvCommands::readFailureKeepsRowsAndSays()
{
    Fixture f;
    writeFile(f.path("dup.csv"), blueDvHeader +
                                     "2300001,A,Jan,,,,\r\n2300002,B,Eva,,,,\r\n2300001,C,X,,,,\r\n"
                                     "2300003,D,Y,,,,\r\n");
    // The radio this header belongs to, so that no question comes before the failure.
    f.select(2);
    f.commands->startupOpen(f.path("dup.csv"));
    QCOMPARE(f.ui.messages(),
             QStringList{"An error occurred while reading. Not all items were loaded. Line 4: "
                         "this TG/DMR ID is already in the list: 2300001"});
    QCOMPARE(f.dm->contacts.count(), 2);
}

void TestCsvCommands::readFailureSaysWhere_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("kept");

    QByteArray many = blueDvHeader;
    for (int i = 0; i < 301; ++i)
        many += QByteArray::number(2300000 + i) + ",OK1AB,Jan,,,,\r\n";
    QTest::newRow("invalid UTF-8") << many + "2310000,OK1AB,Ji\xF8\xED,,,,\r\n"
                                   << "Line 303: invalid UTF-8" << 301;
    // An empty line inside the file is a failure and is not skipped, so the contact after it is
    // not read.
    QTest::newRow("empty line") << blueDvHeader + "2300001,A,,,,,\r\n\r\n2300002,B,,,,,\r\n"
                                << "Line 3: empty line" << 1;
    // Three values where the header names seven. As it is the first contact, the list ends up
    // empty.
    QTest::newRow("too few values") << blueDvHeader + "2300001,A,Jan\r\n"
                                    << "Line 2: too few values" << 0;
    QTest::newRow("ID not a number") << blueDvHeader + "2300001,A,,,,,\r\nOK1AB,A,,,,,\r\n"
                                     << "Line 3: the TG/DMR ID is not a number" << 1;
}

void TestCsvCommands::readFailureSaysWhere()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, where);
    QFETCH(int, kept);
    Fixture f;
    f.select(2); // BlueDV
    writeFile(f.path("list.csv"), file);
    f.commands->startupOpen(f.path("list.csv"));
    QCOMPARE(f.ui.messages(),
             QStringList{"An error occurred while reading. Not all items were loaded. " + where});
    QCOMPARE(f.dm->contacts.count(), kept);
}

void TestCsvCommands::readFailureInCzech()
{
    Fixture f;
    f.select(1); // RT-4D, whose reader takes one contact without an ID
    // Number 1 is the Czech language. The texts are loaded first and their variables put in
    // afterwards, both before the command that shows them.
    f.dm->texts.load(1, f.ui);
    f.dm->texts.applyTextVariables();
    writeFile(f.path("rt.csv"),
              "Radio ID,Callsign,Name,City,State,Country,Remarks\r\n,A,,,,,\r\n,B,,,,,\r\n");
    f.commands->startupOpen(f.path("rt.csv"));
    QCOMPARE(f.ui.messages(),
             QStringList{QString::fromUtf8("Při čtení došlo k chybě. Nebyly načteny všechny "
                                           "položky. Řádek 3: druhý kontakt bez TG/DMR ID")});
}

void TestCsvCommands::inputThatIsNoFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Nothing is created for this kind, so the path simply does not exist.
    QTest::newRow("missing") << "missing"
                             << "The file does not exist.";
    QTest::newRow("folder") << "folder"
                            << "It is a folder, not a file.";
    QTest::newRow("pipe") << "pipe"
                          << "It is not a regular file but a pipe or a device.";
}

void TestCsvCommands::inputThatIsNoFileIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    f.addContacts(2);
    const QString path = f.path("input.csv");
    // The folder or the pipe is made at the same path. Opening a pipe that has no writer would
    // normally wait for one, so it has to be told by its kind before it is opened.
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"pipe")
        QVERIFY(FileNodes::makeFifo(path));

    f.commands->startupOpen(path);
    QCOMPARE(f.ui.messages(), QStringList{"The file cannot be read: " + path + ". " + reason});
    // The list loaded earlier stays: it must not be cleared before the input is known to be
    // readable.
    QCOMPARE(f.dm->contacts.count(), 2);
    // The reader itself refuses the same, for callers that name the family.
    f.ui.shown.clear();
    QVERIFY(!f.commands->readFile(CsvFamily::BlueDV, path));
    QCOMPARE(f.ui.messages(), QStringList{"The file cannot be read: " + path + ". " + reason});
    QCOMPARE(f.dm->contacts.count(), 2);
}

void TestCsvCommands::systemErrorsGiveProblems_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<FileProblem>("problem");
    QTest::addColumn<QString>("reason");
    // EACCES and EPERM share one reason, as do ENOSPC and EDQUOT: a used-up quota is reported as a
    // full disk.
    QTest::newRow("permission denied") << EACCES << FileProblem::AccessDenied << "Access was denied.";
    QTest::newRow("not permitted") << EPERM << FileProblem::AccessDenied << "Access was denied.";
    QTest::newRow("no space") << ENOSPC << FileProblem::DiskFull << "The disk is full.";
    QTest::newRow("quota") << EDQUOT << FileProblem::DiskFull << "The disk is full.";
    QTest::newRow("read-only file system")
        << EROFS << FileProblem::ReadOnlyFileSystem << "The file system is read-only.";
    QTest::newRow("no such file") << ENOENT << FileProblem::Missing << "The file does not exist.";
    QTest::newRow("a folder") << EISDIR << FileProblem::Folder << "It is a folder, not a file.";
    // No text of our own: the system's is shown.
    QTest::newRow("file too large") << EFBIG << FileProblem::Other << qt_error_string(EFBIG);
}

void TestCsvCommands::systemErrorsGiveProblems()
{
    QFETCH(int, error);
    QFETCH(FileProblem, problem);
    QFETCH(QString, reason);
    QCOMPARE(FileProblems::fromErrno(error), problem);
    Fixture f;
    // The system's text is passed along in each row, but it shows up only for Other; for the rest
    // our own reason takes its place. The false selects the wording for reading.
    QCOMPARE(f.commands->fileFailureText(false, "/x/list.csv", {problem, qt_error_string(error)}),
             "The file cannot be read: /x/list.csv. " + reason);
}

void TestCsvCommands::unreadableInputSaysAccessDenied()
{
    if (geteuid() == 0)
        QSKIP("the superuser reads any file; systemErrorsGiveProblems covers the reason");
    Fixture f;
    writeFile(f.path("locked.csv"), blueDvHeader);
    // An empty set takes away the owner's right to read as well, so even the user running the test
    // is refused.
    QVERIFY(QFile::setPermissions(f.path("locked.csv"), {}));
    f.commands->startupOpen(f.path("locked.csv"));
    QCOMPARE(f.ui.messages(),
             QStringList{"The file cannot be read: " + f.path("locked.csv") + ". Access was denied."});
}

void TestCsvCommands::longFirstLineIsReadOnlyToTheBound()
{
    // A file of one line without a line end, a few MB long: no header of a radio.
    const QByteArray line = QByteArray("RADIO_ID,") + QByteArray(4 * 1024 * 1024, 'x');
    CountingBuffer device;
    device.setData(line);
    QVERIFY(device.open(QIODevice::ReadOnly));
    // A first line longer than the bound is cut, not refused: the result has a value, but it holds
    // no more than MaxHeaderBytes.
    const std::optional<QString> header = CsvHeaderProbe::readHeaderLine(device);
    QVERIFY(header.has_value());
    QVERIFY(header->size() <= CsvHeaderProbe::MaxHeaderBytes);
    // Counts the bytes taken from the device, because a short result alone would not show that the
    // whole 4 MB had been read to get it.
    QVERIFY2(device.bytesRead <= CsvHeaderProbe::MaxHeaderBytes,
             qPrintable(QString::number(device.bytesRead)));

    Fixture f;
    writeFile(f.path("line.csv"), line);
    f.commands->startupOpen(f.path("line.csv"));
    // value(0) gives an empty string when nothing was shown, so the test then fails instead of
    // reading outside the list. Only the beginning is compared; the known headers follow it.
    QVERIFY(f.ui.messages().value(0).startsWith(
        "The file being opened is not a supported csv type for the device D878UV. Known headers: "));
}

// The two contacts already there are replaced without a question or a dialog, and the header fits
// the selected radio, so nothing at all is shown.
void TestCsvCommands::startupOpenAsksNothingFirst()
{
    Fixture f;
    f.addContacts(2);
    f.select(1); // RT-4D
    writeFile(f.path("rt.csv"),
              "Radio ID,Callsign,Name,City,State,Country,Remarks\r\n2300001,OK1AB,Jan,Brno,,CZ,\r\n");
    f.commands->startupOpen(f.path("rt.csv"));
    QCOMPARE(f.ui.texts(), QStringList());
    QCOMPARE(f.dm->contacts.count(), 1);
    QCOMPARE(f.dm->contacts.record(0).city, QStringLiteral("Brno"));
}

void TestCsvCommands::saveChecksAndProposes()
{
    Fixture f;
    f.commands->saveCsv();
    // The message is the only entry: with nothing to save, no dialog opens.
    QCOMPARE(f.ui.texts(), QStringList{"The database is empty."});

    f.select(4); // MaxRec 100
    // 103 contacts against a limit of 100 give the 3 named in the message. The save stops there,
    // before the dialog.
    f.addContacts(103);
    f.ui.shown.clear();
    f.commands->saveCsv();
    QCOMPARE(f.ui.texts(),
             QStringList{"The number of entries in the database is greater than the limit of 100 for "
                         "device: Small. You must delete 3 entries."});

    // Leaves exactly 100 contacts. The limit itself is still allowed.
    f.dm->contacts.removeIds({2300000, 2300001, 2300002});
    f.ui.shown.clear();
    // Chosen without an extension; the file read back below is saved.csv, so the extension was
    // added.
    f.ui.fileAnswers.enqueue(f.path("saved"));
    f.commands->saveCsv();
    QCOMPARE(f.ui.shown.size(), 1);
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::SaveFile);
    QCOMPARE(f.ui.shown.first().detail, QStringLiteral("20260307_DAReri"));
    const QByteArray written = TestFiles::read(f.path("saved.csv"));
    QVERIFY(written.startsWith("\xEF\xBB\xBF\"No.\",\"Radio ID\""));
    // One line end for the header and one for each of the 100 contacts.
    QCOMPARE(written.count("\r\n"), 101);
}

void TestCsvCommands::saveOverwriteQuestion()
{
    Fixture f;
    f.addContacts(2);
    writeFile(f.path("old.csv"), "keep me");
    f.ui.fileAnswers.enqueue(f.path("old.csv"));
    f.ui.yesAnswers.enqueue(false);
    f.commands->saveCsv();
    // The dialog's own text is in the list as well, so the question is looked for at the end.
    QCOMPARE(f.ui.texts().last(), QStringLiteral("The file already exists. Do you want to overwrite it?"));
    QCOMPARE(TestFiles::read(f.path("old.csv")), QByteArray("keep me"));

    f.ui.fileAnswers.enqueue(f.path("old.csv"));
    f.ui.yesAnswers.enqueue(true);
    f.commands->saveCsv();
    QVERIFY(TestFiles::read(f.path("old.csv")).startsWith("\xEF\xBB\xBF"));
}

// The number's separator follows the language along with the words: 1,234 in English, 1 234 in
// Czech.
void TestCsvCommands::saveSaysWhatWasDone_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("done");
    QTest::newRow("English") << 0 << " 1,234 contacts saved to ";
    QTest::newRow("Czech") << 1 << " 1 234 kontaktů uloženo do ";
}

void TestCsvCommands::saveSaysWhatWasDone()
{
    QFETCH(int, language);
    QFETCH(QString, done);
    Fixture f;
    f.dm->texts.load(language, f.ui);
    f.dm->texts.applyTextVariables();
    f.addContacts(1234);
    f.ui.fileAnswers.enqueue(f.path("saved.csv"));
    QVERIFY(f.commands->saveCsv());
    QCOMPARE(f.progress.calls.last(), "done " + done + "saved.csv");

    // A save that writes nothing claims nothing: the AT format has no place for a contact without an ID.
    f.dm->contacts.clear();
    QVERIFY(f.dm->contacts.appendRecord(Contact{}));
    // Drops the report of the first save, so that any "done" found below must come from the
    // second.
    f.progress.calls.clear();
    f.ui.fileAnswers.enqueue(f.path("none.csv"));
    QVERIFY(!f.commands->saveCsv());
    QVERIFY(!QFile::exists(f.path("none.csv")));
    QCOMPARE(f.progress.calls.filter(QRegularExpression("^done")), QStringList());
}

void TestCsvCommands::convertsBetweenFamilies()
{
    Fixture f;
    writeFile(f.path("in.csv"), blueDvHeader + "2300001,OK1AB,Jan,Novák,Praha,,Czech Republic\r\n");
    // The list is empty, so this one Yes goes to the question about the other radio and not to a
    // replace question.
    f.ui.yesAnswers.enqueue(true);
    f.ui.fileAnswers.enqueue(f.path("in.csv"));
    f.commands->openCsv(); // BlueDV file while an AT radio is selected
    QCOMPARE(f.dm->contacts.count(), 1);
    f.ui.fileAnswers.enqueue(f.path("out.csv"));
    f.commands->saveCsv();
    const QByteArray written = TestFiles::read(f.path("out.csv"));
    QVERIFY(written.startsWith(QByteArray("\xEF\xBB\xBF" + atHeader)));
    // The AT format has a running number in front and one name column: first and last name are
    // joined with a space, and "Novák" is written as "Novak".
    QVERIFY(written.contains("\"1\",\"2300001\",\"OK1AB\",\"Jan Novak\",\"Praha\""));
}

void TestCsvCommands::saveWritesDevicesAndPipesInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("character device") << "device";
}

void TestCsvCommands::saveWritesDevicesAndPipesInPlace()
{
    QFETCH(QString, kind);
    Fixture f;
    f.addContacts(3);
    // A name without an extension: the one chosen is written, not a new file beside it.
    const QString path = f.path("out");
    std::unique_ptr<FifoReader> reader;
    if (kind == u"pipe") {
        QVERIFY(FileNodes::makeFifo(path));
        // The reading end is opened before the save, because opening a pipe for writing normally
        // waits until somebody reads from it.
        reader = std::make_unique<FifoReader>(path);
        QVERIFY(reader->isOpen());
    } else if (!FileNodes::makeNullDevice(path)) {
        QSKIP("making a device node needs the superuser");
    }

    f.ui.fileAnswers.enqueue(path);
    f.ui.yesAnswers.enqueue(true); // it exists: overwrite
    f.commands->saveCsv();
    QCOMPARE(f.ui.messages(), QStringList());
    // Still the node it was, not a regular file renamed over it.
    if (kind == u"pipe") {
        QVERIFY(FileNodes::isFifo(path));
        const QByteArray written = reader->readAvailable();
        QVERIFY(written.startsWith(QByteArray("\xEF\xBB\xBF" + atHeader)));
        // Three contacts and the header.
        QCOMPARE(written.count("\r\n"), 4);
    } else {
        QVERIFY(FileNodes::isCharacterDevice(path));
    }
    // For an ordinary new name ".csv" is added, as saveChecksAndProposes shows. An existing pipe
    // or device is taken as named.
    QVERIFY(!QFile::exists(path + ".csv"));
}

void TestCsvCommands::saveRefusesWhatCannotBeWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write-protected file") << "old.csv"
                                          << "protected"
                                          << "The file is write-protected.";
    QTest::newRow("folder") << "folder.csv"
                            << "folder"
                            << "It is a folder, not a file.";
    // The kind is empty, so nothing is prepared and the folder in the path does not exist.
    QTest::newRow("missing folder") << "missing/list.csv"
                                    << ""
                                    << "Its folder does not exist.";
}

void TestCsvCommands::saveRefusesWhatCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    f.addContacts(2);
    const QString path = f.path(qPrintable(name));
    if (kind == u"protected") {
        writeFile(path, "keep me");
        // Takes the right to write from the file but not from its folder. A new file could still
        // be renamed over it, which needs only the folder's permission, so the file's own mode has
        // to be looked at.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    }

    f.ui.fileAnswers.enqueue(path);
    f.commands->saveCsv();
    // Refused before the overwrite question, the superuser too.
    QCOMPARE(f.ui.texts().mid(1), QStringList{"The file cannot be written: " + path + ". " + reason});
    // A refusal must leave the old content untouched, not just show the message.
    if (kind == u"protected")
        QCOMPARE(TestFiles::read(path), QByteArray("keep me"));
    // The writer refuses the same on its own.
    f.ui.shown.clear();
    QVERIFY(!f.commands->writeFile(CsvFamily::AT, path));
    QCOMPARE(f.ui.messages(), QStringList{"The file cannot be written: " + path + ". " + reason});
    if (kind == u"protected")
        QCOMPARE(TestFiles::read(path), QByteArray("keep me"));
}

void TestCsvCommands::fullDiskIsNamed()
{
    Fixture f;
    f.addContacts(3);
    const QString path = f.path("full");
    // Here the failure comes while writing, not beforehand: the node can be opened but has no
    // room. The reason must still get through to the message.
    if (!FileNodes::makeFullDevice(path))
        QSKIP("making a device node needs the superuser");
    QVERIFY(!f.commands->writeFile(CsvFamily::AT, path));
    QCOMPARE(f.ui.messages(), QStringList{"The file cannot be written: " + path + ". The disk is full."});
    QVERIFY(FileNodes::isCharacterDevice(path));
}

void TestCsvCommands::contactWithoutIdIsLeftOutAndCounted()
{
    Fixture f;
    f.select(1); // RT-4D: its files may hold a contact without an ID
    // Two contacts, the first with an empty ID column. It goes into row 0, as the missing ID sorts
    // first.
    writeFile(f.path("rt.csv"), "Radio ID,Callsign,Name,City,State,Country,Remarks\r\n"
                                ",RELAY,Relay,Brno,,,\r\n2300001,OK1AB,Jan,Praha,,CZ,\r\n");
    f.commands->startupOpen(f.path("rt.csv"));
    QCOMPARE(f.dm->contacts.count(), 2);

    f.select(0); // an AT radio, whose format requires an ID
    f.ui.fileAnswers.enqueue(f.path("at.csv"));
    f.commands->saveCsv();
    // A contact left out does not stop the save: the other one is written, and the message gives
    // the number missing from the file.
    QCOMPARE(f.ui.messages(), QStringList{"Contacts left out because this format requires a TG/DMR ID, which "
                                          "they do not have: 1"});

    // What was written opens again.
    f.ui.shown.clear();
    f.commands->startupOpen(f.path("at.csv"));
    QCOMPARE(f.ui.messages(), QStringList());
    QCOMPARE(f.dm->contacts.count(), 1);
    // Read back without a message, so leaving out the first contact did not damage the file.
    QCOMPARE(f.dm->contacts.record(0).id, 2300001);
}

void TestCsvCommands::listWithoutAnyIdIsNotWritten_data()
{
    QTest::addColumn<bool>("toDevice");
    QTest::newRow("file") << false;
    QTest::newRow("open device") << true;
}

void TestCsvCommands::listWithoutAnyIdIsNotWritten()
{
    QFETCH(bool, toDevice);
    Fixture f;
    f.select(1); // RT-4D: a contact without an ID is a valid list
    writeFile(f.path("rt.csv"),
              "Radio ID,Callsign,Name,City,State,Country,Remarks\r\n,RELAY,Relay,Brno,,,\r\n");
    f.commands->startupOpen(f.path("rt.csv"));
    QCOMPARE(f.dm->contacts.count(), 1);

    // Every contact would be left out of the AT format: a file of its header alone is refused by every
    // reader, so nothing is written and the earlier file stays.
    writeFile(f.path("at.csv"), "keep me");
    QBuffer device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    // Both ways give the number of contacts written, or no value when nothing was. A caller can
    // tell failure from success without looking at the messages.
    const std::optional<int> written = toDevice
                                           ? f.commands->writeTo(CsvFamily::AT, device, "standard output")
                                           : f.commands->writeFile(CsvFamily::AT, f.path("at.csv"));
    QVERIFY(!written);
    QCOMPARE(f.ui.messages(), QStringList{"Nothing was written: this format requires a TG/DMR ID, and no "
                                          "contact of the list has one. Contacts without an ID: 1"});
    // Not even the byte-order mark or the header may reach an open device, since what has gone out
    // cannot be taken back.
    QCOMPARE(device.data(), QByteArray());
    QCOMPARE(TestFiles::read(f.path("at.csv")), QByteArray("keep me"));
    // The format that takes it writes it.
    QCOMPARE(f.commands->writeFile(CsvFamily::RT4D, f.path("rt2.csv")), 1);
}

void TestCsvCommands::closeKeepsAListNotSaved_data()
{
    QTest::addColumn<QString>("before"); // how the list came about: opened or typed in, then changed or saved
    QTest::addColumn<int>("choice");     // the answer to the question; -1: no question expected
    QTest::addColumn<QString>("saveAs"); // the save dialog's answer; empty: no dialog expected, or cancelled
    QTest::addColumn<bool>("closes");
    using Choice = Interaction::SaveChoice;
    QTest::newRow("empty list") << "" << -1 << "" << true;
    QTest::newRow("just opened") << "open" << -1 << "" << true;
    QTest::newRow("changed, then saved") << "open,change,save" << -1 << "" << true;
    QTest::newRow("changed, cancel") << "open,change" << int(Choice::Cancel) << "" << false;
    QTest::newRow("changed, discard") << "open,change" << int(Choice::Discard) << "" << true;
    // Save is File -> Save: into the list's own file without a dialog.
    QTest::newRow("changed, save into its file") << "open,change" << int(Choice::Save) << "" << true;
    // A list that was typed in has no file of its own, so Save has to ask for a name.
    QTest::newRow("typed in, save as") << "type" << int(Choice::Save) << "saved.csv" << true;
    QTest::newRow("typed in, save dialog cancelled") << "type" << int(Choice::Save) << "" << false;
    // The folder in this name does not exist, so the save fails. The window must then stay open,
    // or the list would be lost.
    QTest::newRow("typed in, save fails") << "type" << int(Choice::Save) << "missing/list.csv" << false;
    QTest::newRow("other radio's file, save as") << "open,other" << int(Choice::Save) << "saved.csv" << true;
    // One contact was read before the failure. The list no longer matches its file, so it counts
    // as not saved although nobody changed it.
    QTest::newRow("open failed halfway") << "broken" << int(Choice::Cancel) << "" << false;
}

void TestCsvCommands::closeKeepsAListNotSaved()
{
    QFETCH(QString, before);
    QFETCH(int, choice);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    Fixture f;
    const QByteArray opened = atHeader + "\"1\",\"2300001\",\"OK1AB\",\"Jan\",\"\",\"\",\"\",\"\",\"Private "
                                         "Call\",\"None\"\r\n";
    writeFile(f.path("list.csv"), opened);
    // The valid file with one more line that has too few values, so the opening stops after the
    // first contact.
    writeFile(f.path("broken.csv"), opened + "\"2\",\"x\"\r\n");
    // The steps run from left to right. "other" changes the file remembered by an opening, so it
    // has to come after "open".
    for (const QString &step : before.split(u',', Qt::SkipEmptyParts)) {
        if (step == u"open") {
            f.commands->startupOpen(f.path("list.csv"));
        } else if (step == u"broken") {
            f.commands->startupOpen(f.path("broken.csv"));
        } else if (step == u"type") {
            f.addContacts(1);
            // Contacts put straight into the table stand for typing here, so the list is marked as
            // not saved by hand.
            f.dm->markContactsUnsaved();
        } else if (step == u"other") {
            // The same list, as if read from a file of a radio other than the selected one.
            f.commands->sourceFile->family = CsvFamily::RT4D;
            f.dm->markContactsUnsaved();
        } else if (step == u"change") {
            // No mark is set here: the write to the table is itself enough to make the list count
            // as changed, as the question in the rows with "change" shows.
            QCOMPARE(f.dm->contacts.setFieldForIds({2300001}, ContactField::City, QStringLiteral("Brno")), 1);
        } else if (step == u"save") {
            QVERIFY(f.commands->save());
        }
    }
    const int count = f.dm->contacts.count();
    // Whatever the steps showed, such as the failure of the broken file, is dropped. From here
    // only the closing is recorded.
    f.ui.shown.clear();
    if (choice >= 0)
        f.ui.saveChoices.enqueue(Interaction::SaveChoice(choice));
    // Queued for every row; an empty name stands for a cancelled dialog. In rows without a dialog
    // it is left unused.
    f.ui.fileAnswers.enqueue(saveAs.isEmpty() ? QString() : f.path(qPrintable(saveAs)));

    QCOMPARE(f.commands->saveBeforeClose(), closes);
    if (choice < 0) {
        QCOMPARE(f.ui.texts(), QStringList());
    } else {
        QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::SaveDiscardCancel);
        QCOMPARE(f.ui.shown.first().text, QStringLiteral("The table is not empty. Save to csv file?"));
    }
    // A list from a file of the selected radio is saved into it; any other shows the Save As dialog.
    const bool intoOwnFile = choice == int(Interaction::SaveChoice::Save) && before == u"open,change";
    const auto dialog = std::find_if(f.ui.shown.cbegin(), f.ui.shown.cend(), [](const auto &shown) {
        return shown.kind == ScriptedInteraction::Shown::Kind::SaveFile;
    });
    // The dialog must appear exactly when Save was chosen and the list has no file of the selected
    // radio to go back to.
    QCOMPARE(dialog != f.ui.shown.cend(), choice == int(Interaction::SaveChoice::Save) && !intoOwnFile);
    if (dialog != f.ui.shown.cend())
        QCOMPARE(dialog->detail, QStringLiteral("D878UV-2026-03-07.csv"));
    // Whatever the answer, the list stays as it was; only a save makes it match a file.
    QCOMPARE(f.dm->contacts.count(), count);
    const bool saved = choice == int(Interaction::SaveChoice::Save) && closes;
    if (intoOwnFile)
        QVERIFY(TestFiles::read(f.path("list.csv")).contains("Brno"));
    else if (saved)
        QCOMPARE(TestFiles::read(f.path(qPrintable(saveAs))).count("2300"), count);
    // Discard lets the window close but leaves the list marked as changed, as Cancel does; only a
    // successful save clears the mark. Where no question was expected, nothing was modified to
    // begin with.
    QCOMPARE(f.dm->contactsModified(), choice >= 0 && !saved);
}

// Creates a core application without a graphical one, as the dialogs are scripted and no display
// is needed.
QTEST_GUILESS_MAIN(TestCsvCommands)
#include "tst_csvcommands.moc"
