// velmora-cli fit, and --fit on convert and write: which contacts a radio of three contacts keeps, and the
// priority lists and options refused before anything is read or sent.
#include "CliRun.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Six contacts for a radio that holds three, so "rest" always has to leave some out. Groups 230
// and 310 have two contacts each, 231 and 262 one each.
const QByteArray userList = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                            "2300001,OK1AA,Jan,Novak,Praha,,Czech Republic\n"
                            "2300002,OK1BB,Petr,Svoboda,Brno,,Czech Republic\n"
                            "2310001,OM1AA,Jozef,Kral,Zilina,,Slovakia\n"
                            "2620001,DL1AA,Hans,Meier,Berlin,,Germany\n"
                            "3100001,K1AA,John,Smith,Denver,CO,United States\n"
                            "3100002,K1BB,Mary,Jones,Boston,MA,United States\n";

// Picks out every number of exactly seven digits, whatever the columns of the format are. Sorting
// makes the comparison independent of the written order, but an ID written twice would still show
// up twice.
QList<int> idsIn(const QByteArray &csv)
{
    QList<int> ids;
    const QRegularExpression sevenDigits(QStringLiteral("\\b(\\d{7})\\b"));
    for (const QRegularExpressionMatch &match : sevenDigits.globalMatch(QString::fromUtf8(csv)))
        ids << match.captured(1).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

// A single test driven by its rows: each gives a command line, and fits() checks the exit code,
// the printed text and the IDs in the output file.
class TestCliFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
};

void TestCliFit::fits_data()
{
    QTest::addColumn<QStringList>("arguments"); // IN and OUT stand for the files
    QTest::addColumn<int>("exitCode");
    // Empty for refused command lines, which must leave no contacts in the output file.
    QTest::addColumn<QList<int>>("written"); // the IDs in OUT
    QTest::addColumn<QString>("message");    // in what it prints

    using Ids = QList<int>;
    // The region takes 2300001, 2300002 and 2310001 and so fills all three places, which leaves
    // nothing for the rest.
    QTest::newRow("fit: region, then the rest")
        << QStringList{"fit", "--profile", "D878UV", "--priority", "FCzSk,rest", "IN", "OUT"} << 0
        << Ids{2300001, 2300002, 2310001} << "3 of 6 fit; 3 left out: 3 of the rest, lowest ID first";
    // Group 310 takes two places. The last one goes to 2620001, which is 1 away from 2620000,
    // while the next nearest, 2310001, is 309999 away.
    QTest::newRow("fit: a group, then nearest to my ID")
        << QStringList{"fit",     "--profile", "10", "--priority", "310,nearest",
                       "--my-id", "2620000",   "IN", "OUT"}
        << 0 << Ids{2620001, 3100001, 3100002} << "3 of 6 fit";
    // Two places stay free: contacts that no item covers are not used to fill up the radio.
    QTest::newRow("fit: what no item names is left out")
        << QStringList{"fit", "--profile", "D878UV", "--priority", "262", "IN", "OUT"} << 0 << Ids{2620001}
        << "1 of 6 fit; 5 left out: 5 in no item";
    // The first item is valid, yet one unknown item refuses the whole list.
    QTest::newRow("fit: unknown region lists the known ones")
        << QStringList{"fit", "--profile", "D878UV", "--priority", "FCzSk,Narnia", "IN", "OUT"} << 2 << Ids{}
        << "unknown priority item \"Narnia\": give a region (FCzSk, FEurope, FUSA";
    QTest::newRow("fit: nearest without my ID")
        << QStringList{"fit", "--profile", "D878UV", "--priority", "nearest", "IN", "OUT"} << 2 << Ids{}
        << "nearest needs --my-id";
    QTest::newRow("fit: no priority")
        << QStringList{"fit", "--profile", "D878UV", "IN", "OUT"} << 2 << Ids{} << "--priority is required";
    QTest::newRow("fit: a bad ID") << QStringList{"fit",     "--profile", "D878UV", "--priority", "nearest",
                                                  "--my-id", "OK1AA",     "IN",     "OUT"}
                                   << 2 << Ids{} << "--my-id takes a DMR ID";
    // The order of the items decides: 2620001 comes first although its ID is higher, then the two
    // lowest IDs of the rest. 2310001 no longer fits.
    QTest::newRow("convert --fit") << QStringList{"convert",   "IN",     "OUT",   "--to",    "at",
                                                  "--profile", "D878UV", "--fit", "262,rest"}
                                   << 0 << Ids{2300001, 2300002, 2620001} << "D878UV: 3 of 6 fit";
    // The empty message matches any output, so this row rests on the exit code and the IDs.
    QTest::newRow("convert without --fit keeps all")
        << QStringList{"convert", "IN", "OUT", "--to", "at"} << 0
        << Ids{2300001, 2300002, 2310001, 2620001, 3100001, 3100002} << "";
    QTest::newRow("convert --fit needs a profile")
        << QStringList{"convert", "IN", "OUT", "--to", "at", "--fit", "rest"} << 2 << Ids{}
        << "--fit needs --profile";
    QTest::newRow("convert --my-id alone")
        << QStringList{"convert", "IN", "OUT", "--to", "at", "--my-id", "1"} << 2 << Ids{}
        << "--my-id is used only with --fit";
    // Refused before any port is looked for.
    QTest::newRow("write --fit with an unknown item")
        << QStringList{"write", "--profile", "D878UV", "--fit", "Europa", "IN"} << 2 << Ids{}
        << "unknown priority item \"Europa\"";
}

void TestCliFit::fits()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QList<int>, written);
    QFETCH(QString, message);

    ShippedDataFolder dir;
    // Lowers the limit in the test's own copy of Config.xml. The text has to match the shipped
    // file exactly, or the radio would hold all six contacts.
    dir.replace("Config.xml", "<Limitations MaxRec=\"200000\"/>", "<Limitations MaxRec=\"3\"/>");
    dir.write("user.csv", userList);
    // The anchors replace only an argument that is exactly IN or OUT, so other arguments
    // containing these letters stay as they are.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^IN$")), dir.file("user.csv"));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), dir.file("out.csv"));
    const CliRun run = runCli(QStringList{"--data-dir", dir.path()} + arguments);
    // Joined because a summary and a complaint may go to different streams, and the rows do not
    // say which.
    const QString printed = run.out + run.err;
    // Checked before the exit code, so that a failing row shows what the tool printed.
    QVERIFY2(printed.contains(message), qPrintable(printed));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(idsIn(TestFiles::read(dir.file("out.csv"))), written);
}

QTEST_GUILESS_MAIN(TestCliFit)
#include "tst_cli_fit.moc"
