// Reading a write back: the radio simulator keeps some writes with one byte changed or not at all while
// acknowledging them, and the check after the write has to find each, on both radio families, through the
// transfer commands and through velmora-cli.
#include "CliRun.h"
#include "RadioSimulator.h"
#include "ShippedDataFolder.h"
#include "TransferFixture.h"
#include "core/csv/OutputTransform.h"
#include "core/transfer/RadioWriteImage.h"

#include <QtTest>

using namespace TransferTest;

namespace {

const QString verified = QStringLiteral("Verified: 40 of 40 contacts read back as written.");

QString differs(const QString &address, const QString &where, const QString &bytes, int contacts)
{
    // `bytes` is text because the message groups its digits, as in 1,024. All four values go in
    // with one call of arg(), so a percent sign in one of them could not be taken for a place
    // marker.
    return QStringLiteral("The radio does not hold what was written. The first difference is at address %1 "
                          "(%2); bytes differing: %3, in %4 of 40 contacts. Write the list again.")
        .arg(address, where, bytes, QString::number(contacts));
}

// The place named when the differing byte belongs to no contact: the count row, the length field
// or the fill after the text.
const QString noContact = QStringLiteral("the list's header or fill, no contact");

RadioSimulator::Faults corrupting(const QList<int> &writes)
{
    // The numbers count the write frames from 1, not the addresses, so a test has to know in which
    // order the rows or blocks go out.
    RadioSimulator::Faults faults;
    faults.corruptedWrites = writes;
    return faults;
}

RadioSimulator::Faults dropping(const QList<int> &writes)
{
    // A dropped write leaves the memory as it was before, so in general more than one byte
    // differs, from the start of the row or block on.
    RadioSimulator::Faults faults;
    faults.droppedWrites = writes;
    return faults;
}

// The forty contacts as an RT-4D CSV file, which velmora-cli takes for any radio; `edit` changes a line
// (by the contact's number, from 0) or drops it (an empty result), and `more` follows.
QByteArray fortyContactsCsv(const std::function<QByteArray(int, QByteArray)> &edit = {},
                            const QByteArray &more = {})
{
    QByteArray csv = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
    int number = 0;
    for (const Contact &c : fortyContacts()) {
        // Seven fields as in the header, with the call sign, state, country and remarks empty.
        // Each contact must have an ID.
        QByteArray line =
            QByteArray::number(*c.id) + ",," + c.firstName.toUtf8() + ',' + c.city.toUtf8() + ",,,";
        // The default is an empty function, which must not be called.
        if (edit)
            line = edit(number, line);
        if (!line.isEmpty())
            csv += line + '\n';
        // Counts dropped contacts as well, so a number keeps meaning the same contact: number 2 is
        // 2300102 even when number 0 is left out.
        ++number;
    }
    return csv + more;
}

CliRun cli(const ShippedDataFolder &dir, const QString &command, const QString &profile, const QString &port,
           const QStringList &more = {})
{
    // The input is always in.csv in the data folder, so a test changes what is compared by writing
    // that file again. The run can ask nothing because of --yes, and texts go without diacritics.
    return runCli(QStringList{u"--data-dir"_qs, dir.path(), command, u"--profile"_qs, profile, u"--port"_qs,
                              port, u"--no-diacritics"_qs, u"--yes"_qs} +
                      more + QStringList{dir.file(u"in.csv"_qs)},
                  CliSurroundings());
}

RadioSimulator::Family familyOf(const QString &profile)
{
    // Any name other than RT-4D counts as the AT family; the tests here pass D878UV.
    return profile == u"RT-4D" ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible;
}

} // namespace

Q_DECLARE_METATYPE(RadioSimulator::Faults)

class TestTransferVerify : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readBackFindsWriteFaults_data();
    void readBackFindsWriteFaults();
    void cancelWhileReadingBack();
    void cliHelpNamesTheCheck_data();
    void cliHelpNamesTheCheck();
    void cliWriteVerify_data();
    void cliWriteVerify();
    void cliVerifyComparesWithoutWriting_data();
    void cliVerifyComparesWithoutWriting();
};

void TestTransferVerify::readBackFindsWriteFaults_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    QTest::addColumn<QString>("message"); // empty: none shown

    // The fixture's AT layout: the index from 04000000 in blocks of four rows 40000 apart (the forty
    // contacts' 320 bytes are writes 1 to 20), the count row at 044C0000 (write 21), the records from
    // 04500000 (write 22 on). A write is kept with its middle byte, byte 8 of a row, inverted.
    QTest::newRow("AT, sound") << atTag << true << RadioSimulator::Faults() << verified;
    QTest::newRow("AT, an index entry")
        << atTag << true << corrupting({1}) << differs(u"04000008"_qs, u"contact 2300101"_qs, u"1"_qs, 1);
    // An index entry takes 8 bytes, so a block of four rows holds eight contacts. Write 5 opens
    // the second block at 04040000, and its byte 8 starts the tenth entry: contact 2300109.
    QTest::newRow("AT, an index entry past a block's gap")
        << atTag << true << corrupting({5}) << differs(u"04040008"_qs, u"contact 2300109"_qs, u"1"_qs, 1);
    // Twenty rows of index come before it, which makes the count row write 21. It belongs to no
    // contact, so one byte differs in 0 of them.
    QTest::newRow("AT, the count row")
        << atTag << true << corrupting({21}) << differs(u"044C0008"_qs, noContact, u"1"_qs, 0);
    // Write 22 is the first record, of contact 2300100, and write 1 changes the entry of 2300101:
    // two bytes in two contacts. The message names the lower address, whatever the order of the
    // faults.
    QTest::newRow("AT, a record and an index entry of another contact")
        << atTag << true << corrupting({22, 1}) << differs(u"04000008"_qs, u"contact 2300101"_qs, u"2"_qs, 2);
    // The radio's memory was erased: the dropped row reads FF.
    QTest::newRow("AT, the first record's row dropped")
        << atTag << true << dropping({22}) << differs(u"04500000"_qs, u"contact 2300100"_qs, u"16"_qs, 1);
    // The fault is there, but nobody looks: the write reports Done and shows no message.
    QTest::newRow("AT, unchecked") << atTag << false << corrupting({22}) << QString();

    // The RT-4D's text: the length field, then lines of 29 bytes (IDs 2300100 to 2300109) and of 30, which
    // end in block 1 at 04AA; FF fills the rest.
    QTest::newRow("RT-4D, sound") << rt4dTag << true << RadioSimulator::Faults() << verified;
    // The middle byte of block 0 is 512, or 0200. The first ten lines end at 4 + 290 = 294, and
    // the remaining 218 bytes are seven lines of 30 and a part of the eighth, which is contact
    // 2300117.
    QTest::newRow("RT-4D, a line") << rt4dTag << true << corrupting({1})
                                   << differs(u"00000200"_qs, u"contact 2300117"_qs, u"1"_qs, 1);
    // The middle of block 1 is 0600, well behind the end of the text at 04AA.
    QTest::newRow("RT-4D, the fill") << rt4dTag << true << corrupting({2})
                                     << differs(u"00000600"_qs, noContact, u"1"_qs, 0);
    // All 1,024 bytes read FF. The first of them is in the length field, so no contact is named,
    // yet 35 contacts are hit: ten short lines, 24 whole longer ones and the one that runs on into
    // block 1.
    QTest::newRow("RT-4D, the first block dropped")
        << rt4dTag << true << dropping({1}) << differs(u"00000000"_qs, noContact, u"1,024"_qs, 35);
    QTest::newRow("RT-4D, unchecked") << rt4dTag << false << dropping({1}) << QString();
}

void TestTransferVerify::readBackFindsWriteFaults()
{
    QFETCH(qint32, tag);
    QFETCH(bool, verify);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(QString, message);

    Fixture f(tag);
    RadioSimulator radio(f.family());
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill(fortyContacts());
    f.commands->setVerifyAfterWrite(verify);

    // An unchecked write counts as sound here even with a fault in it, because the commands cannot
    // know of it.
    const bool sound = message.isEmpty() || message == verified;
    QCOMPARE(f.commands->writeToDevice(), sound ? TransferOutcome::Done : TransferOutcome::DoneWithErrors);
    QCOMPARE(f.ui.messages(), message.isEmpty() ? QStringList() : QStringList{message});

    // Every piece written is read back once, from the first address on, before the end command.
    const RadioWriteImage image =
        RadioWriteImage::build(f.dm->contacts, f.dm->profile,
                               OutputTransform(f.dm->keepDiacritics, f.dm->limitLength, f.dm->lengthLimit));
    // Built from the same contacts, profile and output settings as the write, so it has the same
    // number of rows or blocks.
    const qsizetype pieces = image.image().pieceCount();
    // Both families ask for a row or block with "R".
    const char read = 'R';
    // Reads before the first write frame are left out of the count: an AT write also reads from
    // the radio before its first row.
    qsizetype readsAfterWrites = 0;
    bool written = false;
    for (const QByteArray &frame : radio.frames()) {
        // Stays true from the first write frame on. The cast to char matters: where char is
        // signed, the byte A4 is negative and would not equal the number 0xa4.
        written = written || frame.at(0) == (tag == rt4dTag ? char(0xa4) : 'W');
        readsAfterWrites += written && frame.at(0) == read ? 1 : 0;
    }
    // One read for each piece, and none at all when the check is off.
    QCOMPARE(readsAfterWrites, verify ? pieces : 0);
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(f.unlocked());
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferVerify::cancelWhileReadingBack()
{
    Fixture f(rt4dTag);
    RadioSimulator radio(f.family());
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill(fortyContacts());
    f.commands->setVerifyAfterWrite(true);
    // Frames: the handshake, the two blocks, then the first block read back.
    connect(&radio, &RadioSimulator::frameReceived, this, [&] {
        // The frame number depends on the size of the list: one handshake, two blocks, then the
        // first read. A list of three blocks would be cancelled during the write instead, with
        // another message.
        if (radio.frames().size() == 4)
            f.progress.requestCancel();
    });
    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Cancelled);
    // The outcome is Cancelled although the radio holds the complete list, so the message has to
    // say that the write itself was finished.
    QCOMPARE(f.ui.messages(),
             QStringList{u"The check of the write was cancelled. The write itself was complete."_qs});
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(f.unlocked());
}

void TestTransferVerify::cliHelpNamesTheCheck_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    // Only a part of the output is compared, but the spaces in front belong to it, so a changed
    // indentation fails the test.
    QTest::newRow("the tool") << QStringList{u"--help"_qs}
                              << u"  verify --profile NAME|TAG INPUT [options]"_qs;
    QTest::newRow("write") << QStringList{u"write"_qs, u"--help"_qs}
                           << u"  --verify              Read back"_qs;
    QTest::newRow("verify") << QStringList{u"verify"_qs, u"--help"_qs}
                            << u"Exit codes, as diff(1) has them: 0 the radio holds the list"_qs;
}

void TestTransferVerify::cliHelpNamesTheCheck()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const CliRun run = runCli(arguments, CliSurroundings());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(line), qPrintable(run.out));
}

void TestTransferVerify::cliWriteVerify_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Just the start of the message; rows that care about the place append the address.
    const QString differ =
        u"The radio does not hold what was written. The first difference is at address "_qs;
    QTest::newRow("AT, sound") << u"D878UV"_qs << RadioSimulator::Faults() << 0 << verified;
    // The records begin with write 22, so write 30 is one of their rows.
    QTest::newRow("AT, a row corrupted") << u"D878UV"_qs << corrupting({30}) << 1 << differ;
    // The second index row is missing, and the difference begins at its first byte, 04000010. A
    // corrupted row would differ at its middle byte instead.
    QTest::newRow("AT, a row dropped") << u"D878UV"_qs << dropping({2}) << 1 << differ + u"04000010"_qs;
    QTest::newRow("RT-4D, sound") << u"RT-4D"_qs << RadioSimulator::Faults() << 0 << verified;
    // Byte 512 of block 1, so 0400 + 0200 = 0600. The dropped block in the next row differs from
    // its first byte, 0400.
    QTest::newRow("RT-4D, a block corrupted")
        << u"RT-4D"_qs << corrupting({2}) << 1 << differ + u"00000600"_qs;
    QTest::newRow("RT-4D, a block dropped") << u"RT-4D"_qs << dropping({2}) << 1 << differ + u"00000400"_qs;
}

void TestTransferVerify::cliWriteVerify()
{
    QFETCH(QString, profile);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    ShippedDataFolder dir;
    dir.write(u"in.csv"_qs, fortyContactsCsv());
    RadioSimulator radio(familyOf(profile));
    radio.setFaults(faults);
    START_RADIO(radio);
    const CliRun run = cli(dir, u"write"_qs, profile, radio.portPath(), {u"--verify"_qs});
    QCOMPARE(run.exitCode, exitCode);
    // The result of the check goes to standard error in the good case as well as in the bad one.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The summary of a write is for a write that holds.
    QCOMPARE(run.out.contains(u"40 contacts written"_qs), exitCode == 0);
    QTRY_VERIFY(!radio.isProgramming());
}

void TestTransferVerify::cliVerifyComparesWithoutWriting_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("report"); // lines of standard output, in order

    // Three differences of different kinds: contact 2300100 is dropped and so is extra in the
    // radio, 2300101 gets another city, and 2300102 gets a call sign between the two commas after
    // its ID.
    const auto edited = [](int number, QByteArray line) -> QByteArray {
        if (number == 0)
            return {};
        if (number == 1)
            return line.replace("Praha", "Brno");
        if (number == 2)
            return line.replace(",,Operator 2,", ",OK1ABC,Operator 2,");
        return line;
    };
    // The newcomer is in the file only and so is missing from the radio. The file again has forty
    // contacts: 37 alike, 2 changed and 1 missing.
    const QByteArray changed = fortyContactsCsv(edited, "2300199,,Newcomer,,,,\n");
    // What a write would not change: diacritics it writes without.
    const QByteArray same = fortyContactsCsv([](int number, QByteArray line) -> QByteArray {
        // Both the file and the radio's list are compared as a write would store them, so these
        // letters with diacritics make no difference.
        return number == 5 ? line.replace("Praha", "Práha").replace("Operator", "Öperátor") : line;
    });
    const QStringList alike{u"40 alike, 0 missing, 0 extra, 0 changed: the radio holds the list"_qs};
    // Both families must give the same report, word for word, although their memories are laid out
    // differently.
    for (const QString &profile : {u"D878UV"_qs, u"RT-4D"_qs}) {
        QTest::addRow("%s, the same list", qPrintable(profile))
            << profile << fortyContactsCsv() << 0 << alike;
        QTest::addRow("%s, alike after the output settings", qPrintable(profile))
            << profile << same << 0 << alike;
        QTest::addRow("%s, contacts missing, extra and changed", qPrintable(profile))
            << profile << changed << 1
            << QStringList{u"Missing from the radio (1): 2300199"_qs,
                           u"Extra in the radio (1): 2300100"_qs,
                           u"Changed (2):"_qs,
                           u"  2300101 City: \"Brno\" in the file, \"Praha\" in the radio"_qs,
                           u"  2300102 Callsign: \"OK1ABC\" in the file, \"\" in the radio"_qs,
                           u"37 alike, 1 missing, 1 extra, 2 changed: the radio holds another list"_qs};
    }
}

void TestTransferVerify::cliVerifyComparesWithoutWriting()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, report);

    ShippedDataFolder dir;
    dir.write(u"in.csv"_qs, fortyContactsCsv());
    RadioSimulator radio(familyOf(profile));
    START_RADIO(radio);
    // The radio gets the plain forty contacts first; the file to compare with replaces in.csv only
    // after that.
    QCOMPARE(cli(dir, u"write"_qs, profile, radio.portPath()).exitCode, 0);
    QTRY_VERIFY(!radio.isProgramming());
    // Taken once the radio has left its programming mode, so it is the finished state of the
    // write.
    const QByteArray memory = radio.imageText();

    dir.write(u"in.csv"_qs, file);
    const CliRun run = cli(dir, u"verify"_qs, profile, radio.portPath());
    QCOMPARE(run.exitCode, exitCode);
    // The whole standard output is compared, so an additional line would fail the test too.
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), report);
    QTRY_VERIFY(!radio.isProgramming());
    // The check may only read: the memory has to be the same afterwards, also when the lists
    // differ.
    QCOMPARE(radio.imageText(), memory);

    // Without a radio on the port the answer is trouble, not a difference.
    radio.closePort();
    // Exit code 2 keeps trouble with the port apart from 1, which says that the lists were
    // compared and differ.
    QCOMPARE(cli(dir, u"verify"_qs, profile, radio.portPath()).exitCode, 2);
}

QTEST_GUILESS_MAIN(TestTransferVerify)
#include "tst_transfer_verify.moc"
