/*
 * Checks the diff and merge commands by writing small contact lists into a data folder, running
 * the command line through runCli and comparing exit code, output and written file. The lists
 * share the same few radio IDs, so the expected lines and counts in the tables follow from them:
 * changing one contact means recounting the rows. Tables name files by bare name, and the test
 * bodies turn those names into paths in the folder made for that row. Rows share nothing but the
 * constant lists.
 */
#include "CliRun.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Must stay above oldList and newAtList: constants in one file are initialised from top to bottom,
// and both are built from this one. The closing line break puts the first contact on a line of its
// own.
const QByteArray atHeader =
    "\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\",\"Remarks\",\"Call Type\","
    "\"Call Alert\"\n";

// The user's own list: remarks and call codes of their own.
const QByteArray oldList = atHeader +
                           "\"1\",\"2300001\",\"OK1ABC\",\"Jan Novak\",\"Brno\",\"\",\"Czech Republic\","
                           "\"club\",\"Group Call\",\"Ring\"\n"
                           "\"2\",\"2300002\",\"OK1DEF\",\"Eva Mala\",\"Praha\",\"\",\"Czech Republic\","
                           "\"\",\"Private Call\",\"None\"\n"
                           "\"3\",\"2300003\",\"OK1GHI\",\"Petr Velky\",\"Plzen\",\"\",\"Czech Republic\","
                           "\"mine\",\"Private Call\",\"None\"\n";

// The newer user list: 2300001 moved, 2300002 passed to another station, 2300003 gone, 2300004 new.
const QByteArray newList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                           "2300001,OK1ABC,Jan,Novak,Ostrava,,Czech Republic\n"
                           "2300002,OK1XYZ,Karel,Novy,Praha,,Czech Republic\n"
                           "2300004,OK1NEW,Ivo,Dal,Brno,,Czech Republic\n";

// The same new list in the AT format with remarks and call codes of its own.
const QByteArray newAtList = atHeader +
                             "\"1\",\"2300001\",\"OK1ABC\",\"Jan Novak\",\"Ostrava\",\"\",\"Czech Republic\","
                             "\"theirs\",\"Private Call\",\"None\"\n";

// 2300001 comes back in the last row with another call sign, and 2300004 stands between the two,
// so the repeat is not on neighbouring lines.
const QByteArray duplicateList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                                 "2300001,OK1ABC,Jan,Novak,Ostrava,,Czech Republic\n"
                                 "2300004,OK1NEW,Ivo,Dal,Brno,,Czech Republic\n"
                                 "2300001,OK1QQQ,Jan,Novak,Ostrava,,Czech Republic\n";

// The contact lines of an AT file (CRLF, as the radio software writes them), without their running numbers.
QStringList atLinesWithoutNumbers(const QByteArray &file)
{
    // SkipEmptyParts drops the empty piece behind the last CRLF, which would otherwise count as
    // one more contact. A file with bare LF would stay one single piece and leave no contacts, so
    // the comparison also notices wrong line ends.
    QStringList lines =
        QString::fromUtf8(file).remove(QChar(0xfeff)).split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    // Drops the header. The list must not be empty here, so the file needs at least one line.
    lines.removeFirst();
    // In "1","2300001",... the first separator is found at index 2, and 2 + 3 = 5 is where 2300001
    // begins. The opening quote of the ID goes too, which is why the expected lines in the merge
    // table start without one. Numbers of more digits work the same way.
    for (QString &line : lines)
        line = line.mid(line.indexOf(QLatin1String("\",\"")) + 3);
    return lines;
}

} // namespace

// Qt Test calls a slot ending in _data before its namesake and then runs the namesake once per
// row; diffForPrograms has no table and runs once.
class TestCliUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void diffReportsAndExitCodes_data();
    void diffReportsAndExitCodes();
    void diffForPrograms();
    void mergeKeepsWhatIsAsked_data();
    void mergeKeepsWhatIsAsked();
    void mergeRefusesWhatItCannotTrust_data();
    void mergeRefusesWhatItCannotTrust();
    void helpFitsTheTerminal_data();
    void helpFitsTheTerminal();
};

// Exit code 0 stands for lists that are alike, 1 for differences and 2 for a diff that could not
// be made. A row with exactly one entry in outLines checks just the last line of the output; other
// rows check the whole output. An empty errPart checks nothing.
void TestCliUpdate::diffReportsAndExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("standardInput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outLines");
    QTest::addColumn<QString>("errPart");

    // The list is compared with itself, so its three contacts are the three unchanged ones. With a
    // single expected line, whatever is printed before the summary is left open.
    QTest::newRow("alike")
        << QStringList{"old.csv", "old.csv"} << QByteArray() << 0
        << QStringList{"3 unchanged, 0 added, 0 removed, 0 changed (0 with another call sign)"} << QString();
    // The AT list joins the names; the user list's two names read as that one.
    QTest::newRow("different families")
        << QStringList{"old.csv", "new.csv"} << QByteArray() << 1
        << QStringList{"Added (1):",
                       "  2300004 OK1NEW Ivo Dal Brno",
                       "Removed (1):",
                       "  2300003 OK1GHI Petr Velky Plzen",
                       "Changed (2):",
                       "  2300001 city: \"Brno\" -> \"Ostrava\"",
                       "  2300002 name: \"Eva Mala\" -> \"Karel Novy\"",
                       "  2300002 call-sign: \"OK1DEF\" -> \"OK1XYZ\" (the ID may belong to another person "
                       "now)",
                       "0 unchanged, 1 added, 1 removed, 2 changed (1 with another call sign)"}
        << QString();
    // The same bytes as new.csv arrive by another way, so the summary must match the row above.
    QTest::newRow("NEW from standard input")
        << QStringList{"old.csv", "-"} << newList << 1
        << QStringList{"0 unchanged, 1 added, 1 removed, 2 changed (1 with another call sign)"} << QString();
    // The empty outLines demands that nothing is printed: a report begun before the repeated ID
    // was found would fail the row.
    QTest::newRow("a duplicate ID in NEW")
        << QStringList{"old.csv", "dup.csv"} << QByteArray() << 2 << QStringList{} << "2300001";
    // No test writes missing.csv; the name still gets the folder's path, and the error must
    // contain it.
    QTest::newRow("a missing file") << QStringList{"old.csv", "missing.csv"} << QByteArray() << 2
                                    << QStringList{} << "missing.csv";
    // The input holds a full list, so the refusal cannot come from an empty one.
    QTest::newRow("both from standard input")
        << QStringList{"-", "-"} << newList << 2 << QStringList{} << "cannot both be standard input";
    QTest::newRow("unknown format") << QStringList{"old.csv", "new.csv", "--format", "xml"} << QByteArray()
                                    << 2 << QStringList{} << "unknown format for --format: xml";
    QTest::newRow("one file") << QStringList{"old.csv"} << QByteArray() << 2 << QStringList{}
                              << "diff needs an OLD and a NEW file.";
}

// Writes the three lists for every row, whether the row names them or not, and runs diff on the
// row's arguments.
void TestCliUpdate::diffReportsAndExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, standardInput);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outLines);
    QFETCH(QString, errPart);
    ShippedDataFolder dir;
    dir.write("old.csv", oldList);
    dir.write("new.csv", newList);
    dir.write("dup.csv", duplicateList);
    // Only names ending in .csv become paths; "-", "--format" and "xml" pass through as they are.
    for (QString &argument : arguments) {
        if (argument.endsWith(QLatin1String(".csv")))
            argument = dir.file(argument);
    }
    CliSurroundings surroundings;
    surroundings.standardInput = standardInput;
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), "diff"} + arguments, surroundings);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // With no output at all, value(-1) gives an empty string instead of reading outside the list,
    // so the comparison fails cleanly.
    if (outLines.size() == 1)
        QCOMPARE(lines.value(lines.size() - 1), outLines.first());
    else
        QCOMPARE(lines, outLines);
    QVERIFY2(run.err.contains(errPart), qPrintable(run.err));
}

// The machine-readable formats keep the exit code of the text report: differences still end with
// 1.
void TestCliUpdate::diffForPrograms()
{
    ShippedDataFolder dir;
    dir.write("old.csv", oldList);
    dir.write("new.csv", newList);
    const CliRun csv = runCli(
        {"--data-dir", dir.path(), "diff", dir.file("old.csv"), dir.file("new.csv"), "--format", "csv"});
    QCOMPARE(csv.exitCode, 1);
    // A changed contact takes one row per field, so 2300002 has two. The 1 for a reassigned ID
    // stands on its call-sign row, while its name row has 0. Added and removed contacts leave
    // field, old and new empty.
    QCOMPARE(csv.out, QString("change,id,field,old,new,reassigned\n"
                              "added,2300004,,,,0\n"
                              "removed,2300003,,,,0\n"
                              "changed,2300001,city,Brno,Ostrava,0\n"
                              "changed,2300002,name,Eva Mala,Karel Novy,0\n"
                              "changed,2300002,call-sign,OK1DEF,OK1XYZ,1\n"));

    const CliRun json = runCli(
        {"--data-dir", dir.path(), "diff", dir.file("old.csv"), dir.file("new.csv"), "--format", "json"});
    QCOMPARE(json.exitCode, 1);
    QJsonParseError error;
    // Broken JSON gives an empty object here, so the parse error is checked before the values are.
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.value("unchanged").toInt(), 0);
    QCOMPARE(document.value("added").toArray().first().toObject().value("call-sign").toString(), "OK1NEW");
    QCOMPARE(document.value("removed").toArray().first().toObject().value("id").toInt(), 2300003);
    const QJsonArray changed = document.value("changed").toArray();
    // Checked before at(1) is read. The contacts come in the order 2300001, 2300002, so the
    // reassigned one is second.
    QCOMPARE(changed.size(), 2);
    const QJsonObject reassigned = changed.at(1).toObject();
    QCOMPARE(reassigned.value("id").toInt(), 2300002);
    QVERIFY(reassigned.value("reassigned").toBool());
    // Fields are keyed by name with an old and a new value, and the reassigned mark belongs to the
    // contact, not to a field as in the CSV form.
    const QJsonObject callSign = reassigned.value("fields").toObject().value("call-sign").toObject();
    QCOMPARE(callSign.value("old").toString(), "OK1DEF");
    QCOMPARE(callSign.value("new").toString(), "OK1XYZ");
}

// The expected lines have the shape atLinesWithoutNumbers returns. OUT in a summary stands for the
// output path, known only once the folder exists.
void TestCliUpdate::mergeKeepsWhatIsAsked_data()
{
    QTest::addColumn<QString>("newFile");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");

    // The city comes from the new list, while the remark, call type and call alert are the user's
    // own from the old one.
    const QString one = "2300001\",\"OK1ABC\",\"Jan Novak\",\"Ostrava\",\"\",\"Czech Republic\",\"club\","
                        "\"Group Call\",\"Ring\"";
    const QString two = "2300002\",\"OK1XYZ\",\"Karel Novy\",\"Praha\",\"\",\"Czech Republic\",\"\","
                        "\"Private Call\",\"None\"";
    // Missing from the new list, so it stays as it was unless --drop-removed is given.
    const QString three = "2300003\",\"OK1GHI\",\"Petr Velky\",\"Plzen\",\"\",\"Czech Republic\",\"mine\","
                          "\"Private Call\",\"None\"";
    // The user list has no columns for remarks or call codes; an added contact gets an empty
    // remark, Private Call and None.
    const QString four = "2300004\",\"OK1NEW\",\"Ivo Dal\",\"Brno\",\"\",\"Czech Republic\",\"\","
                         "\"Private Call\",\"None\"";
    // The four contacts add up as 1 added (2300004), 2 changed (2300001 and 2300002) and 1 kept
    // although NEW lacks it (2300003).
    QTest::newRow("the user list, defaults")
        << "new.csv" << QStringList{} << QStringList{one, two, three, four}
        << "4 contacts written to OUT (AT): 1 added, 2 changed (1 with another call sign), 0 removed, 1 not "
           "in "
           "NEW kept, 0 unchanged\n";
    // 2300003 moves from the kept count to the removed count, which leaves 1 added + 2 changed = 3
    // contacts.
    QTest::newRow("removed ones dropped")
        << "new.csv" << QStringList{"--drop-removed"} << QStringList{one, two, four}
        << "3 contacts written to OUT (AT): 1 added, 2 changed (1 with another call sign), 1 removed, 0 not "
           "in "
           "NEW kept, 0 unchanged\n";
    QTest::newRow("the city kept too")
        << "new.csv" << QStringList{"--keep", "city,remarks"}
        << QStringList{QString(one).replace("Ostrava", "Brno"), two, three, four}
        << "4 contacts written to OUT (AT): 1 added, 1 changed (1 with another call sign), 0 removed, 1 not "
           "in "
           "NEW kept, 0 unchanged\n";
    // An AT list carries remarks and call codes: they are taken only when not kept.
    QTest::newRow("owned fields kept from an AT list")
        << "new-at.csv" << QStringList{"--drop-removed"} << QStringList{one}
        << "1 contacts written to OUT (AT): 0 added, 1 changed (0 with another call sign), 2 removed, 0 not "
           "in "
           "NEW kept, 0 unchanged\n";
    // With nothing kept, the remark and both call codes come from the new AT list. The replaced
    // text spans three neighbouring fields, quotes and commas included. 2300002 and 2300003 are
    // the two removed.
    QTest::newRow("nothing kept") << "new-at.csv" << QStringList{"--keep", "none", "--drop-removed"}
                                  << QStringList{QString(one).replace("club\",\"Group Call\",\"Ring",
                                                                      "theirs\",\"Private Call\",\"None")}
                                  << "1 contacts written to OUT (AT): 0 added, 1 changed (0 with another "
                                     "call sign), 2 removed, 0 not in "
                                     "NEW kept, 0 unchanged\n";
}

// Checks the summary and the file itself, since either could be right while the other is wrong.
void TestCliUpdate::mergeKeepsWhatIsAsked()
{
    QFETCH(QString, newFile);
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);
    ShippedDataFolder dir;
    dir.write("old.csv", oldList);
    dir.write("new.csv", newList);
    dir.write("new-at.csv", newAtList);
    const QString output = dir.file("out.csv");
    const CliRun run = runCli(
        QStringList{"--data-dir", dir.path(), "merge", dir.file("old.csv"), dir.file(newFile), output} +
        options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The summary must name the output exactly as it was passed on the command line.
    QCOMPARE(run.out, QString(summary).replace("OUT", output));
    // The order counts: contacts of the old list come first and the added one last. The running
    // numbers are left out of the comparison.
    QCOMPARE(atLinesWithoutNumbers(TestFiles::read(output)), expected);
}

// A repeated ID ends a merge with 1, where diff ends with 2; mistakes in the arguments end with 2
// here as well.
void TestCliUpdate::mergeRefusesWhatItCannotTrust_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errPart");
    // A list cut short at its duplicate would have every contact after it taken for removed.
    QTest::newRow("a duplicate ID in NEW") << QStringList{"old.csv", "dup.csv", "out.csv"} << 1 << "2300001";
    // One known name beside it does not rescue the list: "city" is fine, and the message names
    // just "colour".
    QTest::newRow("an unknown field") << QStringList{"old.csv", "new.csv", "out.csv", "--keep", "city,colour"}
                                      << 2 << "unknown field for --keep: colour";
    QTest::newRow("an unknown format")
        << QStringList{"old.csv", "new.csv", "out.csv", "--to", "xml"} << 2 << "unknown format for --to: xml";
    QTest::newRow("two files") << QStringList{"old.csv", "new.csv"} << 2
                               << "merge needs an OLD, a NEW and an OUTPUT file.";
}

void TestCliUpdate::mergeRefusesWhatItCannotTrust()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errPart);
    ShippedDataFolder dir;
    dir.write("old.csv", oldList);
    dir.write("new.csv", newList);
    dir.write("dup.csv", duplicateList);
    for (QString &argument : arguments) {
        if (argument.endsWith(QLatin1String(".csv")))
            argument = dir.file(argument);
    }
    const CliRun run = runCli(QStringList{"--data-dir", dir.path(), "merge"} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(errPart), qPrintable(run.err));
    // A refused merge must not leave an output file behind, not even an empty one.
    QVERIFY(!QFile::exists(dir.file("out.csv")));
}

void TestCliUpdate::helpFitsTheTerminal_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("diff") << "diff";
    QTest::newRow("merge") << "merge";
}

// Covers the help of the command itself and its entry in the general help.
void TestCliUpdate::helpFitsTheTerminal()
{
    QFETCH(QString, command);
    const CliRun run = runCli({command, "--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("Usage: velmora-cli " + command));
    // The limit of 80 characters holds for every line, so a longer option text has to be wrapped.
    for (const QString &line : run.out.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    // The leading line break ties the match to the start of a line, so a mention inside a sentence
    // does not count.
    QVERIFY(runCli({"--help"}).out.contains("\n  " + command + " OLD NEW"));
}

// Runs without a display. The .moc include below is needed because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
