// The read and write commands end to end: the real command flows on a real serial port (a pty) against the
// radio simulator, with scripted answers and the texts the user sees.
#include "TransferFixture.h"
#include "core/csv/OutputTransform.h"
#include "core/transfer/RadioWriteImage.h"

#include <QtTest>

#include <algorithm>

using namespace TransferTest;

namespace {
using TestContacts::contact;

// Fifteen records that cover the cases the tests need: two with a single name, one with each text
// field filled and with Czech letters, and twelve whose first name, a space and surname come to 16
// or 17 characters. Tests that expect a given frame or address depend on this content and order,
// so adding or shortening records can move them.
QList<Contact> sampleList()
{
    QList<Contact> list;
    // The accents and the surname make the write transform this record, so a comparison of the
    // read list with untouched input would fail. The expected lists therefore run through the same
    // OutputTransform first.
    Contact full = contact(2301234, 0, 1, u"Zdeněk"_qs, u"Novák"_qs, u"České Budějovice"_qs);
    full.callSign = u"OK1ABC"_qs;
    full.state = u"Jihočeský kraj"_qs;
    full.country = u"Czech Republic"_qs;
    full.remarks = u"DMR"_qs;
    list << contact(91, 0, 1, u"World-wide"_qs) << contact(2300, 0, 1, u"Czech"_qs) << full;
    // Enough records to fill several banks of four rows.
    for (qint32 i = 0; i < 12; ++i)
        list << contact(3100000 + i, 0, 1, u"Operator %1"_qs.arg(i), u"Smith"_qs, u"Springfield"_qs);
    return list;
}

// The memory lines a write of `table` leaves, in address order, as the simulator prints its memory.
QByteArray sortedImageText(const DataModule &dm)
{
    // The expected memory comes from the program's own layout class with the settings of the data
    // module, so a comparison with it shows that the transfer carried the rows to the right
    // addresses unchanged. Change settings on the fixture before the write, not between the write
    // and this call, or the two sides differ.
    const RadioWriteImage image = RadioWriteImage::build(
        dm.contacts, dm.profile, OutputTransform(dm.keepDiacritics, dm.limitLength, dm.lengthLimit));
    QList<QByteArray> lines = image.image().toText().split('\n');
    // The text ends in a newline, so the split leaves an empty last item. It has to go before the
    // sort, which would otherwise move it to the front and start the result with an empty line.
    // The join then puts one newline back at the end.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines.join('\n') + '\n';
}

// What the read of a written list gives back: the transforms of the write, and what the radio's format
// keeps.
Contact afterAtRoundTrip(Contact c, const DataModule &dm)
{
    // The transform is built from the current settings of `dm`, so call this while they are still
    // those of the write.
    const OutputTransform transform(dm.keepDiacritics, dm.limitLength, dm.lengthLimit);
    // The names are joined before the transform, so a length limit applies to the whole name:
    // "Operator 11 Smith" has 17 characters and is over a limit of 16, although neither part is. A
    // contact without a surname gets no trailing space. The surname is cleared only afterwards,
    // because this line still needs it.
    c.firstName = transform.text(c.lastName.isEmpty() ? c.firstName : c.firstName + u' ' + c.lastName);
    c.lastName.clear();
    c.city = transform.text(c.city, 1);
    // The call sign goes through transliterated() and not text() as the other fields do. The RT-4D
    // test uses text() for it, which is one reason why it cannot share this function.
    c.callSign = transform.transliterated(c.callSign);
    c.state = transform.text(c.state);
    c.country = transform.text(c.country);
    c.remarks = transform.text(c.remarks);
    return c;
}

} // namespace

// Lets the enum travel in a QVariant, which the outcome column of atReadReports_data() and its
// QFETCH need.
Q_DECLARE_METATYPE(TransferOutcome)

class TestTransferProtocols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared. A slot whose name ends in _data is not a
    // test of its own but fills the table for the slot it is named after, which then runs once per
    // row. Each test builds its own fixture and simulator, so none relies on what another left
    // behind.
    void atWriteThenRead();
    void rt4dWriteThenRead();
    void checksAfterConfirmation_data();
    void checksAfterConfirmation();
    void refusedBeforeTheRadio_data();
    void refusedBeforeTheRadio();
    void identityQuestion_data();
    void identityQuestion();
    void lostRadio_data();
    void lostRadio();
    void atReadReports_data();
    void atReadReports();
    void rt4dRefusedWrite();
    void atRefusedWrite_data();
    void atRefusedWrite();
    void identityBounded_data();
    void identityBounded();
    void readReplacesListOnlyWhenConfirmed();
};

// Writes a list, compares the simulator's memory with the computed image, empties the table and
// reads the list back from the same simulator. The two halves check different things: the first
// the bytes sent, the second that the read turns those bytes into contacts again.
void TestTransferProtocols::atWriteThenRead()
{
    Fixture f(atTag);
    RadioSimulator radio;
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    QList<Contact> list = sampleList();
    // A contact without an ID cannot be stored, so the write must skip it, count it in one message
    // and still finish as Done. It is left out of `list`, from which the expected read is built.
    Contact noId = contact(0, 0, 1, u"Nobody"_qs);
    noId.id.reset();
    noId.group.reset();
    // The contact without an ID goes first, so a write that left a gap for it would shift the
    // records after it and show in the image comparison.
    f.fill(QList<Contact>{noId} + list);

    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Done);
    QCOMPARE(
        f.ui.messages(),
        QStringList{u"Contacts left out of the write because the radio requires a TG/DMR ID, which they do "
                    u"not have: 1"_qs});
    QVERIFY(f.unlocked());
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    QVERIFY(f.progress.calls.contains(u"activity  I am writing to the device: ID878UV V100"_qs));
    QCOMPARE(f.commands->deviceIdentity(), u"ID878UV V100"_qs);
    // The command can return before the simulator has handled the last frame, so the state is
    // polled through the event loop and not tested once.
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(portIsFree(radio.portPath()));
    // Byte for byte what the layout rules give, banks and gaps included, and the preliminary read first.
    QCOMPARE(radio.imageText(), sortedImageText(*f.dm));
    // Index 2 is the third frame, after the handshake and the identity request. It starts with
    // 0x52, the letter R, so it is a read sent before any row is written.
    QCOMPARE(radio.frames().at(2), QByteArray::fromHex("5202FA002010"));

    // With an empty table the read asks no question about replacing the list. That is why no
    // answer is queued, and why no text at all is expected below.
    f.fill({});
    // Both logs still hold the entries of the write. Without clearing them the check for no texts
    // would fail, and the progress checks could match old entries.
    f.ui.shown.clear();
    f.progress.calls.clear();
    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Done);
    QCOMPARE(f.ui.texts(), QStringList{});
    QVERIFY(f.unlocked());
    QVERIFY(
        f.progress.calls.contains(u"activity  Loading Digital Contact List from device: ID878UV V100"_qs));
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    QList<Contact> expected;
    for (const Contact &c : list)
        expected << afterAtRoundTrip(c, *f.dm);
    QCOMPARE(f.contacts(), expected);
    QCOMPARE(f.dm->contacts.currentRow(), 0);
    QVERIFY(portIsFree(radio.portPath()));
}

// The same round trip for the RT-4D, which is written in blocks of 1024 bytes. The list has to be
// long enough for a second block, or the step from one block to the next would go untested.
void TestTransferProtocols::rt4dWriteThenRead()
{
    Fixture f(rt4dTag);
    f.dm->profile.dataAddress = 0x00010000; // the read starts at block 0 all the same
    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    QList<Contact> list = sampleList();
    // Over 1020 bytes of text, so the list takes two blocks.
    for (qint32 i = 0; i < 30; ++i)
        list << contact(4100000 + i, 0, 1, u"Radio amateur %1"_qs.arg(i), QString(), u"Somewhere"_qs);
    f.fill(list);

    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Done);
    QCOMPARE(f.ui.texts(), QStringList{});
    QVERIFY(f.unlocked());
    QVERIFY(f.progress.calls.contains(u"activity  I am writing to the device: RT-4D"_qs));
    QCOMPARE(radio.imageText(), sortedImageText(*f.dm));
    // A block of 1024 bytes makes 64 lines at 16 bytes a line, so more than 64 lines show that the
    // second block arrived too.
    QVERIFY(radio.imageText().count('\n') > 64);

    f.fill({});
    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Done);
    QCOMPARE(f.ui.texts(), QStringList{});
    QVERIFY(f.unlocked());
    QList<Contact> expected;
    // The settings are spelled out here: no diacritics, length limited, at most 16 characters.
    // "Radio amateur 29" has exactly 16 and just fits, while "Operator 10 Smith" has 17 and does
    // not.
    const OutputTransform transform(false, true, 16);
    // The loop takes a copy of each contact, because the changes below must not reach `list`.
    for (Contact c : list) {
        c.firstName = transform.text(c.lastName.isEmpty() ? c.firstName : c.firstName + u' ' + c.lastName);
        c.lastName.clear();
        c.city = transform.text(c.city);
        c.callSign = transform.text(c.callSign);
        c.state = transform.text(c.state);
        c.country = transform.text(c.country);
        c.remarks = transform.text(c.remarks);
        // The call type and call alert do not survive this round trip: the contacts come back with
        // both unset, although sampleList() gave them values.
        c.callType.reset();
        c.callAlert.reset();
        expected << c;
    }
    QCOMPARE(f.contacts(), expected);
}

void TestTransferProtocols::checksAfterConfirmation_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("message");
    QTest::newRow("write of an empty list") << atTag << 0 << true << u"The database is empty."_qs;
    // One record over the limit is the smallest case that must be refused: 1001 - 1000 = 1, the
    // number of entries the message tells the user to delete.
    QTest::newRow("one record over the limit")
        << atTag << 1001 << true
        << u"The number of entries in the database is greater than the limit of 1000 for device: D878UV. You "
           u"must delete 1 entries. Use Fit to Radio to choose which contacts to keep."_qs;
    QTest::newRow("BlueDV has no transfer")
        << 30 << 1 << false << u" for device: D878UV this option is not yet functional."_qs;
    QTest::newRow("Baofeng has no transfer")
        << 40 << 1 << true << u" for device: D878UV this option is not yet functional."_qs;
    QTest::newRow("unknown tag") << 99 << 1 << true << u"Unknown Device."_qs;
}

// Checks the refusals that need no radio: no port is set up, and the command must end as Cancelled
// with one message, an unchanged table and no progress shown.
void TestTransferProtocols::checksAfterConfirmation()
{
    QFETCH(qint32, tag);
    QFETCH(int, records);
    QFETCH(bool, write);
    QFETCH(QString, message);
    Fixture f(atTag);
    // Only the tag changes, the rest of the profile stays that of the AT radio. That is why the
    // expected messages name D878UV even for tags 30 and 40.
    f.dm->profile.tag = tag;
    // Up to 1001 records are added one by one, and listeners need not follow each step. They must
    // be resumed before the command runs, so that it works on a table in its normal state.
    f.dm->contacts.suspendListeners();
    for (int i = 0; i < records; ++i)
        QVERIFY(f.dm->contacts.appendRecord(contact(1000 + i, 0, 1, u"x"_qs)));
    f.dm->contacts.resumeListeners();
    f.ui.yesAnswers << true; // replace the list on a read
    const TransferOutcome outcome = write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    QCOMPARE(outcome, TransferOutcome::Cancelled);
    QCOMPARE(f.ui.messages(), QStringList{message});
    QCOMPARE(f.dm->contacts.count(), records);
    QVERIFY(f.progress.calls.isEmpty());

    // Exactly the limit passes the check (and then finds no radio).
    if (records == 1001) {
        // Removing ID 1000, the first one added, leaves 1000 records, exactly the limit. With an
        // empty port list the write must now stop at the missing port: Failed in place of
        // Cancelled shows that it got past the count check.
        f.dm->contacts.removeIds({1000});
        f.commands->setPortNames(QStringList{});
        f.ui.shown.clear();
        QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Failed);
        QCOMPARE(f.ui.messages(),
                 QStringList{u"There are no serial ports on the system. Connect the device first."_qs});
    }
}

void TestTransferProtocols::refusedBeforeTheRadio_data()
{
    // A badId of 0 means that no bad contact is added, so 0 itself cannot be tested as an ID
    // through this table.
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<bool>("write");
    QTest::addColumn<qint32>("badId");
    QTest::addColumn<bool>("unusableProfile");
    QTest::addColumn<QString>("message");
    const QString range =
        u"The radio takes TG/DMR IDs from 0 to 99999999 only. Nothing was written. The first "
        u"ID out of range: "_qs;
    const QString profile =
        u"The memory layout of this radio profile cannot be used (BlockSize, Block0400Size or "
        u"BlockStep is 0 in Config.xml): D878UV"_qs;
    // The bad IDs lie just outside the range: 100000000 is one above 99999999, and -1 is one below
    // 0.
    QTest::newRow("AT ID too long") << atTag << true << 100000000 << false << range + u"100000000"_qs;
    QTest::newRow("AT negative ID") << atTag << true << -1 << false << range + u"-1"_qs;
    QTest::newRow("RT-4D ID too long") << rt4dTag << true << 123456789 << false << range + u"123456789"_qs;
    QTest::newRow("AT write, block size 0") << atTag << true << 0 << true << profile;
    QTest::newRow("AT read, block size 0") << atTag << false << 0 << true << profile;
}

// A radio is connected and would answer, yet the command must refuse before it sends a byte, since
// a transfer broken off later could leave the radio half written.
void TestTransferProtocols::refusedBeforeTheRadio()
{
    QFETCH(qint32, tag);
    QFETCH(bool, write);
    QFETCH(qint32, badId);
    QFETCH(bool, unusableProfile);
    QFETCH(QString, message);
    Fixture f(tag);
    RadioSimulator radio(tag == rt4dTag ? RadioSimulator::Family::Rt4d
                                        : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    if (unusableProfile)
        f.dm->profile.blockSize = 0;
    QList<Contact> list = sampleList();
    // The bad contact comes last, after fifteen good ones, so the whole list has to be checked
    // before the first frame goes out.
    if (badId != 0)
        list << contact(badId, 0, 1, u"Bad"_qs);
    // For a read the table stays empty, so no question about replacing the list comes up and no
    // answer has to be queued.
    if (write)
        f.fill(list);
    const TransferOutcome outcome = write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    QCOMPARE(outcome, TransferOutcome::Cancelled);
    QCOMPARE(f.ui.messages(), QStringList{message});
    // A frame sent by mistake would reach the simulator only through the event loop. The wait
    // gives it 50 ms to arrive; without it the empty frame list would prove nothing.
    QTest::qWait(50);
    QVERIFY(radio.frames().isEmpty());
}

void TestTransferProtocols::identityQuestion_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("answer");
    QTest::newRow("read, no") << false << false;
    QTest::newRow("read, yes") << false << true;
    QTest::newRow("write, no") << true << false;
    QTest::newRow("write, yes") << true << true;
}

// The identity does not match the profile, so the user is asked. Yes must carry the transfer
// through to Done; no must end it as Cancelled with the radio out of programming mode and nothing
// written or replaced.
void TestTransferProtocols::identityQuestion()
{
    QFETCH(bool, write);
    QFETCH(bool, answer);
    Fixture f(atTag);
    RadioSimulator radio;
    // Letter case counts; the reply arrives in pieces, and the whole identity is taken all the same.
    radio.setIdentityReply(QByteArrayLiteral("Id878UV\0V101\0\0\x06"));
    RadioSimulator::Faults faults;
    faults.pieceDelayMs = 5;
    faults.pieceSize = 3;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    // The radio holds a list, in case the read goes on.
    radio.setMemory(0x044c0000, QByteArray::fromHex("01000000 0D005004 0000000000000000"));
    radio.setMemory(0x04500000, QByteArray(QByteArray::fromHex("01 00000091 00") +
                                           QByteArray("A\0\0\0\0\0\0\0\0\0", 10)));
    const QList<Contact> list{contact(91, 0, 1, u"Before"_qs)};
    f.fill(list);
    if (!write)
        f.ui.yesAnswers << true; // replace the list
    // Answers are used in the order queued. A read first asks whether to replace the list and only
    // later about the identity, so the two must not be swapped.
    f.ui.yesAnswers << answer;

    const TransferOutcome outcome = write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    const QString question =
        u"Detected device Id878UV does not match the selected device D878UV. Are you sure you "
        u"want to continue %1 data?"_qs.arg(write ? u"writing"_qs : u"reading"_qs);
    // The question is looked for among all texts, because a read also shows the one about
    // replacing the list.
    QVERIFY2(f.ui.texts().contains(question), qPrintable(f.ui.texts().join(u'|')));
    QCOMPARE(outcome, answer ? TransferOutcome::Done : TransferOutcome::Cancelled);
    QVERIFY(f.unlocked());
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    QTRY_VERIFY(!radio.isProgramming());
    // Row writes start with the letter W. Looking for one among the frames proves that a refused
    // write changed nothing in the radio, and that a read sends none either way.
    const bool wroteRows = std::any_of(radio.frames().cbegin(), radio.frames().cend(),
                                       [](const QByteArray &frame) { return frame.startsWith('W'); });
    QCOMPARE(wroteRows, write && answer);
    if (!write)
        QCOMPARE(f.contacts().constFirst().firstName, answer ? u"A"_qs : u"Before"_qs);
}

void TestTransferProtocols::lostRadio_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<bool>("write");
    // The two faults exclude each other in this table, and -1 turns one off. framesAnswered is the
    // number of frames that still get a reply, closeAtFrame the frame at which the port goes away.
    QTest::addColumn<int>("framesAnswered");
    QTest::addColumn<int>("closeAtFrame");
    QTest::addColumn<QString>("phase"); // the activity text the transfer broke off in
    const QString atReading = u" Loading Digital Contact List from device: ID878UV V100"_qs;
    const QString atWriting = u" I am writing to the device: ID878UV V100"_qs;
    // Frames: 1 handshake, then for the AT radio 2 identity, 3 count row or preliminary read, 4 on rows.
    QTest::newRow("AT read, silent at the identity")
        << atTag << false << 1 << -1 << u" Digital Contact List Database"_qs;
    // Five answers cover the handshake, the identity, the count row and two data rows, so the
    // sixth frame, the third data row, gets none.
    QTest::newRow("AT read, silent among the rows") << atTag << false << 5 << -1 << atReading;
    QTest::newRow("AT read, port closed among the rows") << atTag << false << -1 << 5 << atReading;
    QTest::newRow("AT write, silent in the index") << atTag << true << 4 << -1 << atWriting;
    QTest::newRow("AT write, port closed in the data") << atTag << true << -1 << 12 << atWriting;
    QTest::newRow("RT-4D read, silent at the first block")
        << rt4dTag << false << 1 << -1 << u" Loading Digital Contact List from device:  RT-4D"_qs;
    // The RT-4D gets no identity request, so frame 2 is already the first block. The texts are
    // compared exactly: the read text has two spaces before RT-4D, the write text has one.
    QTest::newRow("RT-4D write, port closed at a block")
        << rt4dTag << true << -1 << 2 << u" I am writing to the device: RT-4D"_qs;
}

// Breaks off a transfer by silence or by a closed port, and checks that the user gets one message,
// the table keeps its content and the link is closed.
void TestTransferProtocols::lostRadio()
{
    QFETCH(qint32, tag);
    QFETCH(bool, write);
    QFETCH(int, framesAnswered);
    QFETCH(int, closeAtFrame);
    QFETCH(QString, phase);
    Fixture f(tag);
    // A first simulator without faults stores the list, so that a read has something to break off
    // in. Its memory is then copied to a second one with the faults, whose frame numbers start
    // again at 1.
    RadioSimulator writer(tag == rt4dTag ? RadioSimulator::Family::Rt4d
                                         : RadioSimulator::Family::AtCompatible);
    START_RADIO(writer);
    f.useRadio(writer.portPath());
    const QList<Contact> list = sampleList();
    f.fill(list);
    if (!write) {
        // A radio that holds the list.
        QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Done);
    }

    RadioSimulator radio(tag == rt4dTag ? RadioSimulator::Family::Rt4d
                                        : RadioSimulator::Family::AtCompatible);
    if (!write)
        QVERIFY(radio.loadImageText(writer.imageText()));
    RadioSimulator::Faults faults;
    faults.framesAnswered = framesAnswered;
    faults.closeAtFrame = closeAtFrame;
    radio.setFaults(faults);
    START_RADIO(radio);
    // The fixture must be pointed at the second simulator's port, or the transfer would run
    // against the first one and succeed.
    f.useRadio(radio.portPath());
    // Drops what the preparing write showed, which would otherwise be counted among the messages
    // of the broken transfer.
    f.ui.shown.clear();
    f.progress.calls.clear();
    // The table is filled, so a read asks whether to replace it. A write leaves this answer
    // unused.
    f.ui.yesAnswers << true;

    const TransferOutcome outcome = write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    QCOMPARE(outcome, TransferOutcome::Failed);
    // A write that breaks off says so, not that a read failed.
    QCOMPARE(f.ui.messages(),
             QStringList{write ? u"An error occurred during writing. Not all items were written."_qs
                               : u"An error occurred while reading. Not all items were loaded."_qs});
    QVERIFY(f.unlocked());
    // The phase the transfer broke off in stays in view.
    QCOMPARE(f.lastEnd(), phase);
    QCOMPARE(f.contacts().size(), list.size());
    QCOMPARE(f.contacts().constFirst().firstName, list.constFirst().firstName);
    QVERIFY(!f.link.isActive());
    // A radio that went quiet is still there: the program has let go of its port.
    if (closeAtFrame < 0)
        QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferProtocols::atReadReports_data()
{
    QTest::addColumn<QByteArray>("countRow");
    QTest::addColumn<QList<int>>("wrongChecksums");
    QTest::addColumn<int>("wrongChecksumEvery");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QStringList>("messages");
    // The size of the table after the read. Where nothing was read the rows expect 1, the contact
    // the test put in beforehand.
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("frames"); // up to the end command, which is not counted
    // Two records of 13 bytes: 26 bytes in two rows.
    const QByteArray two = QByteArray::fromHex("02000000 1A005004 0000000000000000");
    const QString notValid =
        u"The contact list header in the radio is not valid: it describes more data than "
        u"the contact memory holds. Nothing was read."_qs;
    // Five frames: handshake, identity, count row and two data rows.
    QTest::newRow("all well") << two << QList<int>{} << 0 << TransferOutcome::Done << QStringList{} << 2 << 5;
    QTest::newRow("nothing stored")
        << QByteArray::fromHex("00000000 1A005004 0000000000000000") << QList<int>{} << 0
        << TransferOutcome::Done
        << QStringList{u"Device D878UV does not contain any Digital contact list."_qs} << 1 << 3;
    // The count row promises three records but the data ends after two. The two are kept, and the
    // message gives both numbers as (3/2).
    QTest::newRow("count differs")
        << QByteArray::fromHex("03000000 1A005004 0000000000000000") << QList<int>{} << 0
        << TransferOutcome::DoneWithErrors
        << QStringList{u"An error occurred while reading. Not all items were loaded. (3/2)"_qs} << 2 << 5;
    // The second record lies before the end address although the count names one: it is read and told.
    QTest::newRow("record beyond the count")
        << QByteArray::fromHex("01000000 1A005004 0000000000000000") << QList<int>{} << 0
        << TransferOutcome::DoneWithErrors
        << QStringList{u"An error occurred while reading. Not all items were loaded. (1/2)"_qs} << 2 << 5;
    // Frames 4 and 5 are the two data rows; a row with a wrong checksum is read again at once.
    QTest::newRow("checksum wrong once per row")
        << two << QList<int>{4, 6} << 0 << TransferOutcome::Done << QStringList{} << 2 << 7;
    // The first data row takes frames 4 to 7, three wrong and one right, and the second takes
    // frame 8. A fourth attempt is thus still made, and a row that comes right in the end counts
    // as no error.
    QTest::newRow("checksum wrong three times, right the fourth")
        << two << QList<int>{4, 5, 6} << 0 << TransferOutcome::Done << QStringList{} << 2 << 8;
    // Every read wrong: the count row is taken as it is, and each data row is read four times.
    QTest::newRow("checksum always wrong")
        << two << QList<int>{} << 1 << TransferOutcome::DoneWithErrors
        << QStringList{u"2 CRC checksum errors occurred during data transfer via USB."_qs} << 2 << 3 + 2 * 4;
    // With all bytes 0xFF the end address is 0xFFFFFFFF, far beyond the contact memory. The read
    // must stop after the count row, at frame 3, and keep the list.
    QTest::newRow("erased memory") << QByteArray(16, char(0xff)) << QList<int>{} << 0
                                   << TransferOutcome::Failed << QStringList{notValid} << 1 << 3;
    // The end address 0x04400000 lies below the data start 0x04500000, which would give a negative
    // length.
    QTest::newRow("end address before the data")
        << QByteArray::fromHex("02000000 00004004 0000000000000000") << QList<int>{} << 0
        << TransferOutcome::Failed << QStringList{notValid} << 1 << 3;
}

void TestTransferProtocols::atReadReports()
{
    QFETCH(QByteArray, countRow);
    QFETCH(QList<int>, wrongChecksums);
    QFETCH(int, wrongChecksumEvery);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QStringList, messages);
    QFETCH(int, contacts);
    QFETCH(int, frames);
    Fixture f(atTag);
    RadioSimulator radio;
    radio.setMemory(0x044c0000, countRow);
    // Two records of 6 + 7 = 13 bytes follow each other without a gap, so the second starts at
    // offset 13 and runs over the border between the first and second 16-byte rows. Reading "B"
    // correctly needs both rows joined.
    radio.setMemory(0x04500000,
                    QByteArray(QByteArray::fromHex("01 00000091 00") + QByteArray("A\0\0\0\0\0\0", 7) +
                               QByteArray::fromHex("01 00000092 00") + QByteArray("B\0\0\0\0\0\0", 7)));
    RadioSimulator::Faults faults;
    faults.wrongChecksumFrames = wrongChecksums;
    faults.wrongChecksumEvery = wrongChecksumEvery;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill({contact(7, 0, 1, u"Kept"_qs)});
    f.ui.yesAnswers << true;

    QCOMPARE(f.commands->readFromDevice(), outcome);
    QCOMPARE(f.ui.messages(), messages);
    // One more than the table says, for the end command. It may arrive after the command has
    // returned, so the count is polled first; the check of the last frame below relies on that.
    QTRY_COMPARE(radio.frames().size(), frames + 1);
    QCOMPARE(radio.frames().constLast(), QByteArray("END"));
    QVERIFY(f.unlocked());
    // This holds for the Failed rows as well: a header that is turned down still ends the transfer
    // in order, unlike a lost radio, where the text of the broken phase stays.
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    QCOMPARE(f.contacts().size(), contacts);
    if (contacts == 2)
        QCOMPARE(f.contacts().constLast().firstName, u"B"_qs);
    QTRY_VERIFY(!radio.isProgramming());
}

void TestTransferProtocols::rt4dRefusedWrite()
{
    Fixture f(rt4dTag);
    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    RadioSimulator::Faults faults;
    // Frame 1 is the handshake and frame 2 the block at address 0, so frame 3 carries the block at
    // 0x400 = 1024, the address the message must name.
    faults.refusedWriteFrames = {3}; // the second block
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    QList<Contact> list = sampleList();
    for (qint32 i = 0; i < 40; ++i)
        list << contact(4100000 + i, 0, 1, u"Radio amateur %1"_qs.arg(i));
    f.fill(list);

    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Failed);
    QCOMPARE(f.ui.messages(),
             QStringList{u"An error occurred during writing. Not all items were written. The "
                         u"radio refused the data at address 00000400"_qs});
    QVERIFY(f.unlocked());
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    QTRY_VERIFY(!radio.isProgramming()); // the end command went out
    QCOMPARE(radio.frames().size(), 4);  // handshake, two blocks, end
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferProtocols::atRefusedWrite_data()
{
    QTest::addColumn<QList<int>>("refusedFrames");
    QTest::addColumn<int>("refusedFrom");
    QTest::addColumn<QString>("address");
    // Frames: 1 handshake, 2 identity, 3 the preliminary read, then the rows: the ID index from 04000000
    // (the first four rows of a bank), then the next bank at 04040000.
    QTest::newRow("one row refused") << QList<int>{6} << -1 << u"04000020"_qs;
    QTest::newRow("the first row refused") << QList<int>{4} << -1 << u"04000000"_qs;
    // The first bank takes frames 4 to 7, at 04000000, 04000010, 04000020 and 04000030. Frame 8 is
    // therefore the first row of the next bank, which shows that the message follows the jump in
    // addresses and does not just count rows.
    QTest::newRow("every row from one on refused") << QList<int>{} << 8 << u"04040000"_qs;
}

// A refused row must end the write at once, with its address in the message and the end command
// sent, so that the radio leaves programming mode.
void TestTransferProtocols::atRefusedWrite()
{
    QFETCH(QList<int>, refusedFrames);
    QFETCH(int, refusedFrom);
    QFETCH(QString, address);
    Fixture f(atTag);
    RadioSimulator radio;
    RadioSimulator::Faults faults;
    faults.refusedWriteFrames = refusedFrames;
    faults.refuseWritesFromFrame = refusedFrom;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill(sampleList());

    QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Failed);
    QCOMPARE(f.ui.messages(),
             QStringList{u"An error occurred during writing. Not all items were written. The "
                         u"radio refused the data at address "_qs +
                         address});
    QVERIFY(f.unlocked());
    QCOMPARE(f.lastEnd(), u" Digital Contact List Database"_qs);
    // Nothing after the refused row went out but the end command.
    QTRY_VERIFY(!radio.isProgramming());
    // The table sets one of the two faults per row, and the first refused frame is the same number
    // either way.
    const int refused = refusedFrames.isEmpty() ? refusedFrom : refusedFrames.constFirst();
    QCOMPARE(radio.frames().size(), refused + 1);
    QCOMPARE(radio.frames().constLast(), QByteArray("END"));
    // Frames are counted from 1 but the list from 0, hence the minus one. Bytes 1 to 4 of a frame,
    // after the command letter, hold the address, high byte first, so their hex digits can be
    // compared with the text in the message.
    QCOMPARE(radio.frames().at(refused - 1).mid(1, 4).toHex().toUpper(), address.toLatin1());
    QVERIFY(portIsFree(radio.portPath()));
}

void TestTransferProtocols::identityBounded_data()
{
    QTest::addColumn<QByteArray>("identity"); // streamed without its last two bytes
    QTest::addColumn<int>("streamMs");
    QTest::addColumn<int>("streamForMs"); // then the radio falls quiet; -1: never
    // The lower bound shows that the program waited for the radio to fall quiet, the upper that
    // the wait is limited. In the endless stream 256 bytes take 19 rounds of 14 bytes, about 0.4 s
    // at 20 ms a round; two more seconds of waiting give about 2.4 s, inside 2100 to 4500.
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    QTest::addColumn<QString>("model"); // empty: the radio never stops, and no question is asked
    // 14 bytes a round every 2 ms: the 256 bytes are in long before two seconds; the radio stops at 600 ms.
    QTest::newRow("fast stream, cut by its bytes")
        << QByteArrayLiteral("ID868UVE\0V100\0\0\x06") << 2 << 600 << 600 << 2000 << u"ID868UVE"_qs;
    // 11 bytes every 150 ms: the two seconds run out first, at about 150 bytes of one word, of which the
    // question shows the first 31 characters.
    QTest::newRow("slow stream, cut by its time")
        << QByteArrayLiteral("IQRSTUVWXYZ\0\x06") << 150 << 2500 << 2500 << 4500
        << u"IQRSTUVWXYZIQRSTUVWXYZIQRSTUVWX\u2026"_qs;
    // Whatever it would send on would spoil the next reply: the 256 bytes are in after a few tenths, then two
    // seconds of waiting for quiet, and the transfer ends.
    QTest::newRow("stream without end")
        << QByteArrayLiteral("ID868UVE\0V100\0\0\x06") << 20 << -1 << 2100 << 4500 << QString();
}

// A radio that keeps sending its identity must not hang the program. If it stops in time, the user
// is asked about the model; if not, the write fails with advice. The time taken is checked in both
// cases.
void TestTransferProtocols::identityBounded()
{
    QFETCH(QByteArray, identity);
    QFETCH(int, streamMs);
    QFETCH(int, streamForMs);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    QFETCH(QString, model);
    Fixture f(atTag);
    RadioSimulator radio;
    radio.setIdentityReply(identity);
    RadioSimulator::Faults faults;
    faults.identityStreamMs = streamMs;
    faults.identityStreamForMs = streamForMs;
    radio.setFaults(faults);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill(sampleList());
    // Saying no ends the write straight after the question, so the measured time covers the
    // identity step and not a whole transfer. The endless stream never gets to the question.
    f.ui.yesAnswers << false;

    QElapsedTimer timer;
    timer.start();
    // The timer runs around this call alone, so starting the simulator and filling the table do
    // not count towards the bounds.
    const TransferOutcome outcome = f.commands->writeToDevice();
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= atLeastMs && elapsed <= atMostMs, qPrintable(QString::number(elapsed)));
    if (model.isEmpty()) {
        QCOMPARE(outcome, TransferOutcome::Failed);
        QCOMPARE(f.ui.texts(),
                 QStringList{
                     u"An error occurred during writing. Not all items were written. The radio does not stop "
                     u"sending, so it cannot "
                     u"take a request. Switch it off and on again, and check that the right radio "
                     u"profile is selected."_qs});
        // The port must be released although the radio is still sending.
        QVERIFY(portIsFree(radio.portPath()));
    } else {
        // The question names the model, not the stream.
        QCOMPARE(outcome, TransferOutcome::Cancelled);
        QCOMPARE(f.ui.texts(), QStringList{u"Detected device "_qs + model +
                                           u" does not match the selected device D878UV. Are you sure you "
                                           u"want to continue writing data?"_qs});
        QTRY_VERIFY(!radio.isProgramming());
        // No preliminary read among the frames: the question comes before it, so after a no only
        // the end command follows.
        QCOMPARE(radio.frames().size(), 3); // handshake, identity, end
    }
    QVERIFY(f.unlocked());
}

// A read may drop the existing list only after a yes and once usable data has been found. The
// first half answers no and expects no contact with the radio; the second answers yes but gives
// the radio unusable content.
void TestTransferProtocols::readReplacesListOnlyWhenConfirmed()
{
    Fixture f(rt4dTag);
    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    f.fill({contact(7, 0, 1, u"Kept"_qs)});
    f.ui.yesAnswers << false;
    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Cancelled);
    QCOMPARE(f.ui.texts(), QStringList{u"The table is not empty. Delete all existing items?"_qs});
    QCOMPARE(f.contacts().size(), 1);
    // Gives a frame sent by mistake time to reach the simulator before the list of frames is
    // checked.
    QTest::qWait(50);
    QVERIFY(radio.frames().isEmpty());

    // An RT-4D whose stored text is erased memory: nothing is read and the list stays.
    radio.setBlock(0, QByteArray(1024, char(0xff)));
    // The table still holds its contact, so the question comes up again and needs a new answer;
    // the no from before is used up.
    f.ui.yesAnswers << true;
    QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Failed);
    QCOMPARE(
        f.ui.messages(),
        QStringList{u"The contact list header in the radio is not valid: it describes more data than the "
                    u"contact memory holds. Nothing was read."_qs});
    // The yes alone must not empty the table: the stored content is checked before the old list is
    // given up.
    QCOMPARE(f.contacts().size(), 1);
    QTRY_VERIFY(!radio.isProgramming());
}

// Starts a QCoreApplication without a GUI, so the tests need no display but still have the event
// loop that the polling and the waits depend on. The .moc file is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTransferProtocols)
#include "tst_transfer_protocols.moc"
