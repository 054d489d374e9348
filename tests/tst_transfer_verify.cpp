// Reading a write back: the radio simulator keeps some writes with one byte changed or not at all while
// acknowledging them, and the check after the write has to find each, on both radio families, through the
// transfer commands and through velmora-cli.
#include "CliRun.h"
#include "RadioSimulator.h"
#include "TransferFixture.h"
#include "core/csv/OutputTransform.h"
#include "core/transfer/RadioWriteImage.h"

#include <QtTest>

using namespace TransferTest;

namespace {

const QString verified = QStringLiteral("Verified: 40 of 40 contacts read back as written.");

QString differs(const QString &address, const QString &where, const QString &bytes, int contacts)
{
    return QStringLiteral("The radio does not hold what was written. The first difference is at address %1 "
                          "(%2); %3 bytes differ, in %4 of 40 contacts. Write the list again.")
        .arg(address, where, bytes, QString::number(contacts));
}

const QString noContact = QStringLiteral("the list's header or fill, no contact");

RadioSimulator::Faults corrupting(const QList<int> &writes)
{
    RadioSimulator::Faults faults;
    faults.corruptedWrites = writes;
    return faults;
}

RadioSimulator::Faults dropping(const QList<int> &writes)
{
    RadioSimulator::Faults faults;
    faults.droppedWrites = writes;
    return faults;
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
    QTest::newRow("AT, an index entry past a block's gap")
        << atTag << true << corrupting({5}) << differs(u"04040008"_qs, u"contact 2300109"_qs, u"1"_qs, 1);
    QTest::newRow("AT, the count row")
        << atTag << true << corrupting({21}) << differs(u"044C0008"_qs, noContact, u"1"_qs, 0);
    QTest::newRow("AT, a record and an index entry of another contact")
        << atTag << true << corrupting({22, 1}) << differs(u"04000008"_qs, u"contact 2300101"_qs, u"2"_qs, 2);
    // The radio's memory was erased: the dropped row reads FF.
    QTest::newRow("AT, the first record's row dropped")
        << atTag << true << dropping({22}) << differs(u"04500000"_qs, u"contact 2300100"_qs, u"16"_qs, 1);
    QTest::newRow("AT, unchecked") << atTag << false << corrupting({22}) << QString();

    // The RT-4D's text: the length field, then lines of 29 bytes (IDs 2300100 to 2300109) and of 30, which
    // end in block 1 at 04AA; FF fills the rest.
    QTest::newRow("RT-4D, sound") << rt4dTag << true << RadioSimulator::Faults() << verified;
    QTest::newRow("RT-4D, a line") << rt4dTag << true << corrupting({1})
                                   << differs(u"00000200"_qs, u"contact 2300117"_qs, u"1"_qs, 1);
    QTest::newRow("RT-4D, the fill") << rt4dTag << true << corrupting({2})
                                     << differs(u"00000600"_qs, noContact, u"1"_qs, 0);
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

    const bool sound = message.isEmpty() || message == verified;
    QCOMPARE(f.commands->writeToDevice(), sound ? TransferOutcome::Done : TransferOutcome::DoneWithErrors);
    QCOMPARE(f.ui.messages(), message.isEmpty() ? QStringList() : QStringList{message});

    // Every piece written is read back once, from the first address on, before the end command.
    const RadioWriteImage image =
        RadioWriteImage::build(f.dm->contacts, f.dm->profile,
                               OutputTransform(f.dm->keepDiacritics, f.dm->limitLength, f.dm->lengthLimit));
    const qsizetype pieces = image.image().pieceCount();
    // Both families ask for a row or block with "R".
    const char read = 'R';
    qsizetype readsAfterWrites = 0;
    bool written = false;
    for (const QByteArray &frame : radio.frames()) {
        written = written || frame.at(0) == (tag == rt4dTag ? char(0xa4) : 'W');
        readsAfterWrites += written && frame.at(0) == read ? 1 : 0;
    }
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
        if (radio.frames().size() == 4)
            f.progress.requestCancel();
    });
    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Cancelled);
    QCOMPARE(f.ui.messages(),
             QStringList{u"The check of the write was cancelled. The write itself was complete."_qs});
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(f.unlocked());
}

QTEST_GUILESS_MAIN(TestTransferVerify)
#include "tst_transfer_verify.moc"
