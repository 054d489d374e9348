#include "RecordingProgress.h"
#include "TestContacts.h"
#include "TestFiles.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvLineReader.h"
#include "core/csv/CsvReader.h"
#include "core/interaction/NullProgress.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactTableListener.h"
#include "core/model/DataModule.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using TestContacts::toText;

QByteArray withHeader(CsvFamily family, const QByteArray &lines)
{
    return CsvFamilies::headerLine(family) + "\r\n" + lines;
}

// Writes down, as words, which notifications a table sends. An insertion or removal leaves a word
// for its first half only, so one inserted row gives one "insert"; a reset leaves both halves,
// "reset?" and then "reset", which shows their order.
class ResetCounter : public ContactTableListener
{
public:
    QStringList events;
    void contactAboutToBeInserted(int) override { events << QStringLiteral("insert"); }
    void contactInserted(int) override {}
    void contactAboutToBeRemoved(int) override { events << QStringLiteral("remove"); }
    void contactRemoved(int) override {}
    void contactChanged(int) override { events << QStringLiteral("change"); }
    void contactsChanged(ContactField) override { events << QStringLiteral("changes"); }
    void contactsAboutToBeReset() override { events << QStringLiteral("reset?"); }
    void contactsReset() override { events << QStringLiteral("reset"); }
    // Kept apart from `events`, so that a change of the current row does not disturb the
    // comparison of the event list.
    void currentChanged(int row) override { current = row; }
    // Neither a row nor the -1 of an empty table, so a notification that never came cannot pass
    // for one that did.
    int current = -2;
};
} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

public:
    // Gives codes 0, 1 and 2 their names before any slot runs. The last two fields of the expected
    // texts are these codes: "Group Call" and "Ring" both come out as 1, "All Call" and "Online
    // Alert" as 2.
    TestCsvReader()
    {
        for (int code = 0; code < 3; ++code) {
            m_types.append(code, DataModule::callTypeName(code));
            m_alerts.append(code, DataModule::callAlertName(code));
        }
    }

private Q_SLOTS:
    void lineGivesContact_data();
    void lineGivesContact();
    void spreadsheetLineGivesContact_data();
    void spreadsheetLineGivesContact();
    void singleByteEncodings_data();
    void singleByteEncodings();
    void failureKeepsRowsAbove_data();
    void failureKeepsRowsAbove();
    void lineEndsAndByteOrderMark_data();
    void lineEndsAndByteOrderMark();
    void largeFiles_data();
    void largeFiles();
    void firstFailureWinsAcrossPieces_data();
    void firstFailureWinsAcrossPieces();
    void loadIsOneResetWithFirstContactCurrent_data();
    void loadIsOneResetWithFirstContactCurrent();
    void progressCountsLines_data();
    void progressCountsLines();
    void deviceAndFile();
    void lineFarTooLongIsNamed_data();
    void lineFarTooLongIsNamed();
    void fileCutShortWhileReadIsNamed();

private:
    CsvCodeNames codes() const { return {m_types, m_alerts}; }

    // The same list read from its file on disk, or from its bytes in memory.
    CsvReadResult readBlueDv(bool fromFile, const QString &path, const QByteArray &bytes, ContactTable &table,
                             Progress &progress) const
    {
        // The file branch ignores `bytes` and the memory branch ignores `path`, so the caller has
        // to write the same bytes to `path` first for the two runs to be comparable.
        return fromFile ? CsvReader::readFile(CsvFamily::BlueDV, codes(), path, table, progress)
                        : CsvReader::read(CsvFamily::BlueDV, codes(), bytes, table, progress);
    }

    // The tables in the tests are given pointers to these two members, so they live in the test
    // object, which outlasts every local table.
    CodeNameTable m_types;
    CodeNameTable m_alerts;
};

// One line, read under the family's own header, and the contact it must become. In the expected
// text "-" stands for a missing ID, group or code, while an empty text field shows nothing between
// its bars. The group normally comes from the first three digits, as 230 from 2300001.
void TestCsvReader::lineGivesContact_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>(
        "contact"); // ID|group|call sign|name1|name2|city|state|country|remarks|type|alert

    // 45 characters go in and 40 must come out; the call sign in the same row shrinks from 10
    // characters to 8.
    const QString longText = QString(45, u'x');
    const QString cutText = QString(40, u'x');

    // An AT line has ten values. The first is a running number that leaves no trace in the
    // contact, the ID is the second, and the single name goes to name1, so name2 stays empty.
    QTest::newRow("AT plain") << CsvFamily::AT
                              << QByteArray(R"("1","2300001","OK1ABC","Jan Novák","Praha","Středočeský",)"
                                            R"("Czech Republic","club","Group Call","Ring")")
                              << "2300001|230|OK1ABC|Jan Novák||Praha|Středočeský|Czech Republic|club|1|1";
    QTest::newRow("AT separators between quotes are ignored")
        << CsvFamily::AT
        << QByteArray(R"("7";"3100001";"K1AB";"Bob";"Boston";"MA";"United States";"";"Private Call";"None")")
        << "3100001|310|K1AB|Bob||Boston|MA|United States||0|0";
    // Ten quoted values remain once x, junk, tail, the blanks and the comma are passed over: 1,
    // the ID 91, then A as call sign, B as name, C to F as city, state, country and remarks, and
    // the two code names.
    QTest::newRow("AT anything outside quotes is ignored")
        << CsvFamily::AT
        << QByteArray(R"(x"1" , "91" junk "A" "B" "C" "D" "E" "F" "All Call" "Online Alert" tail)")
        << "91|91|A|B||C|D|E|F|2|2";
    QTest::newRow("AT comma inside quotes stays in the value")
        << CsvFamily::AT << QByteArray(R"("1","2620001","DL1X","Müller, Hans","Köln","","","a,b","","")")
        << "2620001|262|DL1X|Müller, Hans||Köln|||a,b|-|-";
    // "group call" differs from the stored name in case and "ring " by a trailing blank. Neither
    // matches, and an unknown name gives no code instead of failing the line.
    QTest::newRow("AT call type and alert compared exactly")
        << CsvFamily::AT << QByteArray(R"("1","2300002","","","","","","","group call","ring ")")
        << "2300002|230||||||||-|-";
    // The end of the line closes the tenth value, so "Ring" still matches code 1. The line counts
    // as complete, unlike one with nine values, which failureKeepsRowsAbove_data expects to be
    // refused.
    QTest::newRow("AT last value without its closing quote")
        << CsvFamily::AT << QByteArray(R"("1","2300003","","","","","","","Group Call","Ring)")
        << "2300003|230||||||||1|1";
    // The ID becomes the number 230001, but the group is taken with the zero in place: 023 gives
    // 23, where the first three digits of 230001 would give 230.
    QTest::newRow("AT leading zero of the ID reaches the group rule")
        << CsvFamily::AT << QByteArray(R"("1","0230001","","","","","","","","")") << "230001|23||||||||-|-";
    QTest::newRow("AT long values are cut by the store")
        << CsvFamily::AT << (R"("1","2300004","OK1ABCDEFG",")" + longText.toUtf8() + R"(","","","","","","")")
        << "2300004|230|OK1ABCDE|" + cutText + "||||||-|-";

    // Seven values, with no call type or alert among them. Contacts of BlueDV and Baofeng come out
    // with code 0 for both, while those of RT4D come out with none.
    QTest::newRow("BlueDV plain") << CsvFamily::BlueDV
                                  << QByteArray("2300001,OK1ABC,Jan,Novák,Praha,Středočeský,Czech Republic")
                                  << "2300001|230|OK1ABC|Jan|Novák|Praha|Středočeský|Czech Republic||0|0";
    // Blanks are data here: a last name of one blank stays one blank, the two blanks after the
    // city stay, and the word None is an ordinary name.
    QTest::newRow("BlueDV user list quirks kept as read")
        << CsvFamily::BlueDV << QByteArray("1234567,N0CALL,None, ,Denver  ,,United States")
        << "1234567|123|N0CALL|None| |Denver  ||United States||0|0";
    QTest::newRow("BlueDV further values ignored")
        << CsvFamily::BlueDV << QByteArray("4400001,JA1XYZ,太郎,山田,東京,,Japan,extra,more")
        << "4400001|440|JA1XYZ|太郎|山田|東京||Japan||0|0";
    // The quotes become part of the name under the family's own header. Under a quoted or
    // semicolon header, as in spreadsheetLineGivesContact_data, the quotes around a value are
    // taken off.
    QTest::newRow("BlueDV double quote is an ordinary character")
        << CsvFamily::BlueDV << QByteArray(R"(2020001,SV1AB,"Γιώργος",Παπαδόπουλος,Αθήνα,,Greece)")
        << R"(2020001|202|SV1AB|"Γιώργος"|Παπαδόπουλος|Αθήνα||Greece||0|0)";
    // An ID with fewer than three digits has no prefix to cut, so 91 is its group as well.
    QTest::newRow("BlueDV short ID is its own group")
        << CsvFamily::BlueDV << QByteArray("91,,,,,,") << "91|91||||||||0|0";
    QTest::newRow("Baofeng plain") << CsvFamily::Baofeng
                                   << QByteArray("2500001,R1ABC,Олег,Иванов,Москва,,Russia")
                                   << "2500001|250|R1ABC|Олег|Иванов|Москва||Russia||0|0";

    QTest::newRow("RT4D plain") << CsvFamily::RT4D
                                << QByteArray(
                                       "2300001,OK1ABC,Jan Novák,Praha,Středočeský,Czech Republic,club")
                                << "2300001|230|OK1ABC|Jan Novák||Praha|Středočeský|Czech Republic|club|-|-";
    // RT4D accepts an empty ID, and the contact then has no group either. The same empty ID in a
    // BlueDV line is a failure, see failureKeepsRowsAbove_data.
    QTest::newRow("RT4D empty ID gives a contact without ID and group")
        << CsvFamily::RT4D << QByteArray(",OK1ABC,Jan,,,,") << "-|-|OK1ABC|Jan||||||-|-";
    QTest::newRow("RT4D empty pieces stay empty")
        << CsvFamily::RT4D << QByteArray("2300005,,,,,,") << "2300005|230||||||||-|-";
    // The seventh value, F, is the remarks; G is the eighth and is dropped without a failure.
    QTest::newRow("RT4D further values ignored")
        << CsvFamily::RT4D << QByteArray("2300006,A,B,C,D,E,F,G") << "2300006|230|A|B||C|D|E|F|-|-";
}

// `ok` is tested before the contents, so a refused line reports the reader's reason instead of a
// difference between two lists.
void TestCsvReader::lineGivesContact()
{
    QFETCH(CsvFamily, family);
    QFETCH(QByteArray, line);
    QFETCH(QString, contact);

    ContactTable table(&m_types, &m_alerts);
    NullProgress progress;
    const CsvReadResult result =
        CsvReader::read(family, codes(), withHeader(family, line + "\r\n"), table, progress);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(result.contacts, 1);
    QCOMPARE(toText(table), QStringList{contact});
}

// These rows bring their own header, because the header decides how the lines below it are split:
// which separator counts and whether quotes enclose a value. The same family can therefore read a
// comma as a separator in one row and as text in another.
void TestCsvReader::spreadsheetLineGivesContact_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("contact");

    const QByteArray atCommas = "No.,Radio ID,Callsign,Name,City,State,Country,Remarks,Call Type,Call Alert";
    QByteArray atSemicolons = atCommas;
    // Same column names, other separator, so the two AT headers differ in nothing else.
    atSemicolons.replace(',', ';');

    QTest::newRow("AT without quotes") << CsvFamily::AT << atCommas
                                       << QByteArray("1,2300001,OK1ABC,Jan Novák,Praha,,Czech Republic,club,"
                                                     "Group Call,Ring")
                                       << "2300001|230|OK1ABC|Jan Novák||Praha||Czech Republic|club|1|1";
    // The commas inside both quoted values must not split them. If they did, the later values
    // would shift and the code names would no longer be in the ninth and tenth places.
    QTest::newRow("AT quoted value holds the separator")
        << CsvFamily::AT << atCommas
        << QByteArray(R"(1,2620001,DL1X,"Müller, Hans",Köln,,,"a,b",Private Call,None)")
        << "2620001|262|DL1X|Müller, Hans||Köln|||a,b|0|0";
    // The outer pair encloses the value and each doubled quote inside stands for one. In the
    // remarks, three quotes, x and three quotes thus leave x between single quote characters.
    QTest::newRow("AT doubled quotes are one quote")
        << CsvFamily::AT << atCommas << QByteArray(R"(1,2300002,,"Petr ""Pet"" Dvořák",,,,"""x""",,)")
        << R"(2300002|230||Petr "Pet" Dvořák|||||"x"|-|-)";
    // The closing quote ends the quoted part, not the value, so the blank and the surname after it
    // are joined to what the quotes held.
    QTest::newRow("AT text after a closing quote is kept")
        << CsvFamily::AT << atCommas << QByteArray(R"(1,2300003,,"Jan" Novák,,,,,,)")
        << "2300003|230||Jan Novák||||||-|-";
    QTest::newRow("AT last quoted value without its closing quote")
        << CsvFamily::AT << atCommas << QByteArray(R"(1,2300004,,,,,,,Group Call,"Ring)")
        << "2300004|230||||||||1|1";
    QTest::newRow("AT semicolons, a comma is text")
        << CsvFamily::AT << atSemicolons
        << QByteArray("1;2300005;OK1ABC;Jan Novák;Praha, Západ;;Czech Republic;;Group Call;Ring")
        << "2300005|230|OK1ABC|Jan Novák||Praha, Západ||Czech Republic||1|1";
    QTest::newRow("AT semicolons, quoted semicolon")
        << CsvFamily::AT << atSemicolons << QByteArray(R"(1;2300006;;;"a;b";;;;;)")
        << "2300006|230||||a;b||||-|-";
    // A header with quotes keeps the AT reading by quotes, so the semicolon in A;B is text. The
    // header has four names and the line ten values, and the line is still accepted.
    QTest::newRow("AT quoted header with semicolons keeps its own reading")
        << CsvFamily::AT << QByteArray(R"("No.";"Radio ID";"Callsign";"Name")")
        << QByteArray(R"("1";"2300007";"A;B";"";"";"";"";"";"";"")") << "2300007|230|A;B|||||||-|-";
    // The ID stands without quotes among quoted values, so one line may mix both kinds.
    QTest::newRow("BlueDV with every text quoted")
        << CsvFamily::BlueDV
        << QByteArray(R"("RADIO_ID","CALLSIGN","FIRST_NAME","LAST_NAME","CITY","STATE","COUNTRY")")
        << QByteArray(R"(2300001,"OK1ABC","Jan","Novák","Praha, Západ","","Czech Republic")")
        << "2300001|230|OK1ABC|Jan|Novák|Praha, Západ||Czech Republic||0|0";
    QTest::newRow("BlueDV semicolons")
        << CsvFamily::BlueDV << QByteArray("RADIO_ID;CALLSIGN;FIRST_NAME;LAST_NAME;CITY;STATE;COUNTRY")
        << QByteArray(R"(2300001;OK1ABC;Jan;Novák;"Praha; Západ";;Czech Republic)")
        << "2300001|230|OK1ABC|Jan|Novák|Praha; Západ||Czech Republic||0|0";
}

void TestCsvReader::spreadsheetLineGivesContact()
{
    QFETCH(CsvFamily, family);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, line);
    QFETCH(QString, contact);

    ContactTable table(&m_types, &m_alerts);
    NullProgress progress;
    // Three lines, so that a value put together from quotes cannot outlive its line unnoticed.
    const QByteArray bytes = header + "\r\n" + line + "\r\n" + line + "\r\n";
    const CsvReadResult result = CsvReader::read(family, codes(), bytes, table, progress);
    QCOMPARE(result.failedLine, 3); // the same ID twice
    QCOMPARE(result.lineFailure, CsvReadResult::LineFailure::DuplicateId);
    QCOMPARE(toText(table), QStringList{contact});
}

// `name` holds the raw bytes of a first name and `expected` the characters they must become in the
// given encoding.
void TestCsvReader::singleByteEncodings_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");

    // Every Czech letter with a diacritic, small and capital, as Czech Windows writes them.
    QTest::newRow("windows-1250 Czech")
        << TextEncoding::Windows1250
        << QByteArray("\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xF9\xFA\xEF\xF2\x9D "
                      "\xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9\xD9\xDA\xCF\xD2\x8D")
        << QStringLiteral("ěščřžýáíéůúďňť ĚŠČŘŽÝÁÍÉŮÚĎŇŤ");
    // The second half uses bytes between 0x80 and 0x9F, which are signs in windows-1250 and
    // control characters in ISO-8859-1, so mixing up the two encodings would show.
    QTest::newRow("windows-1250 Polish and signs")
        << TextEncoding::Windows1250 << QByteArray("\xB9\xEA\xB3\x9C\x9F\xBF \x80\x84\x93\x94\x96")
        << QStringLiteral("ąęłśźż €„“”–");
    // Byte 0xA0 must arrive as the no-break space U+00A0, not as an ordinary blank.
    QTest::newRow("ISO-8859-1") << TextEncoding::Latin1 << QByteArray("J\xFCrgen M\xFCller \xE9\xE8\xA0.")
                                << QStringLiteral("Jürgen Müller éè\u00A0.");
    // In another encoding those three bytes are letters, not a byte-order mark.
    QTest::newRow("no byte-order mark outside UTF-8")
        << TextEncoding::Latin1 << QByteArray("\xEF\xBB\xBF") << QStringLiteral("ï»¿");
}

void TestCsvReader::singleByteEncodings()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);

    ContactTable table(&m_types, &m_alerts);
    NullProgress progress;
    const QByteArray bytes =
        CsvFamilies::headerLine(CsvFamily::BlueDV) + "\r\n2300001,OK1ABC," + name + ",,,,\r\n";
    // The two empty arguments stand where progressCountsLines passes its begin and end texts; they
    // are spelled out to reach the encoding after them.
    const CsvReadResult result =
        CsvReader::read(CsvFamily::BlueDV, codes(), bytes, table, progress, {}, {}, encoding);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(table.record(0).firstName, expected);
}

// `kept` lists the IDs in table order, which is ascending and not the order of the file, with -1
// for a contact without an ID.
void TestCsvReader::failureKeepsRowsAbove_data()
{
    QTest::addColumn<CsvFamily>("family");
    QTest::addColumn<QByteArray>("lines"); // after the header
    QTest::addColumn<qsizetype>("failedLine");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QList<qint32>>("kept");

    const QByteArray good = "2300001,A,,,,,\r\n2300002,B,,,,,\r\n";
    const QByteArray goodAt = R"("1","2300001","","","","","","","","")"
                              "\r\n";
    QTest::newRow("duplicate ID") << CsvFamily::BlueDV << good + "2300001,C,,,,,\r\n2300003,D,,,,,\r\n"
                                  << qsizetype(4) << "duplicate TG/DMR ID 2300001"
                                  << QList<qint32>{2300001, 2300002};
    // The repeated ID is not next to its first use, so comparing neighbouring lines would not find
    // it. The two kept contacts come out sorted, 2300001 before 2300009.
    QTest::newRow("duplicate ID out of order")
        << CsvFamily::Baofeng << QByteArray("2300009,A,,,,,\r\n2300001,B,,,,,\r\n2300009,C,,,,,\r\n")
        << qsizetype(4) << "duplicate TG/DMR ID 2300009" << QList<qint32>{2300001, 2300009};
    // One contact without an ID is allowed and sorts first; a second one counts as a duplicate of
    // it.
    QTest::newRow("second contact without ID")
        << CsvFamily::RT4D << QByteArray(",A,,,,,\r\n2300001,B,,,,,\r\n,C,,,,,\r\n") << qsizetype(4)
        << "duplicate contact without a TG/DMR ID" << QList<qint32>{-1, 2300001};
    // The valid contact after the empty line must not be stored: reading stops at the failure and
    // does not skip over it.
    QTest::newRow("empty line in the middle")
        << CsvFamily::BlueDV << good + "\r\n2300003,C,,,,,\r\n"
        << qsizetype(4) << "empty line" << QList<qint32>{2300001, 2300002};
    QTest::newRow("empty line at the end") << CsvFamily::BlueDV << good + "\r\n"
                                           << qsizetype(4) << "empty line" << QList<qint32>{2300001, 2300002};
    QTest::newRow("ID not a number") << CsvFamily::BlueDV << good + "23000x3,C,,,,,\r\n"
                                     << qsizetype(4) << "ID is not a number"
                                     << QList<qint32>{2300001, 2300002};
    QTest::newRow("ID a single blank")
        << CsvFamily::Baofeng << good + " ,C,,,,,\r\n"
        << qsizetype(4) << "ID is not a number" << QList<qint32>{2300001, 2300002};
    QTest::newRow("ID empty") << CsvFamily::BlueDV << QByteArray(",C,,,,,\r\n") << qsizetype(2)
                              << "ID is not a number" << QList<qint32>{};
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0 and pass as a number,
    // so the range has to be checked.
    QTest::newRow("ID beyond 32 bits")
        << CsvFamily::BlueDV << good + "4294967296,C,,,,,\r\n"
        << qsizetype(4) << "ID is not a number" << QList<qint32>{2300001, 2300002};
    QTest::newRow("RT4D ID not a number")
        << CsvFamily::RT4D << good + "abc,C,,,,,\r\n"
        << qsizetype(4) << "ID is not a number" << QList<qint32>{2300001, 2300002};
    QTest::newRow("AT ID not a number") << CsvFamily::AT << goodAt + R"("2","","","","","","","","","")"
                                        << qsizetype(3) << "ID is not a number" << QList<qint32>{2300001};
    // Five commas make six values, one fewer than the seven of the good lines.
    QTest::newRow("too few commas") << CsvFamily::BlueDV << good + "2300003,C,,,,\r\n"
                                    << qsizetype(4) << "too few values" << QList<qint32>{2300001, 2300002};
    QTest::newRow("RT4D too few commas") << CsvFamily::RT4D << QByteArray("2300003\r\n") << qsizetype(2)
                                         << "too few values" << QList<qint32>{};
    QTest::newRow("AT too few quotes") << CsvFamily::AT << goodAt + R"("2","2300002","","","","","","","")"
                                       << qsizetype(3) << "too few values" << QList<qint32>{2300001};
    // Blanks are not trimmed away first, so this is a line with too few values and not an empty
    // line.
    QTest::newRow("a line of blanks") << CsvFamily::AT << goodAt + "   \r\n"
                                      << qsizetype(3) << "too few values" << QList<qint32>{2300001};
    QTest::newRow("Latin-1 byte") << CsvFamily::BlueDV << good + "2300003,C,M\xfcller,,,,\r\n"
                                  << qsizetype(4) << "not valid UTF-8" << QList<qint32>{2300001, 2300002};
    // 0xC3 starts a sequence of two bytes. The CR after it must still end the line and not be
    // taken for the second byte, or the failure would be told for the wrong place.
    QTest::newRow("sequence cut by the line end")
        << CsvFamily::BlueDV << good + "2300003,C,,,,,\xc3\r\n"
        << qsizetype(4) << "not valid UTF-8" << QList<qint32>{2300001, 2300002};
    // These two bytes would spell a slash in a longer form than needed, which UTF-8 forbids.
    QTest::newRow("overlong slash") << CsvFamily::BlueDV << good + "2300003,\xc0\xaf,,,,,\r\n"
                                    << qsizetype(4) << "not valid UTF-8" << QList<qint32>{2300001, 2300002};
    // The three bytes would give U+D800, half of a UTF-16 pair, which is not a character that
    // UTF-8 may encode.
    QTest::newRow("encoded surrogate")
        << CsvFamily::RT4D << good + "2300003,\xed\xa0\x80,,,,,\r\n"
        << qsizetype(4) << "not valid UTF-8" << QList<qint32>{2300001, 2300002};
    QTest::newRow("bad bytes in the header") << CsvFamily::BlueDV << QByteArray("2300001,A,,,,,\r\n")
                                             << qsizetype(1) << "not valid UTF-8" << QList<qint32>{};
}

void TestCsvReader::failureKeepsRowsAbove()
{
    QFETCH(CsvFamily, family);
    QFETCH(QByteArray, lines);
    QFETCH(qsizetype, failedLine);
    QFETCH(QString, reason);
    QFETCH(QList<qint32>, kept);

    QByteArray bytes = withHeader(family, lines);
    // 0xFF occurs nowhere in valid UTF-8. It goes in after the first three bytes, past the place
    // of a byte-order mark.
    if (failedLine == 1)
        bytes.insert(3, '\xff');

    ContactTable table(&m_types, &m_alerts);
    NullProgress progress;
    // This contact is missing from every `kept` list, so a read that fails on a line must still
    // have replaced the old contents.
    QVERIFY(table.appendRecord(TestContacts::contact(999)));
    const CsvReadResult result = CsvReader::read(family, codes(), bytes, table, progress);
    QVERIFY(!result.ok);
    QCOMPARE(result.failedLine, failedLine);
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.contacts, kept.size());
    QList<qint32> ids;
    for (int row = 0; row < table.count(); ++row)
        ids << table.idAt(row).value_or(-1);
    QCOMPARE(ids, kept);
    // The first contact is current after a partial load; an empty table has no current row.
    QCOMPARE(table.currentRow(), kept.isEmpty() ? -1 : 0);
    // The read ended early, and the table must not be left with its listeners suspended.
    QVERIFY(!table.listenersSuspended());
}

void TestCsvReader::lineEndsAndByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QList<QByteArray> lines{"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY",
                                  "2300001,OK1ABC,Jan,Novák,Praha,,Czech Republic",
                                  "2620001,DL1XYZ,Jürgen,,Köln,NRW,Germany", "3100001,K1AB,Bob,,,,"};
    const QByteArray bom = "\xef\xbb\xbf";
    for (const char *end : {"\r\n", "\n", "\r"}) {
        const QByteArray joined = lines.join(end);
        // Makes the ends readable in the test names: the CR LF rows are called CRLF.
        const QByteArray name = QByteArray(end).replace('\r', "CR").replace('\n', "LF");
        QTest::newRow(QByteArray(name + " without BOM")) << joined + end;
        QTest::newRow(QByteArray(name + " with BOM")) << bom + joined + end;
        // The last contact has no end after it and must be stored all the same.
        QTest::newRow(QByteArray(name + " last line without end")) << bom + joined;
    }
    // Uses all three ends in one list and none after the last line. The lone CR is followed
    // directly by a digit, so it has to end its line without an LF.
    QTest::newRow("mixed") << bom + lines[0] + "\r" + lines[1] + "\n" + lines[2] + "\r\n" + lines[3];
}

void TestCsvReader::lineEndsAndByteOrderMark()
{
    QFETCH(QByteArray, bytes);

    ContactTable table(&m_types, &m_alerts);
    NullProgress progress;
    const CsvReadResult result = CsvReader::read(CsvFamily::BlueDV, codes(), bytes, table, progress);
    QVERIFY2(result.ok, qPrintable(result.reason + u" at line " + QString::number(result.failedLine)));
    QCOMPARE(toText(table), QStringList({
                                "2300001|230|OK1ABC|Jan|Novák|Praha||Czech Republic||0|0",
                                "2620001|262|DL1XYZ|Jürgen||Köln|NRW|Germany||0|0",
                                "3100001|310|K1AB|Bob||||||0|0",
                            }));
}

void TestCsvReader::largeFiles_data()
{
    QTest::addColumn<QByteArray>("lineEnd"); // empty: the ends cycle through CR LF, LF and CR
    QTest::addColumn<int>("longLine");       // the row given a name longer than a piece, -1 none
    QTest::addColumn<int>("badLine");        // the file line given a Latin-1 byte, -1 none

    QTest::newRow("CR LF") << QByteArray("\r\n") << -1 << -1;
    QTest::newRow("LF") << QByteArray("\n") << -1 << -1;
    QTest::newRow("CR") << QByteArray("\r") << -1 << -1;
    QTest::newRow("mixed") << QByteArray() << -1 << -1;
    QTest::newRow("very long line") << QByteArray("\r\n") << 2500 << -1;
    QTest::newRow("very long line, CR") << QByteArray("\r") << 2500 << -1;
    QTest::newRow("bad byte far down") << QByteArray("\n") << -1 << 38321;
    QTest::newRow("bad byte after a very long line") << QByteArray("\r") << 2500 << 2503;
}

// Files of several megabytes, whose lines cross the reader's internal blocks and the pieces a file is read
// in at many offsets: every line arrives whole, whatever its end and length, and a file on disk reads
// exactly as the same bytes in memory. A line longer than a piece is no contact: the read stops there.
void TestCsvReader::largeFiles()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, longLine);
    QFETCH(int, badLine);

    constexpr int rows = 40000;
    // The long name is 1,200,000 letters of two bytes each, 2,400,000 bytes in all. The other
    // names run from 0 to 96 letters, so the lines differ in length and their ends drift across
    // the block borders; row 100, for example, gets three times the letter w.
    const auto nameOf = [&](int row) {
        return row == longLine ? QString(1200000, u'ž') : QString(row % 97, QChar(u'a' + row % 26));
    };
    // No end is added here, because each row puts one in front of itself. The last line of the
    // list therefore has none.
    QByteArray bytes = CsvFamilies::headerLine(CsvFamily::BlueDV);
    for (int row = 0; row < rows; ++row) {
        bytes += lineEnd.isEmpty() ? QByteArrayList{"\r\n", "\n", "\r"}[row % 3] : lineEnd;
        bytes += QByteArray::number(1000000 + row) + ",CS," + nameOf(row).toUtf8() + ",,,,";
        if (row + 2 == badLine)
            bytes += '\xe9';
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("large.csv");
    QVERIFY(TestFiles::write(path, bytes));

    for (const bool fromFile : {false, true}) {
        ContactTable table(&m_types, &m_alerts);
        RecordingProgress progress;
        const CsvReadResult result = readBlueDv(fromFile, path, bytes, table, progress);
        // The long line comes before any bad byte.
        const int failedLine = longLine >= 0 ? longLine + 2 : badLine;
        const int expected = failedLine < 0 ? rows : failedLine - 2;
        QCOMPARE(result.ok, failedLine < 0);
        QCOMPARE(result.failedLine, failedLine < 0 ? 0 : failedLine);
        if (longLine >= 0)
            QCOMPARE(result.lineFailure, CsvReadResult::LineFailure::TooLong);
        QCOMPARE(table.count(), expected);
        // A file is counted up to a line longer than a piece, where reading will stop.
        const int counted = fromFile && longLine >= 0 ? longLine + 1 : rows + 1;
        // The begin text is empty, which leaves two blanks before the number. With the long line
        // at 2502, a file is counted to 2501, the header and 2500 contacts; bytes in memory are
        // counted to the end, 40001.
        QCOMPARE(progress.calls.first(), QStringLiteral("begin  %1").arg(counted));
        // The IDs ascend with the rows, so table order equals file order. The empty last name
        // would show a value that slipped into the wrong column.
        for (int row = 0; row < expected; ++row) {
            const Contact c = table.record(row);
            QCOMPARE(c.id, std::optional<qint32>(1000000 + row));
            QCOMPARE(c.firstName, nameOf(row).left(40));
            QCOMPARE(c.lastName, QString());
        }
    }
}

void TestCsvReader::firstFailureWinsAcrossPieces_data()
{
    // Rows of a list of several pieces (about 7 MB); -1 for none.
    QTest::addColumn<int>("duplicateRow"); // takes the ID of row 10
    QTest::addColumn<int>("duplicateOf");  // row whose ID the duplicate takes
    QTest::addColumn<int>("badRow");       // has no ID
    QTest::addColumn<int>("failedLine");
    QTest::addColumn<QString>("reason");

    QTest::newRow("duplicate of the first piece in the last")
        << 110000 << 10 << -1 << 110002 << "duplicate TG/DMR ID 1000010";
    // The two rows are ten apart and far from the start, so the duplicate has to be found among
    // contacts that come late in the list.
    QTest::newRow("duplicate within a later piece")
        << 90000 << 89990 << -1 << 90002 << "duplicate TG/DMR ID 1089990";
    QTest::newRow("bad line before a duplicate") << 100000 << 10 << 60000 << 60002 << "ID is not a number";
    QTest::newRow("duplicate before a bad line")
        << 60000 << 10 << 100000 << 60002 << "duplicate TG/DMR ID 1000010";
    // A bad ID can be seen from its line alone, a duplicate only by comparison with other
    // contacts. Although the bad line may thus be noticed first, the duplicate one line above it
    // must be the one told.
    QTest::newRow("bad line in the same piece after a duplicate")
        << 60000 << 10 << 60001 << 60002 << "duplicate TG/DMR ID 1000010";
}

// The pieces of a large file are parsed apart and stored in order: the first line that cannot be stored is
// the one told, whichever piece holds it, and every contact above it stays.
void TestCsvReader::firstFailureWinsAcrossPieces()
{
    QFETCH(int, duplicateRow);
    QFETCH(int, duplicateOf);
    QFETCH(int, badRow);
    QFETCH(int, failedLine);
    QFETCH(QString, reason);

    constexpr int rows = 120000;
    QByteArray bytes = CsvFamilies::headerLine(CsvFamily::BlueDV) + "\r\n";
    for (int row = 0; row < rows; ++row) {
        const QByteArray id = row == badRow         ? QByteArray("x")
                              : row == duplicateRow ? QByteArray::number(1000000 + duplicateOf)
                                                    : QByteArray::number(1000000 + row);
        bytes += id + ",CS," + QByteArray(40, char('a' + row % 26)) + ",Surname,City,,\r\n";
    }
    // Guards the size that the test depends on: about 68 bytes a row make some 8,160,000 bytes,
    // against a bound of 6,291,456. Shorter rows could leave too few pieces to test.
    QVERIFY(bytes.size() > 3 * 2 * 1024 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath("large.csv");
    QVERIFY(TestFiles::write(path, bytes));

    for (const bool fromFile : {false, true}) {
        ContactTable table(&m_types, &m_alerts);
        NullProgress progress;
        const CsvReadResult result = readBlueDv(fromFile, path, bytes, table, progress);
        QVERIFY(!result.ok);
        QCOMPARE(result.failedLine, failedLine);
        QCOMPARE(result.reason, reason);
        QCOMPARE(table.count(), failedLine - 2);
        QCOMPARE(table.record(table.count() - 1).id, std::optional<qint32>(1000000 + failedLine - 3));
        QCOMPARE(table.record(table.count() - 1).firstName, QString(40, QChar(u'a' + (failedLine - 3) % 26)));
    }
}

void TestCsvReader::loadIsOneResetWithFirstContactCurrent_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("count");

    // The lowest ID is on the second contact line, so the first contact of the sorted table is not
    // the first one of the file.
    QTest::newRow("complete") << QByteArray("2300009,C,,,,,\n2300001,A,,,,,\n2300005,B,,,,,\n") << 3;
    QTest::newRow("stopped by a failure") << QByteArray("2300009,C,,,,,\n2300001,A,,,,,\nx,,,,,,\n") << 2;
}

void TestCsvReader::loadIsOneResetWithFirstContactCurrent()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, count);

    ContactTable table(&m_types, &m_alerts);
    for (qint32 id : {5, 6, 7})
        QVERIFY(table.appendRecord(TestContacts::contact(id)));
    // Starts away from row 0, so that the move to the first contact is a real change.
    table.setCurrentRow(2);
    ResetCounter listener;
    // Added after the three contacts, whose insertions would otherwise stand in the event list.
    table.addListener(&listener);
    NullProgress progress;
    CsvReader::read(CsvFamily::BlueDV, codes(), withHeader(CsvFamily::BlueDV, lines), table, progress);
    // Exactly one pair, even when the load stops at a bad line; separate insertions or removals
    // would add words here.
    QCOMPARE(listener.events, QStringList({"reset?", "reset"}));
    QCOMPARE(table.count(), count);
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(listener.current, 0);
    QCOMPARE(table.current().id, std::optional<qint32>(2300001));
    // The listener is declared after the table and so is destroyed before it; the table must not
    // keep a pointer to it.
    table.removeListener(&listener);
}

// `lineCount` includes the header. A last line without an end counts, and in the failure row so do
// the empty line, where reading stops, and the line below it, since the count is made beforehand.
void TestCsvReader::progressCountsLines_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<qint64>("lineCount");

    QTest::newRow("header only") << QByteArray() << qint64(1);
    QTest::newRow("three contacts") << QByteArray("1,,,,,,\r\n2,,,,,,\r\n3,,,,,,\r\n") << qint64(4);
    QTest::newRow("CR only, last line without end") << QByteArray("1,,,,,,\r2,,,,,,\r3,,,,,,") << qint64(4);
    QTest::newRow("failure") << QByteArray("1,,,,,,\n\n3,,,,,,\n") << qint64(4);
}

void TestCsvReader::progressCountsLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(qint64, lineCount);

    ContactTable table(&m_types, &m_alerts);
    RecordingProgress progress;
    progress.setClock([] { return qint64(0); }); // steps after the first are throttled away
    // Even a read that fails must give one begin and one end, the end with the normal text.
    CsvReader::read(CsvFamily::RT4D, codes(), withHeader(CsvFamily::RT4D, lines), table, progress, "Loading",
                    "Loaded");
    QCOMPARE(progress.calls, QStringList({u"begin Loading " + QString::number(lineCount), "end Loaded"}));
    QCOMPARE(progress.positions, QList<qint64>{1});
}

void TestCsvReader::deviceAndFile()
{
    const QByteArray bytes = withHeader(CsvFamily::BlueDV, "2300001,OK1ABC,Jan,,,,\r\n");
    NullProgress progress;

    ContactTable fromDevice(&m_types, &m_alerts);
    QBuffer buffer;
    buffer.setData(bytes);
    // The test opens the device itself and passes it to the reader already open.
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(CsvReader::read(CsvFamily::BlueDV, codes(), buffer, fromDevice, progress).ok);
    QCOMPARE(fromDevice.count(), 1);

    QTemporaryDir dir;
    QFile file(dir.filePath("list.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still buffers, so that the reader, which opens the file by
    // name, finds all the bytes.
    file.close();
    ContactTable fromFile(&m_types, &m_alerts);
    QVERIFY(CsvReader::readFile(CsvFamily::BlueDV, codes(), file.fileName(), fromFile, progress).ok);
    QCOMPARE(toText(fromFile), toText(fromDevice));

    // A file that cannot be opened is not a load: the list stays as it was.
    const CsvReadResult missing =
        CsvReader::readFile(CsvFamily::BlueDV, codes(), dir.filePath("missing.csv"), fromFile, progress);
    QVERIFY(!missing.ok);
    // Zero means that no line is to blame. The contact from the earlier load is still there,
    // unlike after a failure on a line, which replaces the list.
    QCOMPARE(missing.failedLine, 0);
    QCOMPARE(fromFile.count(), 1);
}

void TestCsvReader::lineFarTooLongIsNamed_data()
{
    // Two contacts, then a line of `length` bytes ending in `end` (empty: the end of the file), then one
    // more.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("tooLong");
    // The bound itself is the first length refused: one byte less is still read. The length leaves
    // out the line's end, which the test adds separately.
    const int limit = int(CsvLineReader::MaxLineBytes);
    QTest::newRow("just below the bound") << limit - 1 << QByteArray("\r\n") << false;
    QTest::newRow("at the bound") << limit << QByteArray("\r\n") << true;
    QTest::newRow("within a piece, CR LF") << 1024 * 1024 << QByteArray("\r\n") << true;
    QTest::newRow("within a piece, CR alone") << 1024 * 1024 << QByteArray("\r") << true;
    QTest::newRow("longer than a piece") << 5 * 1024 * 1024 << QByteArray("\n") << true;
    // With no end to find, the line is known to be too long only by its bytes up to the end of the
    // list.
    QTest::newRow("longer than a piece, at the end") << 5 * 1024 * 1024 << QByteArray() << true;
}

void TestCsvReader::lineFarTooLongIsNamed()
{
    QFETCH(int, length);
    QFETCH(QByteArray, end);
    QFETCH(bool, tooLong);
    QByteArray bytes = CsvFamilies::headerLine(CsvFamily::BlueDV) + "\r\n2300001,OK1AB,Jan,,,,\r\n"
                                                                    "2300002,OK1CD,Eva,,,,\r\n";
    // A valid contact line as long as asked, so only its length can refuse it.
    QByteArray line = "2300003,OK1EF,";
    // The start takes 14 bytes and the final commas 4, so the filler is length - 18 and the line
    // comes to exactly `length` bytes with seven values.
    line += QByteArray(length - line.size() - 4, 'x') + ",,,,";
    bytes += line + end;
    if (!end.isEmpty())
        bytes += "2300004,OK1GH,Petr,,,,\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    QVERIFY(TestFiles::write(path, bytes));

    for (const bool fromFile : {false, true}) {
        ContactTable table(&m_types, &m_alerts);
        NullProgress progress;
        const CsvReadResult result = readBlueDv(fromFile, path, bytes, table, progress);
        // Below the bound the long name is no obstacle, and the contact after it is stored too,
        // which makes four.
        if (!tooLong) {
            QVERIFY2(result.ok, qPrintable(result.reason));
            QCOMPARE(table.count(), 4);
            continue;
        }
        QVERIFY(!result.ok);
        QCOMPARE(result.lineFailure, CsvReadResult::LineFailure::TooLong);
        QCOMPARE(result.failedLine, 4);
        QCOMPARE(result.reason, QStringLiteral("line far longer than any contact can be"));
        // The contacts above it stay.
        QCOMPARE(table.count(), 2);
    }
}

// Cuts its file short when the reader, having counted the lines, starts storing them.
class CuttingProgress : public NullProgress
{
public:
    explicit CuttingProgress(QString path) : m_path(std::move(path)) {}
    // `begin` brings the number of lines, so the counting is over when it is called and the
    // contacts are still to be read. The 100 bytes left are fewer than two rows of the list.
    void begin(const QString &, qint64) override { QFile::resize(m_path, 100); }

private:
    QString m_path;
};

void TestCsvReader::fileCutShortWhileReadIsNamed()
{
    // A list of several pieces, shortened by another program between the count and the read.
    QByteArray bytes = CsvFamilies::headerLine(CsvFamily::BlueDV) + "\r\n";
    // About eight million bytes, so most of the list still has to be read when the file shrinks.
    for (int row = 0; row < 120000; ++row)
        bytes += QByteArray::number(1000000 + row) + ",CS," + QByteArray(40, 'a') + ",Surname,City,,\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.csv");
    QVERIFY(TestFiles::write(path, bytes));
    ContactTable table(&m_types, &m_alerts);
    CuttingProgress progress(path);
    const CsvReadResult result = CsvReader::readFile(CsvFamily::BlueDV, codes(), path, table, progress);
    QVERIFY(!result.ok);
    // No line is at fault, so the failure is told through `file.problem` and the line number stays
    // 0.
    QCOMPARE(result.failedLine, 0);
    QCOMPARE(result.file.problem, FileProblem::Changed);
}

// Needs no GUI, as nothing here opens a window. The include below brings in the generated
// meta-object code, which a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
