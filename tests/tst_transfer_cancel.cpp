// Cancelling a transfer through its progress sink (the window's Cancel and Escape, Ctrl+C in the command-line
// tool all come down to Progress::requestCancel): the link's waits end soon after the request and sleep
// meanwhile, a cancelled read leaves the list as it was, a cancelled write names what it had written, and
// the radio is let go with the end command while it still listens.
#include "RadioSimulator.h"
#include "TransferFixture.h"
#include "core/csv/OutputTransform.h"
#include "core/transfer/RadioWriteImage.h"

#include <QElapsedTimer>
#include <QtTest>

#include <sys/resource.h>

using namespace TransferTest;

namespace {

// Processor time this process has used, in milliseconds.
qint64 cpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

const QString readCancelled = QStringLiteral("The read was cancelled. The contact list is as it was.");
const QString writeCancelled = QStringLiteral(
    "The write was cancelled; the radio holds only a part of the list until it is written again. "
    "Written, by area (its first address: pieces written/pieces): ");
const QString nothingWritten =
    QStringLiteral("The write was cancelled before anything was written. The radio is as it was.");

} // namespace

class TestTransferCancel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkWaitSleepsAndEndsOnCancel();
    void cancelEndsTheWaitPromptly_data();
    void cancelEndsTheWaitPromptly();
    void cancelledReadKeepsTheList_data();
    void cancelledReadKeepsTheList();
    void cancelledWriteNamesWhatItWrote_data();
    void cancelledWriteNamesWhatItWrote();
    void corruptEndAddressHasAWayOut();
};

void TestTransferCancel::linkWaitSleepsAndEndsOnCancel()
{
    RadioSimulator radio;
    START_RADIO(radio);
    SerialLink link;
    QVERIFY(link.open(radio.portPath(), {}));
    bool cancelled = false;
    link.setCancelCheck([&cancelled] { return cancelled; });

    // A silent radio: the wait sleeps until its deadline, asking about a cancel now and then only.
    const qint64 cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link.waitForBytes(1, QDeadlineTimer(1500)), Link::WaitResult::TimedOut);
    QVERIFY(clock.elapsed() >= 1400);
    QVERIFY2(cpuMs() - cpuBefore < 300, qPrintable(QString::number(cpuMs() - cpuBefore)));

    // A request ends a wait without a deadline soon after it is made.
    QTimer::singleShot(200, [&cancelled] { cancelled = true; });
    clock.restart();
    QCOMPARE(link.waitForBytes(1, QDeadlineTimer::Forever), Link::WaitResult::Cancelled);
    QVERIFY2(clock.elapsed() < 200 + 500, qPrintable(QString::number(clock.elapsed())));
    // While the request stands, a wait ends at once; bytes already in are still taken.
    QCOMPARE(link.waitForBytes(1, QDeadlineTimer(5000)), Link::WaitResult::Cancelled);
    QVERIFY(link.send("PROGRAM"));
    cancelled = false;
    QCOMPARE(link.waitForBytes(3, QDeadlineTimer(2000)), Link::WaitResult::Arrived);
    cancelled = true;
    QCOMPARE(link.waitForBytes(3, QDeadlineTimer(2000)), Link::WaitResult::Arrived);
    // Sending is not cancelled: the end command has to go out.
    QVERIFY(link.send("END"));
    QVERIFY(link.waitUntilSent(QDeadlineTimer(2000)));
    QTRY_VERIFY(!radio.isProgramming());
}

void TestTransferCancel::cancelEndsTheWaitPromptly_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("handshakeDelay");
    QTest::addColumn<int>("framesAnswered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("endCommand"); // the radio had answered its handshake, so it is let go
    QTest::newRow("read, in the port search") << atTag << false << 20000 << -1 << readCancelled << false;
    QTest::newRow("AT read, at the identity") << atTag << false << 0 << 1 << readCancelled << true;
    QTest::newRow("RT-4D read, at the first block") << rt4dTag << false << 0 << 1 << readCancelled << true;
    QTest::newRow("RT-4D write, at the second block")
        << rt4dTag << true << 0 << 2 << writeCancelled + QStringLiteral("00000000: 1/2") << true;
    QTest::newRow("AT write, at the preliminary read") << atTag << true << 0 << 2 << nothingWritten << true;
}

void TestTransferCancel::cancelEndsTheWaitPromptly()
{
    QFETCH(qint32, tag);
    QFETCH(bool, write);
    QFETCH(int, handshakeDelay);
    QFETCH(int, framesAnswered);
    QFETCH(QString, message);
    QFETCH(bool, endCommand);
    Fixture f(tag);
    RadioSimulator radio(f.family());
    RadioSimulator::Faults faults;
    faults.handshakeDelayMs = handshakeDelay;
    faults.framesAnswered = framesAnswered;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    // Time limits far beyond the test's: only the cancel can end the waits.
    f.commands->setTimeouts(15000, 15000);
    f.fill(fortyContacts());
    const QList<Contact> before = f.contacts();
    f.ui.yesAnswers << true; // a read may replace the list

    QElapsedTimer clock;
    qint64 requested = -1;
    QTimer::singleShot(400, [&] {
        requested = clock.elapsed();
        f.progress.requestCancel();
    });
    clock.start();
    const TransferOutcome outcome = write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    const qint64 ended = clock.elapsed();
    QCOMPARE(outcome, TransferOutcome::Cancelled);
    QVERIFY(requested >= 0);
    QVERIFY2(ended - requested < 1000, qPrintable(QStringLiteral("%1 ms").arg(ended - requested)));
    QCOMPARE(f.ui.messages(), QStringList{message});
    QCOMPARE(f.contacts(), before);
    QVERIFY(f.unlocked());
    QVERIFY(!f.link.isActive());
    QVERIFY(portIsFree(radio.portPath()));
    if (endCommand)
        QTRY_VERIFY(!radio.isProgramming());
}

void TestTransferCancel::cancelledReadKeepsTheList_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<int>("cancelAtFrame");
    // AT frames: 1 handshake, 2 identity, 3 count row, then the rows; RT-4D: 1 handshake, then the blocks.
    QTest::newRow("AT, at the count row") << atTag << 3;
    QTest::newRow("AT, among the rows") << atTag << 9;
    QTest::newRow("RT-4D, at the first block") << rt4dTag << 2;
}

void TestTransferCancel::cancelledReadKeepsTheList()
{
    QFETCH(qint32, tag);
    QFETCH(int, cancelAtFrame);
    Fixture f(tag);
    RadioSimulator radio(f.family());
    const QByteArray image = f.memoryHolding(fortyContacts());
    QVERIFY(!image.isEmpty());
    QVERIFY(radio.loadImageText(image));
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    const QList<Contact> kept{TestContacts::contact(7, 0, 1, QStringLiteral("Kept"))};
    f.fill(kept);
    f.ui.yesAnswers << true;
    connect(&radio, &RadioSimulator::frameReceived, this, [&] {
        if (radio.frames().size() == cancelAtFrame)
            f.progress.requestCancel();
    });

    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Cancelled);
    QCOMPARE(f.ui.messages(), QStringList{readCancelled});
    QCOMPARE(f.contacts(), kept);
    QVERIFY(f.unlocked());
    // No frame after the one the cancel came in, but the end command.
    QTRY_VERIFY(!radio.isProgramming());
    QCOMPARE(radio.frames().size(), cancelAtFrame + 1);
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferCancel::cancelledWriteNamesWhatItWrote_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<int>("cancelAtFrame");
    QTest::addColumn<int>("piecesWritten"); // -1: nothing written
    // AT frames: 1 handshake, 2 identity, 3 preliminary read, then the rows of the index (20), the count row
    // and the data. RT-4D frames: 1 handshake, then the blocks.
    QTest::newRow("AT, at the identity") << atTag << 2 << -1;
    QTest::newRow("AT, at the preliminary read") << atTag << 3 << -1;
    QTest::newRow("AT, in the index") << atTag << 8 << 5;
    QTest::newRow("AT, at the count row") << atTag << 24 << 21;
    QTest::newRow("AT, in the data") << atTag << 27 << 24;
    QTest::newRow("RT-4D, at the first block") << rt4dTag << 2 << 1;
}

void TestTransferCancel::cancelledWriteNamesWhatItWrote()
{
    QFETCH(qint32, tag);
    QFETCH(int, cancelAtFrame);
    QFETCH(int, piecesWritten);
    Fixture f(tag);
    RadioSimulator radio(f.family());
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill(fortyContacts());
    connect(&radio, &RadioSimulator::frameReceived, this, [&] {
        if (radio.frames().size() == cancelAtFrame)
            f.progress.requestCancel();
    });

    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Cancelled);
    QString expected = nothingWritten;
    if (piecesWritten >= 0) {
        const RadioWriteImage image = RadioWriteImage::build(
            f.dm->contacts, f.dm->profile,
            OutputTransform(f.dm->keepDiacritics, f.dm->limitLength, f.dm->lengthLimit));
        QStringList areas;
        qsizetype left = piecesWritten;
        for (const MemoryImage::Area &area : image.image().areas()) {
            const qsizetype written = qMin(left, area.pieceCount());
            left -= written;
            areas << QStringLiteral("%1: %2/%3")
                         .arg(QString::number(area.start, 16).toUpper().rightJustified(8, u'0'))
                         .arg(written)
                         .arg(area.pieceCount());
        }
        expected = writeCancelled + areas.join(QStringLiteral(", "));
    }
    QCOMPARE(f.ui.messages(), QStringList{expected});
    QCOMPARE(f.contacts(), fortyContacts());
    QVERIFY(f.unlocked());
    QTRY_VERIFY(!radio.isProgramming());
    QCOMPARE(radio.frames().size(), cancelAtFrame + 1);
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferCancel::corruptEndAddressHasAWayOut()
{
    // A count row whose end address is wrong but within what the radio could hold: 40,000 rows to read,
    // most of an hour on a real cable.
    Fixture f(atTag);
    RadioSimulator radio;
    const quint32 endAddress = 0x04500000u + 10000u * 0x40000u;
    QByteArray countRow = QByteArray::fromHex("01000000");
    for (int shift = 0; shift < 32; shift += 8)
        countRow += char(endAddress >> shift & 0xff);
    countRow += QByteArray(8, '\0');
    radio.setMemory(0x044c0000, countRow);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    const QList<Contact> kept{TestContacts::contact(7, 0, 1, QStringLiteral("Kept"))};
    f.fill(kept);
    f.ui.yesAnswers << true;
    connect(&radio, &RadioSimulator::frameReceived, this, [&] {
        if (radio.frames().size() == 50)
            f.progress.requestCancel();
    });

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Cancelled);
    QVERIFY(f.progress.calls.contains(QStringLiteral("maximum 40000")));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.ui.messages(), QStringList{readCancelled});
    QCOMPARE(f.contacts(), kept);
    QVERIFY(f.unlocked());
    QTRY_VERIFY(!radio.isProgramming());
    QCOMPARE(radio.frames().size(), 51);
    QVERIFY(portIsFree(radio.portPath()));
}

QTEST_GUILESS_MAIN(TestTransferCancel)
#include "tst_transfer_cancel.moc"
