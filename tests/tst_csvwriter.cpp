/*
 * Checks CsvWriter byte for byte: short text descriptions become a ContactTable, the writer turns
 * the table into one of four CSV families, and the result is compared with literal lines or read
 * back through CsvReader. Most tests write into a QBuffer; the failure tests use a device with
 * limited room, a process-wide file size limit or a folder without write permission. The call type
 * and call alert tables are filled once in the constructor and shared by every test, both for the
 * contact tables and for the code names handed to writer and reader. OutputTransform carries the
 * diacritics and length settings.
 */
#include "TestContacts.h"
#include "TestFiles.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/NullProgress.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
using TestContacts::fromText;
using TestContacts::toText;

// Takes `room` bytes, then fails like a full disk.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself, so a test can hand it to the writer at once. The room is set before
    // open() runs, because members are initialised before the constructor body.
    explicit FailingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // The bytes accepted so far; their number is what writeData() measures against the room.
    QByteArray written;

protected:
    // QIODevice declares this function pure virtual, so it must exist; -1 is the error answer,
    // fitting for a device opened for writing only.
    qint64 readData(char *, qint64) override { return -1; }
    // A block is taken whole or not at all. With room for 100 bytes and 90 already held, a block
    // of 10 still fits, while a block of 11 is refused and the 90 bytes stay as they are.
    qint64 writeData(const char *data, qint64 size) override
    {
        // As the system says it: the error number, and its text.
        if (written.size() + size > m_room) {
            // deviceFailureIsReported() expects both the system's text and FileProblem::DiskFull,
            // so the number and the text have to describe the same error.
            errno = ENOSPC;
            setErrorString(qt_error_string(ENOSPC));
            return -1;
        }
        written.append(data, size);
        return size;
    }

private:
    qint64 m_room;
};

// Makes every file write of this process fail beyond `bytes`, as a full disk would, for one scope.
class FileSizeLimit
{
public:
    // The limit belongs to the process and not to one file, so keep the scope tight around the
    // write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call returns an error instead; this must be in place before the limit
        // is lowered.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit changes. The hard limit stays, so that an ordinary user may raise
        // the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit goes back first, so the signal's earlier handling
        // returns only when the small limit no longer applies.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit as soon as it was destroyed, while the original scope still
    // counts on it.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // The limits and the handler found on entry, put back on exit; they need not be the system
    // defaults.
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
} // namespace

class TestCsvWriter : public QObject
{
    Q_OBJECT

public:
    TestCsvWriter()
    {
        // Codes 0 to 2 get the names the program itself uses, so the expected lines below hold
        // texts such as "Group Call" for type 1 and "Online Alert" for alert 2.
        for (int code = 0; code < 3; ++code) {
            m_types.append(code, DataModule::callTypeName(code));
            m_alerts.append(code, DataModule::callAlertName(code));
        }
    }

private Q_SLOTS:
    void contactGivesLine_data();
    void contactGivesLine();
    void wholeFile_data();
    void wholeFile();
    void roundTripLosesOnlyWhatTheFormatCannotHold_data();
    void roundTripLosesOnlyWhatTheFormatCannotHold();
    void currentContactStays();
    void deviceFailureIsReported();
    void failedReplaceKeepsEarlierFile_data();
    void failedReplaceKeepsEarlierFile();
    void replaceWritesNewFile();
    void largeListKeepsOrderAndNumbers();

private:
    // Returns whatever reached the buffer, even after a failure. QVERIFY cannot stand here, since
    // it leaves the function with a plain return and this one has a value to give; the warning
    // tells why the caller's comparison then fails.
    QByteArray write(CsvFamily family, const ContactTable &table, const OutputTransform &transform)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        NullProgress progress;
        const CsvWriteResult result = CsvWriter::write(family, table, codes(), transform, buffer, progress);
        if (!result.ok)
            qWarning() << "write failed:" << result.failure.systemText;
        return buffer.data();
    }

    // A QVERIFY that fails in here leaves only this helper. The test is marked as failed but goes
    // on with a shorter list.
    void fill(ContactTable &table, const QStringList &contacts)
    {
        for (const QString &description : contacts)
            QVERIFY(table.appendRecord(fromText(description)));
    }

    CsvCodeNames codes() const { return {m_types, m_alerts}; }

    CodeNameTable m_types;
    CodeNameTable m_alerts;
};

// A contact is written as eleven parts between bars: ID, a second number, call sign, two names,
// city, state, country, remarks, call type and call alert. A "-" stands for a number that is not
// set. The second number appears in none of the expected lines.
void TestCsvWriter::contactGivesLine_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<bool>("transliterate");
    QTest::addColumn<int>("limit"); // 0: off
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("line");

    const QString full = "2300001|230|OK1ABC|Jan|Novák|Praha|Středočeský|Czech Republic|club|1|2";
    const QString accented = "2300002|230|OK1ŽŠ|Jiří|Dvořák|Plzeň|Plzeňský|Česko|Łódź|0|1";

    QTest::newRow("AT all columns")
        << CsvFamily::AT << false << 0 << full
        << R"("1","2300001","OK1ABC","Jan Novák","Praha","Středočeský","Czech Republic","club","Group Call","Online Alert")";
    QTest::newRow("AT without Name2 no trailing blank")
        << CsvFamily::AT << false << 0 << "2300001|230|CS|Jan||||||0|0"
        << R"("1","2300001","CS","Jan","","","","","Private Call","None")";
    // The two names are joined with a blank between them. A missing second name leaves no blank
    // behind, but a missing first name keeps the blank in front, and this row pins that down.
    QTest::newRow("AT without Name1 begins with a blank")
        << CsvFamily::AT << false << 0 << "2300001|230|CS||Novák|||||0|0"
        << R"("1","2300001","CS"," Novák","","","","","Private Call","None")";
    QTest::newRow("AT without type and alert") << CsvFamily::AT << false << 0 << "2300009|230|CS|||||||-|-"
                                               << R"("1","2300009","CS","","","","","","","")";
    // Codes 7 and 9 are not in the tables, which end at 2. They give empty texts and not an error,
    // just like codes that are not set.
    QTest::newRow("AT unknown codes give empty texts")
        << CsvFamily::AT << false << 0 << "2300001|230||||||||7|9"
        << R"("1","2300001","","","","","","","","")";
    QTest::newRow("AT transliterated")
        << CsvFamily::AT << true << 0 << accented
        << R"("1","2300002","OK1ZS","Jiri Dvorak","Plzen","Plzensky","Cesko","Lodz","Private Call","Ring")";
    // With a limit of 8 the state becomes "Stredoce", 8 characters, but the city "Praha-v", only
    // 7. The call sign grows from 4 letters to 16 by transliteration and stays whole, as do "All
    // Call" and "Online Alert". The blank at the cut end of the remarks is kept.
    QTest::newRow("AT limit: city one shorter, call sign and codes whole")
        << CsvFamily::AT << true << 8
        << "2300003|230|ЩЩЩЩ|Alexandra|Ivanova|Praha-východ|Středočeský|Czech Republic|remarks long|2|2"
        << R"("1","2300003","ShchShchShchShch","Alexandr","Praha-v","Stredoce","Czech Re","remarks ","All Call","Online Alert")";
    // The limit applies after joining: "Jan Novák" has 9 characters and loses its last one, though
    // each name alone would fit.
    QTest::newRow("AT limit counts joined name")
        << CsvFamily::AT << false << 8 << "2300004|230||Jan|Novák|||||-|-"
        << R"("1","2300004","","Jan Nová","","","","","","")";
    // Each double quote turns into one blank and is not doubled, so Bob "Ace" ends as Bob, two
    // blanks, Ace and one blank. The comma may stay because this family puts every field in
    // quotes.
    QTest::newRow("AT double quote blanked, comma kept")
        << CsvFamily::AT << false << 0 << R"(2300005|230||Bob "Ace"||Brno, CZ|||a,b|-|-)"
        << R"("1","2300005","","Bob  Ace ","Brno, CZ","","","a,b","","")";
    // Curly quotes and the lone diaeresis become plain double quotes only when transliterated, so
    // blanking has to come after transliteration; the other way round they would end a quoted
    // field early.
    QTest::newRow("AT quote made by transliteration blanked")
        << CsvFamily::AT << true << 0 << "2300006|230||“Ace”|||||¨|-|-"
        << R"("1","2300006",""," Ace ","","",""," ","","")";
    // Carriage return and line feed are replaced one by one, so a pair of them leaves two blanks.
    QTest::newRow("AT line breaks blanked")
        << CsvFamily::AT << false << 0 << "2300007|230||a\r\nb||c\rd|||e\nf|-|-"
        << R"("1","2300007","","a  b","c d","","","e f","","")";

    QTest::newRow("BlueDV all columns") << CsvFamily::BlueDV << false << 0 << full
                                        << "2300001,OK1ABC,Jan,Novák,Praha,Středočeský,Czech Republic";
    QTest::newRow("BlueDV transliterated")
        << CsvFamily::BlueDV << true << 0 << accented << "2300002,OK1ZS,Jiri,Dvorak,Plzen,Plzensky,Cesko";
    QTest::newRow("BlueDV limit cuts names and places, not the call sign")
        << CsvFamily::BlueDV << true << 8
        << "2300003|230|ЩЩЩЩ|Alexandra|Ivanovna|Щука|Středočeský|Czech Republic||0|0"
        << "2300003,ShchShchShchShch,Alexandr,Ivanovna,Shchuka,Stredoce,Czech Re";
    // This family writes no quotes around its fields, so a comma inside a text would start a new
    // column. It becomes a blank, and "Smith, John" ends up with two blanks in the middle.
    QTest::newRow("BlueDV comma blanked, double quote kept")
        << CsvFamily::BlueDV << false << 0 << R"(2300004|230|A,B|Smith, John|"Jack"|||||-|-)"
        << R"(2300004,A B,Smith  John,"Jack",,,)";
    QTest::newRow("BlueDV line break blanked")
        << CsvFamily::BlueDV << false << 0 << "2300005|230||a\nb||||||-|-"
        << "2300005,,a b,,,,";
    QTest::newRow("Baofeng all columns") << CsvFamily::Baofeng << false << 0 << full
                                         << "2300001,OK1ABC,Jan,Novák,Praha,Středočeský,Czech Republic";
    QTest::newRow("Baofeng transliterated call sign, limit")
        << CsvFamily::Baofeng << true << 5 << accented << "2300002,OK1ZS,Jiri,Dvora,Plzen,Plzen,Cesko";

    QTest::newRow("RT4D all columns") << CsvFamily::RT4D << false << 0 << full
                                      << "2300001,OK1ABC,Jan Novák,Praha,Středočeský,Czech Republic,club";
    QTest::newRow("RT4D call sign never transliterated")
        << CsvFamily::RT4D << true << 0 << accented << "2300002,OK1ŽŠ,Jiri Dvorak,Plzen,Plzensky,Cesko,Lodz";
    // Here the city gets the full 8 characters, "Praha-vý", unlike in the AT family.
    QTest::newRow("RT4D limit cuts every text but the call sign")
        << CsvFamily::RT4D << false << 8
        << "2300003|230|OK1ABCDE|Alexandra|Ivanovna|Praha-východ|Středočeský|Czech Republic|remarks long|0|0"
        << "2300003,OK1ABCDE,Alexandr,Praha-vý,Středoče,Czech Re,remarks ";
    // Joining " Jan " and "Novák  " gives blanks at both ends; only those at the end go. The blank
    // in front and the two in the middle stay.
    QTest::newRow("RT4D name trimmed at its end only")
        << CsvFamily::RT4D << false << 0 << "2300004|230|| Jan |Novák  |||||-|-"
        << "2300004,, Jan  Novák,,,,";
    QTest::newRow("RT4D Name1 alone trimmed")
        << CsvFamily::RT4D << false << 0 << "2300005|230||Jan   ||||||-|-"
        << "2300005,,Jan,,,,";
    // The trimming has to follow the cut: "Jan Novák" cut to 4 characters is "Jan" with a blank,
    // which only then can be removed.
    QTest::newRow("RT4D cut leaves no trailing blank")
        << CsvFamily::RT4D << false << 4 << "2300006|230|OK1ABCDE|Jan|Novák|||||-|-"
        << "2300006,OK1ABCDE,Jan,,,,";
    // A contact without an ID still gets its line here, beginning with an empty first column. In
    // the other families such a contact is left out, as the round trip below shows.
    QTest::newRow("RT4D without ID") << CsvFamily::RT4D << false << 0 << "-|-|CS|Jan||||||-|-"
                                     << ",CS,Jan,,,,";
    QTest::newRow("RT4D comma blanked") << CsvFamily::RT4D << false << 0 << "2300007|230|A,B|a,b|||||x,y|-|-"
                                        << "2300007,A B,a b,,,,x y";
}

void TestCsvWriter::contactGivesLine()
{
    QFETCH(CsvFamily, family);
    QFETCH(bool, transliterate);
    QFETCH(int, limit);
    QFETCH(QString, contact);
    QFETCH(QString, line);

    ContactTable table(&m_types, &m_alerts);
    fill(table, {contact});
    // The first argument says whether diacritics are kept, hence the negation. A limit of 0 in a
    // row switches the limit off.
    const QByteArray bytes = write(family, table, OutputTransform(!transliterate, limit > 0, limit));
    // The file begins with the UTF-8 byte order mark. The header is taken from CsvFamilies here,
    // so its wording is checked only by the literal bytes in wholeFile_data().
    const QByteArray head = "\xef\xbb\xbf" + CsvFamilies::headerLine(family) + "\r\n";
    QVERIFY(bytes.startsWith(head));
    QVERIFY(bytes.endsWith("\r\n"));
    // What is left without the head and the final line break is the contact's line. The check of
    // the head above must come first, since sliced() may not start beyond the end.
    QCOMPARE(QString::fromUtf8(bytes.sliced(head.size()).chopped(2)), line);
}

void TestCsvWriter::wholeFile_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<QByteArray>("bytes");

    // Stored out of order: the file follows the IDs.
    const QStringList three{"3100001|310|K1AB|Bob||Boston|MA|USA||0|0", "2300001|230|OK1A|Jan||||CZ||1|1",
                            "2620001|262|DL1A|Uwe||||DE||2|0"};
    // The running number follows the ID order and not the stored order: 3100001 was appended first
    // and is number 3.
    QTest::newRow("AT numbered in ID order")
        << CsvFamily::AT << three
        << QByteArray(
               "\xef\xbb\xbf"
               R"("No.","Radio ID","Callsign","Name","City","State","Country","Remarks","Call Type","Call Alert")"
               "\r\n"
               R"("1","2300001","OK1A","Jan","","","CZ","","Group Call","Ring")"
               "\r\n"
               R"("2","2620001","DL1A","Uwe","","","DE","","All Call","None")"
               "\r\n"
               R"("3","3100001","K1AB","Bob","Boston","MA","USA","","Private Call","None")"
               "\r\n");
    QTest::newRow("BlueDV") << CsvFamily::BlueDV << three
                            << QByteArray(
                                   "\xef\xbb\xbfRADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\r\n"
                                   "2300001,OK1A,Jan,,,,CZ\r\n"
                                   "2620001,DL1A,Uwe,,,,DE\r\n"
                                   "3100001,K1AB,Bob,,Boston,MA,USA\r\n");
    QTest::newRow("Baofeng") << CsvFamily::Baofeng << three
                             << QByteArray(
                                    "\xef\xbb\xbfRadio ID,CallSign,Name,NickName,City,State,Country\r\n"
                                    "2300001,OK1A,Jan,,,,CZ\r\n"
                                    "2620001,DL1A,Uwe,,,,DE\r\n"
                                    "3100001,K1AB,Bob,,Boston,MA,USA\r\n");
    QTest::newRow("RT4D") << CsvFamily::RT4D << three
                          << QByteArray("\xef\xbb\xbfRadio ID,Callsign,Name,City,State,Country,Remarks\r\n"
                                        "2300001,OK1A,Jan,,,CZ,\r\n"
                                        "2620001,DL1A,Uwe,,,DE,\r\n"
                                        "3100001,K1AB,Bob,Boston,MA,USA,\r\n");
    // An empty list is no failure; it gives the byte order mark and the header line.
    QTest::newRow("empty list") << CsvFamily::RT4D << QStringList()
                                << QByteArray(
                                       "\xef\xbb\xbfRadio ID,Callsign,Name,City,State,Country,Remarks\r\n");
}

void TestCsvWriter::wholeFile()
{
    QFETCH(CsvFamily, family);
    QFETCH(QStringList, contacts);
    QFETCH(QByteArray, bytes);

    ContactTable table(&m_types, &m_alerts);
    fill(table, contacts);
    // Diacritics are kept and the limit is off, so the bytes show the layout alone.
    QCOMPARE(write(family, table, OutputTransform(true, false, 16)), bytes);
}

// Each row lists the contacts as they come back and how many were left out. No family has a column
// for the second number, yet it is expected again; in these rows it equals the first three digits
// of the ID. A state "None" and a country of one blank must survive as plain text.
void TestCsvWriter::roundTripLosesOnlyWhatTheFormatCannotHold_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<QStringList>("readBack");
    QTest::addColumn<int>("leftOut");

    // The store holds one contact without an ID at most; only the RT-4D format can carry it.
    const QStringList contacts{"-|-|NOID|Eva||||||-|-",
                               "2300001|230|OK1ABC|Jan|Novák|Praha|Středočeský|Czech Republic|club|1|2",
                               "3100001|310|K1AB|Bob||Boston|MA|United States||-|-",
                               "4400001|440|JA1XYZ|太郎|山田|東京|None| |x|2|-"};
    QTest::newRow("AT merges the names, leaves out the contact without ID")
        << CsvFamily::AT << contacts
        << QStringList{"2300001|230|OK1ABC|Jan Novák||Praha|Středočeský|Czech Republic|club|1|2",
                       "3100001|310|K1AB|Bob||Boston|MA|United States||-|-",
                       "4400001|440|JA1XYZ|太郎 山田||東京|None| |x|2|-"}
        << 1;
    // Both seven-column families have no columns for remarks and codes. The codes come back as 0
    // and not as unset, which differs from the RT4D row below.
    const QStringList sevenColumns{"2300001|230|OK1ABC|Jan|Novák|Praha|Středočeský|Czech Republic||0|0",
                                   "3100001|310|K1AB|Bob||Boston|MA|United States||0|0",
                                   "4400001|440|JA1XYZ|太郎|山田|東京|None| ||0|0"};
    QTest::newRow("BlueDV drops remarks, codes and the contact without ID")
        << CsvFamily::BlueDV << contacts << sevenColumns << 1;
    QTest::newRow("Baofeng drops remarks, codes and the contact without ID")
        << CsvFamily::Baofeng << contacts << sevenColumns << 1;
    // The names come back joined in the first name, and the codes as unset.
    QTest::newRow("RT4D merges the names and drops the codes")
        << CsvFamily::RT4D << contacts
        << QStringList{"-|-|NOID|Eva||||||-|-",
                       "2300001|230|OK1ABC|Jan Novák||Praha|Středočeský|Czech Republic|club|-|-",
                       "3100001|310|K1AB|Bob||Boston|MA|United States||-|-",
                       "4400001|440|JA1XYZ|太郎 山田||東京|None| |x|-|-"}
        << 0;
}

void TestCsvWriter::roundTripLosesOnlyWhatTheFormatCannotHold()
{
    QFETCH(CsvFamily, family);
    QFETCH(QStringList, contacts);
    QFETCH(QStringList, readBack);
    QFETCH(int, leftOut);

    ContactTable table(&m_types, &m_alerts);
    fill(table, contacts);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    NullProgress progress;
    const CsvWriteResult written =
        CsvWriter::write(family, table, codes(), OutputTransform(true, false, 16), buffer, progress);
    QVERIFY(written.ok);
    QCOMPARE(written.leftOut, leftOut);
    // Lines written and contacts left out add up to the list: 3 and 1 for three of the families, 4
    // and 0 for RT4D.
    QCOMPARE(written.written, readBack.size());
    const QByteArray bytes = buffer.data();
    // The running number counts the lines written.
    if (family == CsvFamily::AT)
        QVERIFY(bytes.contains("\r\n\"1\",\"2300001\","));

    ContactTable again(&m_types, &m_alerts);
    const CsvReadResult result = CsvReader::read(family, codes(), bytes, again, progress);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(toText(again), readBack);
    // A second trip loses nothing more.
    ContactTable third(&m_types, &m_alerts);
    // Here the contacts already read back are written and read again, so a loss that grew with
    // every trip, such as another cut or trimmed text, would show.
    QVERIFY(CsvReader::read(family, codes(), write(family, again, OutputTransform(true, false, 16)), third,
                            progress)
                .ok);
    QCOMPARE(toText(third), readBack);
}

void TestCsvWriter::currentContactStays()
{
    ContactTable table(&m_types, &m_alerts);
    fill(table, {"1|1||||||||0|0", "2|2||||||||0|0", "3|3||||||||0|0"});
    QVERIFY(table.setCurrentRow(1));
    // The writer has to go through all rows without moving the table's current row, which a user
    // may be looking at.
    write(CsvFamily::AT, table, OutputTransform(false, true, 16));
    QCOMPARE(table.currentRow(), 1);
}

void TestCsvWriter::deviceFailureIsReported()
{
    ContactTable table(&m_types, &m_alerts);
    table.suspendListeners();
    for (int i = 0; i < 5000; ++i)
        QVERIFY(table.appendRecord(
            fromText(QStringLiteral("%1|230|OK1ABC|Jan|Novák|Praha||CZ||0|0").arg(2300000 + i))));
    table.resumeListeners();

    // One line takes 37 bytes here ("Novák" counts 6 in UTF-8), so 5000 lines need about 185,000
    // bytes and the device refuses partway, after 102,400 at most.
    FailingDevice device(100 * 1024);
    NullProgress progress;
    const CsvWriteResult full = CsvWriter::write(CsvFamily::BlueDV, table, codes(),
                                                 OutputTransform(true, false, 16), device, progress);
    QVERIFY(!full.ok);
    QCOMPARE(full.failure.systemText, "No space left on device");
    QCOMPARE(full.failure.problem, FileProblem::DiskFull);

    // A device that was never opened must give an ordinary failure with a text.
    QBuffer closed;
    const CsvWriteResult notOpen = CsvWriter::write(CsvFamily::BlueDV, table, codes(),
                                                    OutputTransform(true, false, 16), closed, progress);
    QVERIFY(!notOpen.ok);
    QVERIFY(!notOpen.failure.systemText.isEmpty());
}

void TestCsvWriter::failedReplaceKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("disk full while writing") << "disk full";
    QTest::newRow("folder not writable") << "read-only folder";
}

// Both rows ask for the same: the write fails with a text, the earlier file keeps its bytes, and
// no helper file stays in the folder.
void TestCsvWriter::failedReplaceKeepsEarlierFile()
{
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    const QByteArray earlier =
        "\xef\xbb\xbfRADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\r\n1,A,,,,,\r\n";
    {
        // The file object ends with this block, which closes it, so the earlier content is on disk
        // before the writer starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    ContactTable table(&m_types, &m_alerts);
    table.suspendListeners();
    for (int i = 0; i < 5000; ++i)
        QVERIFY(table.appendRecord(
            fromText(QStringLiteral("%1|230|OK1ABC|Jan|Novák|Praha||CZ||0|0").arg(2300000 + i))));
    table.resumeListeners();

    NullProgress progress;
    CsvWriteResult result;
    if (failure == u"disk full") {
        // A line of this list takes at least 77 bytes, so the file would exceed 380,000 bytes
        // against a limit of 65,536. The limit ends with the branch, before the results are
        // checked.
        FileSizeLimit limit(64 * 1024);
        result = CsvWriter::writeFile(CsvFamily::AT, table, codes(), OutputTransform(false, true, 16), path,
                                      progress);
    } else {
        if (geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        // The folder loses its write permission, so no file can be created or renamed in it, while
        // list.csv itself could still be opened for writing. A writer that overwrote it in place
        // would succeed and fail this test.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        result = CsvWriter::writeFile(CsvFamily::AT, table, codes(), OutputTransform(false, true, 16), path,
                                      progress);
        // Restored before the first check, because a failing check returns at once and the
        // temporary folder could then not be emptied.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.failure.systemText.isEmpty());
    QCOMPARE(TestFiles::read(path), earlier);
    // Hidden files are listed too, so that a leftover temporary file with a leading dot is found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});
}

void TestCsvWriter::replaceWritesNewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Far longer than the new list, so that old bytes left behind the new end would show up in
        // the comparison.
        file.write(QByteArray(10000, 'x'));
    }
    ContactTable table(&m_types, &m_alerts);
    fill(table, {"2300001|230|OK1A|Jan||||CZ||1|1"});
    NullProgress progress;
    QVERIFY(CsvWriter::writeFile(CsvFamily::BlueDV, table, codes(), OutputTransform(true, false, 16), path,
                                 progress)
                .ok);
    QCOMPARE(TestFiles::read(path), write(CsvFamily::BlueDV, table, OutputTransform(true, false, 16)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});
}

// A list far longer than one piece of the output, written on both threads: every line in ID order, numbered
// without a gap where the contact without an ID is left out, and read back as it was.
void TestCsvWriter::largeListKeepsOrderAndNumbers()
{
    constexpr int contacts = 30000;
    ContactTable table(&m_types, &m_alerts);
    table.suspendListeners();
    // This contact sorts to row 0 but gets no line in the AT family, so from here on a row of the
    // table is one ahead of the same contact in the file.
    QVERIFY(table.appendRecord(fromText(QStringLiteral("-|-|NOID|Without|Id|||||-|-"))));
    for (int i = 0; i < contacts; ++i) {
        // In descending order, so the written order comes from the table and not from the appends.
        const int id = 9000000 - 7 * i;
        QVERIFY(table.appendRecord(
            fromText(QStringLiteral("%1|900|C%2|Jméno %2|Příjmení|||||1|2").arg(id).arg(i % 1000))));
    }
    table.resumeListeners();

    const QByteArray bytes = write(CsvFamily::AT, table, OutputTransform(false, true, 16));
    // The last piece is empty because the file ends with a line feed. The header is piece 0, so
    // the contact numbered n is piece n.
    QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), contacts + 1);
    for (int number = 1; number <= contacts; ++number) {
        // Number 1 belongs to the contact appended last, with ID 9000000 - 7 * 29999 = 8790007,
        // and number 30000 to ID 9000000.
        const QByteArray expected = '"' + QByteArray::number(number) + "\",\"" +
                                    QByteArray::number(9000000 - 7 * (contacts - number)) + "\",";
        if (!lines[number].startsWith(expected))
            QFAIL(
                qPrintable(QStringLiteral("line %1: %2").arg(number).arg(QString::fromUtf8(lines[number]))));
    }

    ContactTable readBack(&m_types, &m_alerts);
    NullProgress progress;
    QVERIFY(CsvReader::read(CsvFamily::AT, codes(), bytes, readBack, progress).ok);
    QCOMPARE(readBack.count(), contacts);
    for (int row = 0; row < contacts; row += 997) {
        // One row in 997 is compared, 31 in all, to keep the test short. The + 1 steps over the
        // contact without an ID.
        QCOMPARE(readBack.record(row).id, table.record(row + 1).id);
        // Row 0 was appended as i = 29999, so its name holds 999. Joined, transliterated and cut
        // to 16 characters it reads "Jmeno 999 Prijme", which is what the reader has to find as
        // the first name.
        const QString name = u"Jméno " + QString::number((contacts - 1 - row) % 1000) + u" Příjmení";
        QCOMPARE(readBack.record(row).firstName, OutputTransform(false, true, 16).text(name));
    }
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
