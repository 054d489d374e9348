// Reading an RT-4D's contact list when its memory is not what a clean write leaves: the stored length as the
// only end of the list, a radio without a list, a damaged text, IDs no radio stores, and blocks that arrive
// with a wrong checksum. The real read command on a pty against the radio simulator.
#include "RadioSimulator.h"
#include "TransferFixture.h"

#include <QtTest>

using namespace TransferTest;

namespace {

// Lines of contacts 2300000, 2300001, ... taking exactly `size` bytes, the last line padded in its remarks.
QByteArray linesOfSize(qsizetype size, QList<qint32> *ids)
{
    // The padding makes the text end on an exact byte. A plain line takes 32 bytes with its line
    // feed, so a size of 1020 gives 30 plain lines (960 bytes) and a 31st with 28 times x in its
    // last field. `size` must be at least 32, or the single line returned is longer than asked.
    QByteArray text;
    for (qint32 id = 2300000;; ++id) {
        const QByteArray line = QByteArray::number(id) + ",OK1AB,Operator,Praha,,,";
        // Room for two lines is asked for, not one: if no full line would fit after this one, this
        // one is the last and takes up the rest, which is at most 31 bytes.
        if (text.size() + 2 * (line.size() + 1) > size) {
            text += line + QByteArray(size - text.size() - line.size() - 1, 'x') + '\n';
            *ids << id;
            return text;
        }
        text += line + '\n';
        *ids << id;
    }
}

QList<qint32> idsOf(const QList<Contact> &contacts)
{
    // The order of the list is kept, and a contact without an ID shows as -1, which no expected
    // list contains.
    QList<qint32> ids;
    for (const Contact &c : contacts)
        ids << c.id.value_or(-1);
    return ids;
}

qsizetype blockReads(const RadioSimulator &radio)
{
    // Repeated requests for the same block count too, so the tests can tell how often a block was
    // asked for again.
    return std::count_if(radio.frames().cbegin(), radio.frames().cend(),
                         [](const QByteArray &frame) { return frame.startsWith('R'); });
}

const QString noList = QStringLiteral("Device RT-4D does not contain any Digital contact list.");
const QString damaged =
    QStringLiteral("The contact list in the radio is damaged: its text does not end with a "
                   "line feed where its stored length says. Nothing was read.");
// What an earlier, longer list left behind the current one. These lines are well formed, so a
// reader that went past the stored length would add contacts 999 and 998.
const QString older = QStringLiteral("999,OLD1,Older,,,,\n998,OLD2,Older,,,,\n");

} // namespace

Q_DECLARE_METATYPE(TransferOutcome)

class TestTransferRt4d : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedText_data();
    void storedText();
    void checksum_data();
    void checksum();
};

void TestTransferRt4d::storedText_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QList<qint32>>("ids"); // empty: the list before the read stays
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("reads");

    // The stored length counts its own four bytes: 4 + 1020 = 1024 ends exactly with block 0. A
    // second read would mean that the number of blocks was rounded up once too often.
    QList<qint32> oneBlock;
    const QByteArray fill1020 = linesOfSize(1020, &oneBlock);
    QTest::newRow("length 1024: the older lines after it are no contacts")
        << rt4dStored(1024, fill1020 + older.toLatin1()) << oneBlock << TransferOutcome::Done << QString()
        << 1;
    // The same edge one block on: 4 + 2044 = 2048, which is two full blocks.
    QList<qint32> twoBlocks;
    const QByteArray fill2044 = linesOfSize(2044, &twoBlocks);
    QTest::newRow("length 2048: two blocks, not three")
        << rt4dStored(2048, fill2044 + older.toLatin1()) << twoBlocks << TransferOutcome::Done << QString()
        << 2;
    // The line for contact 91 is 14 bytes with its line feed, so the list ends at byte 18 and the
    // older lines start right there, within the same block.
    QTest::newRow("older lines behind a short list in its block")
        << rt4dStored(4 + 14, "91,,World,,,,\n" + older.toLatin1()) << QList<qint32>{91}
        << TransferOutcome::Done << QString() << 1;
    // A stored length of 4 covers the length field alone, which is a list of no contacts. The
    // outcome is still Done, with a message, and the list in the program is kept.
    QTest::newRow("empty list") << rt4dStored(4, older.toLatin1()) << QList<qint32>{} << TransferOutcome::Done
                                << noList << 1;
    QTest::newRow("length 0 before older lines")
        << rt4dStored(0, older.toLatin1()) << QList<qint32>{} << TransferOutcome::Done << noList << 1;
    QTest::newRow("no list: memory of zeros")
        << QByteArray(1024, '\0') << QList<qint32>{} << TransferOutcome::Done << noList << 1;
    // One byte less than the full line: the text ends before a line feed, and the comma that
    // follows in memory must not be taken for an end of line.
    QTest::newRow("no final line feed") << rt4dStored(4 + 13, "91,,World,,,,92,,Next") << QList<qint32>{}
                                        << TransferOutcome::Failed << damaged << 1;
    // Three of these five IDs are out of range: -5, 100000000 and the twenty-digit one, which
    // would overflow even 64 bits. Both limits, 0 and 99999999, are kept, and they are expected in
    // ascending order although the text has them the other way round.
    const QByteArray outOfRange =
        "-5,,Negative,,,,\n100000000,,Nine digits,,,,\n"
        "99999999999999999999,,Twenty digits,,,,\n99999999,,Highest,,,,\n0,,Zero,,,,\n";
    QTest::newRow("IDs no radio stores are left out and counted")
        << rt4dStored(4 + outOfRange.size(), outOfRange) << QList<qint32>{0, 99999999}
        << TransferOutcome::Done
        << QStringLiteral(
               "Lines of the radio's contact list left out because their TG/DMR ID is not between 0 "
               "and 99999999: 3")
        << 1;
}

void TestTransferRt4d::storedText()
{
    QFETCH(QByteArray, memory);
    QFETCH(QList<qint32>, ids);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QString, message);
    QFETCH(int, reads);
    Fixture f(rt4dTag);
    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    radio.setMemory(0, memory);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    // Contact 7 is in no test memory, so finding it afterwards shows that the read replaced
    // nothing.
    f.fill({TestContacts::contact(7, 0, 1, QStringLiteral("Kept"))});
    f.ui.yesAnswers << true; // replace the list

    QCOMPARE(f.commands->readFromDevice(), outcome);
    QCOMPARE(f.ui.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(idsOf(f.contacts()), ids.isEmpty() ? QList<qint32>{7} : ids);
    QCOMPARE(blockReads(radio), reads);
    QVERIFY(f.unlocked());
    QCOMPARE(f.progress.calls.constLast(), QStringLiteral("end  Digital Contact List Database"));
    // The read can return before the simulator has handled the last frame, hence the wait instead
    // of a plain check.
    QTRY_VERIFY(!radio.isProgramming()); // the end command went out
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferRt4d::checksum_data()
{
    QTest::addColumn<QList<int>>("wrongFrames"); // frames whose reply has a wrong checksum: 2 is block 0
    QTest::addColumn<int>("wrongEvery");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("reads");
    // Frame 1 is the handshake. Here frame 2 is the bad block 0, frame 3 asks for it again and
    // frame 4 is block 1: three reads.
    QTest::newRow("a bad block is read again")
        << QList<int>{2} << 0 << TransferOutcome::Done << QString() << 3;
    // Block 0 takes one read and block 1 four, the last of them good, so four tries is the limit
    // that still succeeds.
    QTest::newRow("three bad replies, the fourth good")
        << QList<int>{3, 4, 5} << 0 << TransferOutcome::Done << QString() << 5;
    const QString gaveUp = QStringLiteral("A block of the radio's contact list kept arriving with a wrong "
                                          "checksum, four times in a row. Nothing was read. Block: ");
    QTest::newRow("block 1 bad four times")
        << QList<int>{3, 4, 5, 6} << 0 << TransferOutcome::Failed << gaveUp + u'1' << 5;
    // With every reply wrong the read gives up on block 0 after four tries and does not go on to
    // block 1.
    QTest::newRow("every reply bad") << QList<int>{} << 1 << TransferOutcome::Failed << gaveUp + u'0' << 4;
}

void TestTransferRt4d::checksum()
{
    QFETCH(QList<int>, wrongFrames);
    QFETCH(int, wrongEvery);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QString, message);
    QFETCH(int, reads);
    Fixture f(rt4dTag);
    // A radio that holds a list of two blocks.
    const QByteArray memory = f.memoryHolding(fortyContacts());
    QVERIFY(!memory.isEmpty());
    // Taken before fill() below puts contact 7 in place of this list.
    const QList<Contact> written = f.contacts();

    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    QVERIFY(radio.loadImageText(memory));
    RadioSimulator::Faults faults;
    faults.wrongChecksumFrames = wrongFrames;
    faults.wrongChecksumEvery = wrongEvery;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill({TestContacts::contact(7, 0, 1, QStringLiteral("Kept"))});
    f.ui.yesAnswers << true;

    QCOMPARE(f.commands->readFromDevice(), outcome);
    QCOMPARE(f.ui.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // A failed read leaves no half list behind, even when block 0 had arrived well before block 1
    // failed.
    QCOMPARE(idsOf(f.contacts()), outcome == TransferOutcome::Done ? idsOf(written) : QList<qint32>{7});
    QCOMPARE(blockReads(radio), reads);
    QVERIFY(f.unlocked());
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(portIsFree(radio.portPath()));
}

QTEST_GUILESS_MAIN(TestTransferRt4d)
#include "tst_transfer_rt4d.moc"
