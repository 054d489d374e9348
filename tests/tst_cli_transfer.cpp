// velmora-cli read, write and image, run in-process against the radio simulator on a pty: the link's waits
// run the event loop that the simulator answers from.
#include "CliRun.h"
#include "PortHold.h"
#include "ShippedDataFolder.h"
#include "SimulatedRadio.h"
#include "TestFiles.h"
#include "UnprivilegedUser.h"
#include "cli/CliApp.h"
#include "core/transfer/TransferTrace.h"

#include <QSerialPort>
#include <QtTest>

#include <csignal>

namespace {

// Three contacts of an AT file: a group call to 91 and two private calls, one with call alert Ring.
const QByteArray atList =
    "\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\",\"Remarks\",\"Call Type\","
    "\"Call Alert\"\n"
    "\"1\",\"91\",\"\",\"World\",\"\",\"\",\"\",\"\",\"Group Call\",\"None\"\n"
    "\"2\",\"2300001\",\"OK1ABC\",\"Jan Novak\",\"Praha\",\"\",\"CZ\",\"\",\"Private Call\",\"Ring\"\n"
    "\"3\",\"3100003\",\"K1AA\",\"John\",\"Denver\",\"CO\",\"US\",\"\",\"Private Call\",\"None\"\n";

// What a D878UV gets for atList. The index: per contact the packed ID shifted left by one bit (91 is
// 00 00 00 91, so 22 01 00 00) and the record's offset, filled with FF to a whole row. The count row: 3
// records, data ending at 04500000 + 81. The records (call type, packed ID, call alert, six texts each
// ended by 00) take 17 + 34 + 30 bytes, filled with 00 to a whole row, then three empty rows.
const QByteArray atImage = "04000000: 22 01 00 00 00 00 00 00 02 00 60 04 11 00 00 00\n"
                           "04000010: 06 00 20 06 33 00 00 00 FF FF FF FF FF FF FF FF\n"
                           "044C0000: 03 00 00 00 51 00 50 04 00 00 00 00 00 00 00 00\n"
                           "04500000: 01 00 00 00 91 00 57 6F 72 6C 64 00 00 00 00 00\n"
                           "04500010: 00 00 02 30 00 01 01 4A 61 6E 20 4E 6F 76 61 6B\n"
                           "04500020: 00 50 72 61 68 61 00 4F 4B 31 41 42 43 00 00 43\n"
                           "04500030: 5A 00 00 00 03 10 00 03 00 4A 6F 68 6E 00 44 65\n"
                           "04500040: 6E 76 65 72 00 4B 31 41 41 00 43 4F 00 55 53 00\n"
                           "04500050: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                           "04500060: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                           "04500070: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                           "04500080: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n";

// What an RT-4D gets for atList: the stored length (4 + 82 bytes of text, most significant byte first), the
// lines "ID,call sign,name,city,state,country,remarks", then FF to the end of block 0.
QByteArray rt4dImage()
{
    // The length word is 00 00 00 56, that is 86 = 4 + 82. The text takes 14 + 36 + 32 bytes
    // including the three line ends, so it stops at address 55 and the row at 50 is filled up with
    // ten FF.
    QByteArray image = "00000000: 00 00 00 56 39 31 2C 2C 57 6F 72 6C 64 2C 2C 2C\n"
                       "00000010: 2C 0A 32 33 30 30 30 30 31 2C 4F 4B 31 41 42 43\n"
                       "00000020: 2C 4A 61 6E 20 4E 6F 76 61 6B 2C 50 72 61 68 61\n"
                       "00000030: 2C 2C 43 5A 2C 0A 33 31 30 30 30 30 33 2C 4B 31\n"
                       "00000040: 41 41 2C 4A 6F 68 6E 2C 44 65 6E 76 65 72 2C 43\n"
                       "00000050: 4F 2C 55 53 2C 0A FF FF FF FF FF FF FF FF FF FF\n";
    // The typed rows end at 5F, so the loop adds the 58 rows from 60 to 3F0 and the block comes to
    // 64 rows of 16 bytes. The address is padded to eight capital hex digits because the result is
    // compared as text.
    for (int address = 0x60; address < 1024; address += 16)
        image += QByteArray::number(address, 16).toUpper().rightJustified(8, '0') + ':' +
                 QByteArray(" FF").repeated(16) + '\n';
    return image;
}

// Brings two images into one order, so that they can be compared whatever order their rows were
// written in. The addresses have a fixed width of eight capital hex digits, so sorting as text
// also sorts by address. A row listed twice stays twice and would show up as a difference.
QByteArrayList sortedLines(const QByteArray &text)
{
    QByteArrayList lines = text.split('\n');
    // The line end after the last row leaves an empty piece behind when the text is split. Without
    // this it would be sorted to the front and count as a row.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The reply holds zero bytes in its middle. QByteArrayLiteral takes the length from the literal
// and keeps all 16 bytes; a QByteArray made from a plain character pointer would end after
// ID868UVE.
const QByteArray otherModel = QByteArrayLiteral("ID868UVE\0V100\0\0\x06");

} // namespace

// Lets the faults be a column of test data, since addColumn and QFETCH handle their values by meta
// type. The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RadioSimulator::Faults)

class TestCliTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test, except those ending in _data, which fill the table
    // of the test with the same name. The pairs are found by name, not by place: rename one
    // without the other and QFETCH finds no column.
    void imageIsWhatTheRadioGets_data();
    void imageIsWhatTheRadioGets();
    void imageRefusesWhatAWriteRefuses_data();
    void imageRefusesWhatAWriteRefuses();
    void imageReportsLeftOutContacts();

    void writeThenReadBack_data();
    void writeFitsOnlyWhenAsked();
    void writeThenReadBack();
    void otherModelIsWrittenOnlyWhenConfirmed_data();
    void otherModelIsWrittenOnlyWhenConfirmed();
    void failuresAndRefusals_data();
    void failuresAndRefusals();
    void faultyRadio_data();
    void faultyRadio();
    void portProblems_data();
    void portProblems();
    void ctrlCStopsTheTransfer_data();
    void ctrlCStopsTheTransfer();
    void traceOption_data();
    void traceOption();
};

// The rows cover the ways to name a profile (its name, the name in other letter case, its tag) and
// both radio families, whose images have nothing in common but the row format.
void TestCliTransfer::imageIsWhatTheRadioGets_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("AT by name") << "D878UV" << atImage;
    QTest::newRow("AT by name in other letter case") << "d878uv" << atImage;
    QTest::newRow("RT-4D by tag") << "60" << rt4dImage();
}

// Checks the image command alone, with no simulator started. The file is compared byte for byte,
// so the order of the areas counts here too: index, count row, then records.
void TestCliTransfer::imageIsWhatTheRadioGets()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, expected);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    // The data folder is given after the command here and before it in other tests, so both places
    // have to keep working.
    const CliRun run = runCli(
        {"image", "--profile", profile, "--data-dir", dir.path(), dir.file("in.csv"), dir.file("image.txt")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(TestFiles::read(dir.file("image.txt")), expected);
    QVERIFY2(run.out.startsWith("3 contacts for "), qPrintable(run.out));
    // The error stream also carries progress lines such as "Loading file", so it can't be compared
    // with an empty text. Only errors and warnings are ruled out.
    QVERIFY2(!run.err.contains("error") && !run.err.contains("warning"), qPrintable(run.err));
}

// Each row has a single cause for the refusal: the profile's memory layout, the contacts, or a
// profile that has no transfer.
void TestCliTransfer::imageRefusesWhatAWriteRefuses_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("blockSize");
    QTest::addColumn<QString>("message");
    // Rows that need the unchanged Config.xml pass the text that is already there, so the
    // replacement in the test puts back the same text and needs no special case.
    const QByteArray shipped = R"(BlockSize="6250")";
    QTest::newRow("unusable profile") << atList << "D878UV" << QByteArray(R"(BlockSize="0")")
                                      << "The memory layout of this radio profile cannot be used";
    // 100000000 is the first number past the range. A packed ID holds two decimal digits a byte,
    // so its four bytes end at 99999999.
    QTest::newRow("ID out of range") << QByteArray("Radio ID,Callsign,Name,City,State,Country,Remarks\n"
                                                   "100000000,A,B,,,,\n")
                                     << "D878UV" << shipped
                                     << "The radio takes TG/DMR IDs from 0 to 99999999 only.";
    QTest::newRow("profile without transfer") << atList << "BlueDV" << shipped << "BlueDV";
    // This input has a header line and no contact, so it is a readable list of length zero. It is
    // refused instead of giving an image with a count of 0.
    QTest::newRow("empty list") << QByteArray("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME\n") << "20" << shipped
                                << "The database is empty.";
}

// The image command has to stop on the same problems as a write, though without a radio. It ends
// with exit code 1 even for an unusable profile, where read and write end with 3.
void TestCliTransfer::imageRefusesWhatAWriteRefuses()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, profile);
    QFETCH(QByteArray, blockSize);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.replace("Config.xml", R"(BlockSize="6250")", blockSize);
    dir.write("in.csv", input);
    // An older file at the output path shows that a refusal comes before the output is touched.
    // Were it opened or emptied first, the comparison at the end would fail.
    dir.write("image.txt", "earlier image");
    const CliRun run = runCli(
        {"--data-dir", dir.path(), "image", "--profile", profile, dir.file("in.csv"), dir.file("image.txt")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("error: ") && run.err.contains(message), qPrintable(run.err));
    QCOMPARE(TestFiles::read(dir.file("image.txt")), QByteArray("earlier image"));
}

// Leaving a contact out is a warning and not a failure: the exit code stays 0, the count in the
// output covers only the contacts that went in, and the index has no gap where the other one
// stood.
void TestCliTransfer::imageReportsLeftOutContacts()
{
    // An RT-4D file may hold a contact without an ID; the AT radio finds its contacts by ID.
    ShippedDataFolder dir;
    // The contact without an ID comes first on purpose. The one for 91 must still get the first
    // index entry and offset 0, as if the other had not been there.
    dir.write("in.csv", "Radio ID,Callsign,Name,City,State,Country,Remarks\n"
                        ",NOID,Someone,,,,\n"
                        "91,,World,,,,\n");
    const CliRun run = runCli({"--data-dir", dir.path(), "image", "--profile", "10", "--no-limit",
                               dir.file("in.csv"), dir.file("image.txt")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        run.err.contains("warning: Contacts left out of the write because the radio requires a TG/DMR ID, "
                         "which they do not have: 1"),
        qPrintable(run.err));
    QVERIFY(run.out.startsWith("1 contacts for D878UV"));
    // The record for 91 takes 1 + 4 + 1 bytes for call type, ID and call alert, 6 for "World" with
    // its 00, and 5 for the empty texts. That makes 17, or 11 in hex, so the count row says 1
    // record and an end at 04500011, least significant byte first.
    QVERIFY(TestFiles::read(dir.file("image.txt"))
                .startsWith("04000000: 22 01 00 00 00 00 00 00 FF FF FF FF FF FF FF FF\n"
                            "044C0000: 01 00 00 00 11 00 50 04"));
}

// The three columns belong together: the simulator's family, the profile that talks to it, and the
// format in which a read of that profile writes its file.
void TestCliTransfer::writeThenReadBack_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("format");
    QTest::newRow("AT-compatible") << false << "D878UV"
                                   << "at";
    QTest::newRow("RT-4D") << true << "RT-4D"
                           << "rt4d";
}

// Takes one list through the whole circle: write to the radio, compare its memory with what image
// makes, read it back, and compare that file with what convert makes. Write, image and convert get
// the same flags, because each shortens the texts for itself.
void TestCliTransfer::writeThenReadBack()
{
    QFETCH(bool, rt4d);
    QFETCH(QString, profile);
    QFETCH(QString, format);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);

    // The output flags reach the radio: with a limit of 8 the name "Jan Novak" goes as "Jan Nova".
    const QStringList flags{"--limit", "8", "--data-dir", dir.path()};
    const CliRun write = runCli(
        QStringList{"write", "--profile", profile, "--port", radio.portPath(), dir.file("in.csv")} + flags);
    QCOMPARE(write.exitCode, 0);
    QVERIFY2(write.out.startsWith("3 contacts written to "), qPrintable(write.out));
    // The command can be over before the simulator has dealt with the end command. QTRY_VERIFY
    // goes on running the event loop until it has, so that the read below doesn't meet a radio
    // still in programming mode.
    QTRY_VERIFY(!radio.isProgramming());

    const CliRun image =
        runCli(QStringList{"image", "--profile", profile, dir.file("in.csv"), dir.file("image.txt")} + flags);
    QCOMPARE(image.exitCode, 0);
    // The radio lists its rows by address, the image in the order of writing.
    QCOMPARE(sortedLines(radio.imageText()), sortedLines(TestFiles::read(dir.file("image.txt"))));
    // The search works only while the eight letters lie in one row of 16 bytes. They do for both
    // families: at 04500017 to 0450001E in the AT image and at 21 to 28 in the RT-4D one. Longer
    // contacts ahead of this one could split them over two rows.
    QVERIFY(radio.imageText().contains(" 4A 61 6E 20 4E 6F 76 61 ")); // "Jan Nova"

    // The read gets no limit. The shortened name in its file can therefore only come from the
    // radio's memory, not from shortening on the way back.
    const CliRun read = runCli(QStringList{"read", "--profile", profile, "--port", radio.portPath(),
                                           dir.file("back.csv"), "--data-dir", dir.path()});
    QCOMPARE(read.exitCode, 0);
    QVERIFY2(read.out.startsWith("3 contacts read from "), qPrintable(read.out));
    // What came back is the list as it went out, in the radio's own format.
    const CliRun convert =
        runCli(QStringList{"convert", dir.file("in.csv"), dir.file("expected.csv"), "--to", format} + flags);
    QCOMPARE(convert.exitCode, 0);
    QCOMPARE(TestFiles::read(dir.file("back.csv")), TestFiles::read(dir.file("expected.csv")));
}

// The shown answer tells which way the decision was made: " [yes]" for --yes, " [no]" when nobody
// can be asked, and " [y/N] " when the question waits for an answer. Exit code 3 means that the
// write was declined.
void TestCliTransfer::otherModelIsWrittenOnlyWhenConfirmed_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("atTerminal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shownAnswer");
    QTest::addColumn<bool>("fromStandardInput");
    QTest::newRow("no terminal") << QStringList{} << false << QString() << 3 << " [no]" << false;
    QTest::newRow("--yes") << QStringList{"--yes"} << false << QString() << 0 << " [yes]" << false;
    // The typed n must have no effect: --yes settles the question before the terminal is read.
    QTest::newRow("--yes at a terminal")
        << QStringList{"--yes"} << true << QString("n\n") << 0 << " [yes]" << false;
    QTest::newRow("typed y") << QStringList{} << true << QString("y\n") << 0 << " [y/N] " << false;
    // Blanks around the answer and capital letters are accepted, and the whole word counts like
    // the single letter.
    QTest::newRow("typed Yes") << QStringList{} << true << QString(" Yes \n") << 0 << " [y/N] " << false;
    QTest::newRow("typed n") << QStringList{} << true << QString("n\n") << 3 << " [y/N] " << false;
    QTest::newRow("just Enter") << QStringList{} << true << QString("\n") << 3 << " [y/N] " << false;
    // An empty text is a terminal whose input has ended. It counts as no, just like Enter alone,
    // so that only a clear yes lets the write go on.
    QTest::newRow("end of input") << QStringList{} << true << QString("") << 3 << " [y/N] " << false;
    // Standard input that held the list has no answer left in it, even at a terminal.
    QTest::newRow("list from standard input, --yes")
        << QStringList{"--yes"} << false << QString() << 0 << " [yes]" << true;
    QTest::newRow("list from standard input at a terminal")
        << QStringList{} << true << QString("y\n") << 3 << " [no]" << true;
}

// The radio names itself ID868UVE while the profile is D878UV. The test checks the question, the
// answer shown after it, and that the radio's memory changes only after a yes.
void TestCliTransfer::otherModelIsWrittenOnlyWhenConfirmed()
{
    QFETCH(QStringList, options);
    QFETCH(bool, atTerminal);
    QFETCH(QString, typed);
    QFETCH(int, exitCode);
    QFETCH(QString, shownAnswer);
    QFETCH(bool, fromStandardInput);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    RadioSimulator radio;
    START_RADIO(radio);
    radio.setIdentityReply(otherModel);

    CliSurroundings surroundings;
    // The answer is set only for a terminal. Left unset it means that there is none, which differs
    // from a terminal that gives an empty answer.
    if (atTerminal)
        surroundings.terminalAnswer = typed;
    if (fromStandardInput)
        surroundings.standardInput = atList;
    // The input name "-" makes the command take the list from standard input, which is the same
    // stream an answer would come from.
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), "write", "--profile", "D878UV", "--port",
                                          radio.portPath(), fromStandardInput ? "-" : dir.file("in.csv")} +
                                  options,
                              surroundings);
    QCOMPARE(run.exitCode, exitCode);
    const QString question = "Detected device ID868UVE does not match the selected device D878UV. Are you "
                             "sure you want to continue writing data?" +
                             shownAnswer;
    QVERIFY2(run.err.contains(question), qPrintable(run.err));
    // The identity is read in programming mode, so a declined write too has to send the end
    // command before it returns.
    QTRY_VERIFY(!radio.isProgramming());
    if (exitCode == 0) {
        // After a yes the layout is that of the selected profile. The model the radio reported
        // does not change a byte of what is written.
        QCOMPARE(sortedLines(radio.imageText()), sortedLines(atImage));
    } else {
        QCOMPARE(radio.imageText(), QByteArray());
        QCOMPARE(run.out, QString());
    }
}

// A list longer than the radio holds is refused, naming the way out; with --fit the radio gets the part.
void TestCliTransfer::writeFitsOnlyWhenAsked()
{
    ShippedDataFolder dir;
    // With room for 2 records, the list of 3 is too long by one, which is the number the refusal
    // has to name.
    dir.replace("Config.xml", R"(<Limitations MaxRec="200000"/>)", R"(<Limitations MaxRec="2"/>)");
    dir.write("in.csv", atList);
    RadioSimulator radio;
    START_RADIO(radio);
    const QStringList write{"--data-dir", dir.path(), "write",          "--profile",
                            "D878UV",     "--port",   radio.portPath(), dir.file("in.csv")};

    // The first run also shows that a refusal leaves the radio's memory empty, so what the second
    // run finds there is its own work.
    const CliRun refused = runCli(write);
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(
        refused.err.contains("You must delete 1 entries. Use Fit to Radio to choose which contacts to keep."),
        qPrintable(refused.err));
    QCOMPARE(radio.imageText(), QByteArray());

    // Between them, the two items take in 2300001 and 3100003. 91 belongs to neither, which is why
    // the message counts one contact "in no item".
    const CliRun fitted = runCli(write + QStringList{"--fit", "310,FCzSk"});
    QCOMPARE(fitted.exitCode, 0);
    QVERIFY2(fitted.err.contains("D878UV: 2 of 3 fit; 1 left out: 1 in no item"), qPrintable(fitted.err));
    QVERIFY2(fitted.out.startsWith("2 contacts written to "), qPrintable(fitted.out));
    QTRY_VERIFY(!radio.isProgramming());
    const CliRun read = runCli(QStringList{"--data-dir", dir.path(), "read", "--profile", "D878UV", "--port",
                                           radio.portPath(), dir.file("back.csv")});
    QCOMPARE(read.exitCode, 0);
    const QByteArray back = TestFiles::read(dir.file("back.csv"));
    // The quotes belong to the search: they make it match a whole field, so digits inside a longer
    // number can't be taken for the ID 91.
    QVERIFY(back.contains("\"2300001\"") && back.contains("\"3100003\""));
    QVERIFY(!back.contains("\"91\""));
}

// The rows fix the meaning of the exit codes for read and write: 1 when the work was tried and
// failed, 2 when the command line is wrong, 3 when the program refuses the job.
void TestCliTransfer::failuresAndRefusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // PORT, IN and OUT stand for the radio, in.csv and out.csv
    QTest::addColumn<QByteArray>("blockSize");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QByteArray shipped = R"(BlockSize="6250")";
    const QString missing = "error: Failed to open port /dev/velmora-no-such-port: no such port.";
    const QString unusable = "error: The memory layout of this radio profile cannot be used (BlockSize, "
                             "Block0400Size or BlockStep is 0 in Config.xml): D878UV";

    QTest::newRow("write, no such port")
        << QStringList{"write", "--profile", "10", "--port", "/dev/velmora-no-such-port", "IN"} << shipped
        << 1 << missing;
    QTest::newRow("read, no such port")
        << QStringList{"read", "--profile", "10", "--port", "/dev/velmora-no-such-port", "OUT"} << shipped
        << 1 << missing;
    // The simulator starts with empty memory, so the count row that a read asks for first does not
    // describe a list. The read has to stop there and leave the output file as it was.
    QTest::newRow("read of a radio without a list")
        << QStringList{"read", "--profile", "10", "--port", "PORT", "OUT"} << shipped << 1
        << "error: The contact list header in the radio is not valid";
    QTest::newRow("write, unusable profile")
        << QStringList{"write", "--profile", "10", "--port", "PORT", "IN"} << QByteArray(R"(BlockSize="0")")
        << 3 << unusable;
    QTest::newRow("read, unusable profile") << QStringList{"read", "--profile", "10", "--port", "PORT", "OUT"}
                                            << QByteArray(R"(BlockSize="0")") << 3 << unusable;
    // This refusal comes as a warning, not as an error, and yet ends with exit code 3. The two
    // spaces after "warning:" are part of the text being compared.
    QTest::newRow("write, profile without transfer")
        << QStringList{"write", "--profile", "BlueDV", "--port", "PORT", "IN"} << shipped << 3
        << "warning:  for device: BlueDV this option is not yet functional.";
    QTest::newRow("read into a missing folder")
        << QStringList{"read", "--profile", "10", "--port", "PORT", "nowhere/out.csv"} << shipped << 1
        << "Its folder does not exist.";
    // This row and the ones after it name no port. A wrong command line is reported before a port
    // is needed.
    QTest::newRow("unknown profile")
        << QStringList{"write", "--profile", "D999", "IN"} << shipped << 2
        << "Config.xml has no radio profile D999; it offers: D878UV (10), D878UV2 "
           "(20), D578UV (50), D868UVE (70), BlueDV (30), Baofeng (40), RT-4D (60).";
    QTest::newRow("no profile") << QStringList{"read", "OUT"} << shipped << 2 << "--profile is required.";
    QTest::newRow("two files") << QStringList{"write", "--profile", "10", "IN", "OUT"} << shipped << 2
                               << "write needs one INPUT file.";
    // 7 is the first value below the range from 8 to 40.
    QTest::newRow("bad limit") << QStringList{"image", "--profile", "10", "--limit", "7", "IN", "OUT"}
                               << shipped << 2 << "--limit takes a number from 8 to 40, not 7.";
}

// One body serves all the rows because each must end the same way: nothing on standard output, the
// older output file unchanged, the radio out of programming mode and its memory still empty.
void TestCliTransfer::failuresAndRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, blockSize);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.replace("Config.xml", R"(BlockSize="6250")", blockSize);
    dir.write("in.csv", atList);
    dir.write("out.csv", "earlier list");
    RadioSimulator radio;
    START_RADIO(radio);
    // The table is filled before the folder and the radio of this run exist, so it holds
    // placeholders that are replaced here. A path under nowhere/ is put into the data folder,
    // where no such subfolder was made.
    for (QString &argument : arguments) {
        if (argument == u"PORT")
            argument = radio.portPath();
        else if (argument == u"IN" || argument == u"OUT")
            argument = dir.file(argument == u"IN" ? "in.csv" : "out.csv");
        else if (argument.startsWith(u"nowhere/"))
            argument = dir.file(argument);
    }

    const CliRun run = runCli(QStringList{"--data-dir", dir.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(TestFiles::read(dir.file("out.csv")), QByteArray("earlier list"));
    QTRY_VERIFY(!radio.isProgramming());
    QCOMPARE(radio.imageText(), QByteArray());
}

// Each row gives the simulator one kind of misbehaviour and says how the command must end. The
// output column is about the file of a read, so it is false for writes, even for the one that
// succeeds.
void TestCliTransfer::faultyRadio_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("outputWritten");
    QTest::addColumn<QByteArray>("identity"); // empty: the profile's radio
    // Frames: 1 handshake, 2 identity, 3 the preliminary read of a write or the count row of a read, then
    // the rows.
    RadioSimulator::Faults refusedRow;
    // In a write of this list, frames 4 and 5 carry the two index rows and frame 6 the count row.
    // That is why the message for this fault names address 044C0000.
    refusedRow.refusedWriteFrames = {6};
    RadioSimulator::Faults refusedFrom;
    // Counting starts at frame 3, but that one is a read and is answered. The first write refused
    // is frame 4, the index row at 04000000.
    refusedFrom.refuseWritesFromFrame = 3;
    RadioSimulator::Faults lostInWrite;
    lostInWrite.closeAtFrame = 6;
    RadioSimulator::Faults badChecksums;
    badChecksums.wrongChecksumEvery = 1;
    RadioSimulator::Faults oneBadChecksum;
    // In a read, frame 3 is the count row and frame 4 the first row of records, so this spoils the
    // second one. Asked for again in a later frame, the row comes with a right checksum, and the
    // read ends with exit code 0.
    oneBadChecksum.wrongChecksumFrames = {5};
    RadioSimulator::Faults endlessIdentity;
    endlessIdentity.identityStreamMs = 2;
    // Far past the identity's 256 bytes, then quiet well within the 2 s the program waits for quiet: a piece
    // every 10 ms (not 2), so that a slow build reading the port keeps up and the quiet comes when it is due.
    RadioSimulator::Faults longIdentity;
    longIdentity.identityStreamMs = 10;
    longIdentity.identityStreamForMs = 600;
    const QString refused = "error: An error occurred during writing. Not all items were written. The radio "
                            "refused the data at address ";
    QTest::newRow("write, a row refused")
        << "write" << refusedRow << 1 << refused + "044C0000" << false << QByteArray();
    QTest::newRow("write, every row refused")
        << "write" << refusedFrom << 1 << refused + "04000000" << false << QByteArray();
    QTest::newRow("write, port lost")
        << "write" << lostInWrite << 1
        << "error: An error occurred during writing. Not all items were written." << false << QByteArray();
    // A read with errors is written all the same, and the exit code tells.
    QTest::newRow("read, checksums stay wrong")
        << "read" << badChecksums << 1 << "CRC checksum errors occurred during data transfer via USB." << true
        << QByteArray();
    // The empty message is contained in every text, so this row is judged by its exit code and its
    // output file alone.
    QTest::newRow("read, a checksum right when read again")
        << "read" << oneBadChecksum << 0 << "" << true << QByteArray();
    // A radio that streams its identity is listened to for 256 bytes; once it has fallen quiet it is asked
    // for the rows, which it answers. Streaming another model's identity, it is not confirmed without a
    // terminal. One that never falls quiet is given up on.
    QTest::newRow("identity streamed, then quiet")
        << "write" << longIdentity << 0 << "I am writing to the device: ID878UV V100" << false
        << QByteArray();
    QTest::newRow("identity without end") << "write" << endlessIdentity << 1
                                          << "error: An error occurred during writing. Not all items were "
                                             "written. The radio does not stop sending"
                                          << false << QByteArray();
    QTest::newRow("another model's identity streamed, then quiet")
        << "write" << longIdentity << 3
        << "Detected device ID868UVE does not match the selected device D878UV." << false << otherModel;
}

// Runs one command against a radio with the given fault and checks that it comes to an end by
// itself, with the right exit code and message, instead of waiting for ever.
void TestCliTransfer::faultyRadio()
{
    QFETCH(QString, command);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, outputWritten);
    QFETCH(QByteArray, identity);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    RadioSimulator radio;
    START_RADIO(radio);
    // A read needs a list to find. It is loaded straight into the simulator's memory, so no frames
    // are used up and the frame numbers of the faults count from the start of the read.
    if (command == u"read")
        QVERIFY(radio.loadImageText(atImage));
    if (!identity.isEmpty())
        radio.setIdentityReply(identity);
    radio.setFaults(faults);

    QElapsedTimer timer;
    timer.start();
    const QString file = dir.file(command == u"read" ? "out.csv" : "in.csv");
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), command, "--profile", "D878UV", "--port",
                                          radio.portPath(), file});
    // The limit leaves room for the 2 s in which the program waits for the radio to fall quiet,
    // but not for a wait that starts again and again.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out.startsWith("3 contacts read from "), outputWritten);
    // Four line ends are the header and the three contacts. A read with checksum errors still has
    // to write the full number of lines.
    if (outputWritten)
        QCOMPARE(TestFiles::read(file).count('\n'), 4);
    // When the simulator closes its port in mid-transfer, the end command can't reach it and it
    // would stay in programming mode. Waiting for it would fail the test, so this is checked only
    // when no closing frame is set.
    if (faults.closeAtFrame < 0)
        QTRY_VERIFY(!radio.isProgramming());
}

void TestCliTransfer::portProblems_data()
{
    // The ports, in the order given: MISSING does not exist; REFUSED has mode 000; LOCKED is open in another
    // QSerialPort, as in another Qt program; EXCLUSIVE is held with TIOCEXCL; SILENT has a radio that does
    // not answer. The message names them the same way.
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("message");
    const QString missingAdvice = "Check that the cable is plugged in and that the port's name is right.";
    const QString dialout =
        "On Linux only members of the dialout group may open serial ports: run sudo adduser "
        "$USER dialout, then log out and log in again.";
    const QString busyAdvice = "Close the program that holds the port and try again.";
    const QString silentAdvice = "Check that the radio is switched on and that its programming cable is "
                                 "plugged in firmly at both ends.";

    // With a single port that can't be opened the message is about that port. A single port that
    // opens but stays silent gives "not found" instead, in the same form as for several ports.
    QTest::newRow("no such port") << QStringList{"MISSING"}
                                  << "error: Failed to open port MISSING: no such port. " + missingAdvice;
    QTest::newRow("permission denied")
        << QStringList{"REFUSED"} << "error: Failed to open port REFUSED: permission denied. " + dialout;
    QTest::newRow("held by another Qt program")
        << QStringList{"LOCKED"}
        << "error: Failed to open port LOCKED: in use by another program. " + busyAdvice;
    QTest::newRow("held exclusively")
        << QStringList{"EXCLUSIVE"}
        << "error: Failed to open port EXCLUSIVE: in use by another program. " + busyAdvice;
    QTest::newRow("radio does not answer")
        << QStringList{"SILENT"}
        << "error: Device D878UV not found. Ports tried: SILENT: no answer. " + silentAdvice;
    // Each port gets its own line in the order given, and the advice follows in that same order,
    // one sentence for each kind of problem.
    QTest::newRow("several ports")
        << QStringList{"MISSING", "REFUSED", "LOCKED", "SILENT"}
        << "error: Device D878UV not found. Ports tried:\nMISSING: no such port\nREFUSED: permission denied\n"
           "LOCKED: in use by another program\nSILENT: no answer\n\n" +
               missingAdvice + u' ' + dialout + u' ' + busyAdvice + u' ' + silentAdvice;
}

// Puts each port into its state, runs one write over all of them and compares the whole error
// text, not just a part, so that a missing or additional line of advice is noticed.
void TestCliTransfer::portProblems()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    // The transfer runs as nobody when the test runs as root (see UnprivilegedUser), so the data must be
    // readable to all.
    QVERIFY(UnprivilegedUser::letEveryoneRead(dir.path()));
    RadioSimulator refused;
    RadioSimulator locked;
    RadioSimulator exclusive;
    RadioSimulator silent;
    RadioSimulator::Faults silence;
    // The port of this radio opens normally, but the handshake gets no answer, so the program can
    // only find out by waiting.
    silence.framesAnswered = 0;
    silent.setFaults(silence);
    const QMap<QString, std::pair<RadioSimulator *, PortHold::Kind>> radios = {
        {"REFUSED", {&refused, PortHold::Kind::Refused}},
        {"LOCKED", {&locked, PortHold::Kind::LockFile}},
        {"EXCLUSIVE", {&exclusive, PortHold::Kind::Exclusive}},
        {"SILENT", {&silent, PortHold::Kind::None}}};
    // The holds have to last until the command has run, so they are kept outside the loop. A list
    // builds each one in place and doesn't move it when more are added. Being declared after the
    // simulators, they are released before the ports go away.
    std::list<PortHold> holds;
    QStringList arguments{"--data-dir", dir.path(), "write", "--profile", "D878UV", dir.file("in.csv")};
    for (const QString &port : std::as_const(ports)) {
        QString path = QStringLiteral("/dev/velmora-no-such-port");
        // A name that isn't in the map is MISSING, and it keeps the path that does not exist. Only
        // the simulators named in the row are started.
        if (const auto radio = radios.find(port); radio != radios.end()) {
            START_RADIO(*radio->first);
            path = radio->first->portPath();
            const PortHold &hold = holds.emplace_back(path, radio->second);
            QVERIFY2(hold.isReady(), qPrintable(hold.errorText()));
        }
        arguments << "--port" << path;
        // The expected message uses the same placeholders as the port list. They are in capitals
        // and the search heeds letter case, so the advice, with words such as "port" and
        // "program", stays as it is.
        message.replace(port, path);
    }

    // Declared outside the block because the result is checked after it. The block ends the change
    // of user right after the command, before the checks and the clean-up run.
    CliRun run{};
    {
        UnprivilegedUser user;
        QVERIFY(!user.failed());
        run = runCli(arguments);
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.section(u'\n', 1).trimmed(), "velmora-cli: " + message); // after "Loading file"
    QCOMPARE(run.out, QString());
    // SILENT is left out because its port did open and the handshake was sent to it. The other
    // three must not have received a single frame.
    QVERIFY(refused.frames().isEmpty() && locked.frames().isEmpty() && exclusive.frames().isEmpty());
}

// The rows stop a transfer at three stages with different results: a read loses nothing, a write
// that has begun leaves the radio with part of the list, and a write stopped at the handshake has
// changed nothing.
void TestCliTransfer::ctrlCStopsTheTransfer_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("atFrame"); // of the transfer, from 1 (the handshake)
    QTest::addColumn<QString>("message");
    // The AT write of atList: 2 index rows, the count row and 9 data rows, after the handshake, the
    // identity and the preliminary read.
    QTest::newRow("AT read, among the rows")
        << false << false << 5 << "The read was cancelled. The contact list is as it was.";
    // Frames 1 to 3 are the handshake, the identity and the preliminary read, so frame 4 is the
    // first index row. It is still answered and counts as written, hence 1/2 for the index and 0
    // for the count row and the nine data rows.
    QTest::newRow("AT write, in the index")
        << false << true << 4
        << "The write was cancelled; the radio holds only a part of the list until it is written again. "
           "Written, by area (its first address: pieces written/pieces): 04000000: 1/2, 044C0000: 0/1, "
           "04500000: 0/9";
    QTest::newRow("RT-4D write, at the handshake")
        << true << true << 1
        << "The write was cancelled before anything was written. The radio is as it was.";
}

// Sends a real SIGINT to the test's own process in mid-transfer. The command has to catch it, end
// its talk with the radio, and leave the port and the signal handling as they were.
void TestCliTransfer::ctrlCStopsTheTransfer()
{
    QFETCH(bool, rt4d);
    QFETCH(bool, write);
    QFETCH(int, atFrame);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    dir.write("out.csv", "earlier list");
    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    const QString profile = rt4d ? "RT-4D" : "D878UV";
    const QStringList common{"--data-dir", dir.path(), "--profile", profile, "--port", radio.portPath()};
    // A read needs a list in the radio, so one is written first, with the same program. The wait
    // after it keeps the end of that write from mixing with the frames of the read.
    if (!write) {
        QCOMPARE(runCli(QStringList{"write"} + common + QStringList{dir.file("in.csv")}).exitCode, 0);
        QTRY_VERIFY(!radio.isProgramming());
    }
    // The user presses Ctrl+C when the radio gets this frame.
    const qsizetype start = radio.frames().size();
    // The simulator shares the thread with the command, so the signal is raised while the command
    // waits in its event loop. The exact comparison matters: the end command is one more frame,
    // and it must not raise a second signal.
    connect(&radio, &RadioSimulator::frameReceived, this, [&] {
        if (radio.frames().size() - start == atFrame)
            ::raise(SIGINT);
    });

    struct sigaction before = {};
    // With no new action given, the call only reports the present one. It is taken before the
    // command runs, as the value to find again afterwards.
    QCOMPARE(::sigaction(SIGINT, nullptr, &before), 0);
    const CliRun run = runCli(QStringList{write ? "write" : "read"} + common +
                              QStringList{dir.file(write ? "in.csv" : "out.csv")});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(TestFiles::read(dir.file("out.csv")), QByteArray("earlier list"));
    // The radio got the end command and nothing after the frame of the Ctrl+C; the port is free.
    QTRY_VERIFY(!radio.isProgramming());
    // For the stop at frame 4 this gives 5: the four frames up to the signal and the end command.
    // A repeated or further row would make it more.
    QCOMPARE(radio.frames().size() - start, atFrame + 1);
    QSerialPort port;
    port.setPortName(radio.portPath());
    // Opening fails while another QSerialPort still holds the port, so this shows that a cancelled
    // command has let go of it.
    QVERIFY(port.open(QIODevice::ReadWrite));
    // Ctrl+C is handled as before the transfer once it is over (it ends the program again).
    struct sigaction after = {};
    QCOMPARE(::sigaction(SIGINT, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

// The expected lines follow the course of a transfer: heading, first frame sent, one row of data,
// end command, closing line. Lines with > were sent to the radio and those with < came from it.
void TestCliTransfer::traceOption_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("trace"); // in the data folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // lines of the trace that hold these, in this order
    QTest::addColumn<QString>("message");
    // The row of atImage that holds "Jan Novak", as its write frame and its read reply begin.
    const QString nameRow = "57 04 50 00 10 10 00 00 02 30 00 01 01 4A 61 6E 20 4E 6F 76 61 6B ";
    QTest::newRow("write") << "write"
                           << "trace.txt" << 0
                           << QStringList{"=== write, profile D878UV (tag 10)", "> 50 52 4F 47 52 41 4D",
                                          "> " + nameRow, "> 45 4E 44", "=== done"}
                           << QString();
    QTest::newRow("read") << "read"
                          << "trace.txt" << 0
                          << QStringList{"=== read, profile D878UV (tag 10)", "> 50 52 4F 47 52 41 4D",
                                         "< " + nameRow, "> 45 4E 44", "=== done"}
                          << QString();
    // A trace file that can't be opened counts as a wrong command line, hence exit code 2 and the
    // hint to the help. DIR stands for the data folder, which gets its path only when the test
    // runs.
    QTest::newRow("into a missing folder")
        << "read"
        << "nowhere/trace.txt" << 2 << QStringList{}
        << "velmora-cli: --trace cannot write its file: DIR/nowhere/trace.txt: No such file or directory\n"
           "Run 'velmora-cli read --help' for the usage.";
}

// Checks that the trace holds the main steps of a transfer in their order, and that a trace which
// can't be written stops the command before it does anything else.
void TestCliTransfer::traceOption()
{
    QFETCH(QString, command);
    QFETCH(QString, trace);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.write("in.csv", atList);
    dir.write("out.csv", "earlier list");
    RadioSimulator radio;
    START_RADIO(radio);
    if (command == u"read")
        QVERIFY(radio.loadImageText(atImage));

    const CliRun run =
        runCli({"--data-dir", dir.path(), command, "--profile", "D878UV", "--port", radio.portPath(),
                "--trace", dir.file(trace), dir.file(command == u"read" ? "out.csv" : "in.csv")});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.replace("DIR", dir.path())), qPrintable(run.err));
    // The trace ends with the command.
    QVERIFY(!TransferTrace::isOn());
    if (exitCode != 0) {
        // No frame at all means that the trace file was tried before the radio was spoken to.
        QVERIFY(radio.frames().isEmpty());
        QCOMPARE(TestFiles::read(dir.file("out.csv")), QByteArray("earlier list"));
        return;
    }
    QStringList lines = QString::fromUtf8(TestFiles::read(dir.file(trace))).split(u'\n');
    // Lines are dropped from the front until one holds the wanted text, and the search for the
    // next text goes on from there. A text that is missing, or that stands only before an earlier
    // one, uses up the list, and the check below then names it.
    for (const QString &fragment : expected) {
        while (!lines.isEmpty() && !lines.constFirst().contains(fragment))
            lines.removeFirst();
        QVERIFY2(!lines.isEmpty(), qPrintable(fragment));
    }
    // The help is asked for without profile, port or file, so it has to be answered before those
    // are required.
    QVERIFY(runCli({command, "--help"}).out.contains("  --trace FILE "));
}

// Starts the tests with a QCoreApplication: there is an event loop for the serial port and the
// simulator, but no display is needed. The include after it brings in the meta-object code, which
// a class with Q_OBJECT defined in a source file needs.
QTEST_GUILESS_MAIN(TestCliTransfer)
#include "tst_cli_transfer.moc"
