// The serial link and the transfer frame against the radio simulator, through a real pty and QSerialPort.
#include "PortHold.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "SimulatedRadio.h"
#include "UnprivilegedUser.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioProtocol.h"
#include "core/transfer/SerialLink.h"
#include "core/transfer/TransferSession.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {
using TransferTest::portIsFree;

// QByteArrayLiteral takes its size from the literal, so the zero bytes inside stay part of the
// value and it is 15 bytes long. A QByteArray built from the same text as a plain C string would
// end after "ID878UV".
const QByteArray identityReply = QByteArrayLiteral("ID878UV\0V100\0\0\x06");
// One row of an AT radio's contact memory: a group call to 91 with a name and a city.
const QByteArray contactRow = QByteArrayLiteral("\x01\x00\x00\x00\x91\x00Test\0Town\0");

// A data module with an AT-compatible radio selected, its link and the transfer frame on it. The time limits
// are those of the program unless a test shortens them.
struct Fixture
{
    // The profile is set field by field instead of being loaded, so the tests depend on these
    // values alone. By the code tables tested below, data code 5, parity code 1 and stop code 1 at
    // 115200 baud mean 8N1.
    Fixture()
    {
        dm = std::make_unique<DataModule>(DataFolder(folder.path()), ui);
        dm->profile.tag = 10;
        dm->profile.name = QStringLiteral("D878UV");
        dm->profile.baudRate = 115200;
        dm->profile.dataBits = 5;
        dm->profile.parity = 1;
        dm->profile.stopBits = 1;
        // The session keeps working on this data module and this link, so both have to exist
        // before it and outlive it.
        session = std::make_unique<TransferSession>(*dm, link);
    }

    // The name in the text is the profile name set in the constructor; change one and the other
    // has to follow.
    QString notFound() const { return u"Device D878UV not found."_qs; }
    // What a search of one port that opened tells, by what came back.
    QString oneSilentPort(const QString &port) const
    {
        // With a single port the reason stands on the same line as "Ports tried:" and the advice
        // follows directly. A search over several ports gives each port a line of its own, as
        // failedSearchSaysWhatEachPortDid expects.
        return notFound() + u" Ports tried: "_qs + port +
               u": no answer. Check that the radio is switched on and that its programming cable is plugged "
               u"in "
               "firmly at both ends."_qs;
    }
    QString oneOtherAnswer(const QString &port) const
    {
        return notFound() + u" Ports tried: "_qs + port +
               u": answered, but not as the selected radio does. Check that the selected radio profile is "
               u"the "
               "model of the radio on the cable."_qs;
    }

    // Members are destroyed from the last to the first: the session goes before the link and the
    // data module it uses, and the data module before the interaction and the folder it was built
    // on. Keep this order when adding members.
    ShippedDataFolder folder;
    ScriptedInteraction ui;
    std::unique_ptr<DataModule> dm;
    SerialLink link;
    std::unique_ptr<TransferSession> session;
};

// Builds the request for one 16-byte row: "R", the address with its highest byte first, then the
// row length. Address 0x02680010 gives 52 02 68 00 10 10, where the last byte is the length and
// the one before it belongs to the address.
QByteArray atReadRequest(quint32 address)
{
    QByteArray request("R");
    for (int shift = 24; shift >= 0; shift -= 8)
        request += char(address >> shift);
    request += char(0x10);
    return request;
}

// Builds a 24-byte frame: "W", four address bytes, the length, 16 data bytes, the checksum and 06.
// The radio's reply to a row read has the same form, so the tests use this both for sending a
// write and for the reply they expect to a read.
QByteArray atWriteFrame(quint32 address, const QByteArray &data)
{
    QByteArray frame("W");
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char(address >> shift);
    // The length byte is fixed, whatever the size of the data, so callers have to pass exactly 16
    // bytes.
    frame += char(0x10);
    frame += data;
    quint8 sum = 0;
    // The sum starts at index 1, leaving out the "W", and keeps only its low byte. For address
    // 0x02680020 and 16 times 'x' (0x78), the address adds up to 0x8a, the length makes it 0x9a,
    // and the data adds 0x780, which leaves a checksum of 0x1a.
    for (qsizetype i = 1; i < frame.size(); ++i)
        sum = quint8(sum + quint8(frame[i]));
    frame += char(sum);
    frame += char(0x06);
    return frame;
}

} // namespace

// Lets Qt Test carry these types as columns of a data table. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LineSettings)
Q_DECLARE_METATYPE(RadioSimulator::Faults)
Q_DECLARE_METATYPE(PortHold::Kind)
Q_DECLARE_METATYPE(PortProblem::Kind)

class TestTransferLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order declared here, and fills the table of a test from the
    // slot of the same name ending in _data. Renaming one of such a pair without the other leaves
    // the test without its rows.
    void profileCodesMapToPortSettings_data();
    void profileCodesMapToPortSettings();
    void openTakesLineSettings_data();
    void openTakesLineSettings();

    void findsRadioOnNamedPortAndEndsTransfer();
    void portsAreTriedInListOrder();
    void skipsPortsThatCannotBeOpened_data();
    void skipsPortsThatCannotBeOpened();
    void openFailuresAreToldApart_data();
    void openFailuresAreToldApart();
    void failedSearchSaysWhatEachPortDid();
    void handshakeReplyTest_data();
    void handshakeReplyTest();
    void handshakePeriodIsSharedByThePorts();
    void searchWithoutPortsOrRadio();

    void exchangesCarryTheProtocolFrames_data();
    void exchangesCarryTheProtocolFrames();
    void replyInPiecesIsAssembled_data();
    void replyInPiecesIsAssembled();
    void silentRadioEndsWithAnswerTimeout();
    void tricklingReplyIsBounded();
    void vanishedRadioIsReported_data();
    void vanishedRadioIsReported();

    void simulatorProgramAnswers();
};

// Expected values are the numbers of the QSerialPort enumerations. A refusal is -1 and not 0,
// because 0 is the value of QSerialPort::NoParity.
void TestTransferLink::profileCodesMapToPortSettings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected"); // -1: refused

    QTest::newRow("four data bits") << "data" << 1 << -1;
    // In the accepted rows the code is three less than the number of bits: 2 gives five data bits
    // and 5 gives eight.
    QTest::newRow("five data bits") << "data" << 2 << int(QSerialPort::Data5);
    QTest::newRow("eight data bits") << "data" << 5 << int(QSerialPort::Data8);
    QTest::newRow("nine data bits") << "data" << 6 << -1;
    QTest::newRow("sixteen data bits") << "data" << 8 << -1;
    QTest::newRow("no parity") << "parity" << 1 << int(QSerialPort::NoParity);
    // Parity codes are not the values of QSerialPort::Parity: code 2 means odd, whose value is 3,
    // and code 3 means even, whose value is 2. A plain cast would swap the two.
    QTest::newRow("odd parity") << "parity" << 2 << int(QSerialPort::OddParity);
    QTest::newRow("even parity") << "parity" << 3 << int(QSerialPort::EvenParity);
    QTest::newRow("space parity") << "parity" << 5 << int(QSerialPort::SpaceParity);
    QTest::newRow("parity code 6") << "parity" << 6 << -1;
    QTest::newRow("one stop bit") << "stop" << 1 << int(QSerialPort::OneStop);
    // The same trap as with parity: code 2 is one and a half stop bits, which QSerialPort numbers
    // 3, and code 3 is two stop bits, which it numbers 2.
    QTest::newRow("one and a half stop bits") << "stop" << 2 << int(QSerialPort::OneAndHalfStop);
    QTest::newRow("two stop bits") << "stop" << 3 << int(QSerialPort::TwoStop);
    QTest::newRow("negative stop code") << "stop" << -1 << -1;
}

void TestTransferLink::profileCodesMapToPortSettings()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(int, expected);

    // Stays empty when the conversion refuses the code, and is turned into -1 only for the
    // comparison at the end.
    std::optional<int> setting;
    if (kind == u"data") {
        if (const auto bits = SerialLink::dataBitsForCode(code))
            setting = int(*bits);
    } else if (kind == u"parity") {
        if (const auto parity = SerialLink::parityForCode(code))
            setting = int(*parity);
    } else if (const auto stopBits = SerialLink::stopBitsForCode(code)) {
        // Reached for every kind other than "data" and "parity", so a misspelt kind in the table
        // would be tested as a stop code.
        setting = int(*stopBits);
    }
    QCOMPARE(setting.value_or(-1), expected);
}

void TestTransferLink::openTakesLineSettings_data()
{
    QTest::addColumn<LineSettings>("settings");
    QTest::addColumn<bool>("opens");

    QTest::newRow("115200 8N1") << LineSettings{115200, 5, 1, 1} << true;
    QTest::newRow("codes 0 leave the port as it is") << LineSettings{0, 0, 0, 0} << true;
    // 250000 is not among the standard rates of QSerialPort::BaudRate, so this row shows that the
    // speed is passed on as a number and not looked up in a list.
    QTest::newRow("custom speed") << LineSettings{250000, 5, 1, 1} << true;
    // Odd parity and two stop bits are codes 2 and 3 here.
    QTest::newRow("9600 8O2") << LineSettings{9600, 5, 2, 3} << true;
    QTest::newRow("sixteen data bits") << LineSettings{115200, 7, 1, 1} << false;
    QTest::newRow("unknown parity code") << LineSettings{115200, 5, 9, 1} << false;
}

void TestTransferLink::openTakesLineSettings()
{
    QFETCH(LineSettings, settings);
    QFETCH(bool, opens);

    RadioSimulator radio;
    START_RADIO(radio);
    SerialLink link;
    QCOMPARE(link.open(radio.portPath(), settings), opens);
    // The link has to report itself active exactly when open() succeeded, so a half-configured
    // port never counts as open.
    QCOMPARE(link.isActive(), opens);
    if (!opens) {
        QVERIFY(!link.errorText().isEmpty());
        QVERIFY(portIsFree(radio.portPath())); // a refused setting leaves the port closed
    }
}

void TestTransferLink::findsRadioOnNamedPortAndEndsTransfer()
{
    Fixture f;
    RadioSimulator radio;
    START_RADIO(radio);
    RadioSimulator::Faults faults;
    // The delay gives the timer below time to fire while the search is still waiting: it is due
    // after 20 ms and the radio answers after 200 ms at the earliest.
    faults.handshakeDelayMs = 200;
    radio.setFaults(faults);

    // The window's own events go on while the search waits for the radio.
    bool windowEventRan = false;
    // Context object of the timer. It is declared after the flag and so destroyed before it, which
    // drops a timer still pending when the test returns early, before the lambda could write to a
    // flag that is gone.
    QObject window;
    QTimer::singleShot(20, &window, [&] { windowEventRan = true; });

    QVERIFY(f.session->findRadioPort({radio.portPath()}, RadioProtocol::atCompatible()));
    // Nothing between starting the timer and this line runs an event loop except the search
    // itself. A search that blocked the thread would leave the flag false.
    QVERIFY(windowEventRan);
    QVERIFY(f.session->isConnected());
    QCOMPARE(f.session->portName(), radio.portPath());
    QCOMPARE(f.ui.busyDepth, 1); // busy from the search to the end of the transfer

    const std::optional<QByteArray> identity =
        f.session->sendAndWait(QByteArray(1, 0x02), RadioProtocol::atIdentityReplyLength);
    QVERIFY(identity);
    QCOMPARE(*identity, identityReply);

    f.session->finish();
    QCOMPARE(f.ui.busyDepth, 0);
    QVERIFY(!f.link.isActive());
    // The end command may reach the simulator's list only after finish() has returned, so the
    // count is polled. The contents are compared once all three frames are there.
    QTRY_COMPARE_WITH_TIMEOUT(radio.frames().size(), 3, 10000);
    QCOMPARE(radio.frames(), (QList<QByteArray>{"PROGRAM", QByteArray(1, 0x02), "END"}));
    QVERIFY(!radio.isProgramming());
    QVERIFY(portIsFree(radio.portPath()));
    QCOMPARE(f.ui.messages(), QStringList());
}

void TestTransferLink::portsAreTriedInListOrder()
{
    Fixture f;
    RadioSimulator first;
    RadioSimulator second;
    // The simulator started last is listed first in the search, so an order taken from creation
    // instead of from the list would fail the test.
    START_RADIO(first);
    START_RADIO(second);

    // Both would answer; the search stops at the first port of the list and leaves the other alone.
    QVERIFY(f.session->findRadioPort({second.portPath(), first.portPath()}, RadioProtocol::atCompatible()));
    QCOMPARE(f.session->portName(), second.portPath());
    // An empty frame list shows more than the port name does: the search did not even send a
    // handshake to the port it had no need of.
    QVERIFY(first.frames().isEmpty());
    f.session->finish();
}

void TestTransferLink::skipsPortsThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("portIsBusy");
    QTest::newRow("no such device") << false;
    QTest::newRow("port held by another program") << true;
}

void TestTransferLink::skipsPortsThatCannotBeOpened()
{
    QFETCH(bool, portIsBusy);

    Fixture f;
    RadioSimulator other;
    START_RADIO(other);
    RadioSimulator radio;
    START_RADIO(radio);

    // Stands outside the branch so that the port stays held until the test ends. This second
    // QSerialPort in the same process plays the other program.
    QSerialPort holder;
    QString unusable = QStringLiteral("/dev/velmora-no-such-port");
    if (portIsBusy) {
        unusable = other.portPath();
        holder.setPortName(unusable);
        QVERIFY(holder.open(QIODevice::ReadWrite));
    }

    QVERIFY(f.session->findRadioPort({unusable, radio.portPath()}, RadioProtocol::atCompatible()));
    QCOMPARE(f.session->portName(), radio.portPath());
    QCOMPARE(f.ui.messages(), QStringList()); // skipped without a word
    // The held port belongs to this simulator, so a handshake sent there in spite of the hold
    // would show up in its frames.
    QVERIFY(other.frames().isEmpty());
    f.session->finish();
}

void TestTransferLink::openFailuresAreToldApart_data()
{
    // The path of a pty and that of a temporary file are known only at run time, so the table
    // holds a placeholder that the test replaces.
    QTest::addColumn<QString>("port"); // PTY: the simulator's
    QTest::addColumn<PortHold::Kind>("hold");
    QTest::addColumn<PortProblem::Kind>("problem");

    QTest::newRow("free pty") << "PTY" << PortHold::Kind::None << PortProblem::Kind::None;
    QTest::newRow("no such port") << "/dev/velmora-no-such-port" << PortHold::Kind::None
                                  << PortProblem::Kind::Missing;
    QTest::newRow("mode 000") << "PTY" << PortHold::Kind::Refused << PortProblem::Kind::AccessDenied;
    QTest::newRow("held through the lock file")
        << "PTY" << PortHold::Kind::LockFile << PortProblem::Kind::Busy;
    QTest::newRow("held exclusively") << "PTY" << PortHold::Kind::Exclusive << PortProblem::Kind::Busy;
    QTest::newRow("a file, not a port") << "FILE" << PortHold::Kind::None << PortProblem::Kind::Unusable;
}

void TestTransferLink::openFailuresAreToldApart()
{
    QFETCH(QString, port);
    QFETCH(PortHold::Kind, hold);
    QFETCH(PortProblem::Kind, problem);

    RadioSimulator radio;
    START_RADIO(radio);
    QTemporaryDir dir;
    if (port == u"PTY") {
        port = radio.portPath();
    } else if (port == u"FILE") {
        port = dir.filePath(QStringLiteral("ttyFile"));
        QFile file(port);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QTemporaryDir makes its folder accessible to the owner alone. Without this call the open
        // as nobody would fail on the folder and report AccessDenied instead of the expected
        // Unusable.
        QVERIFY(UnprivilegedUser::letEveryoneRead(dir.path()));
    }
    std::optional<PortHold> held;
    // There is nothing to hold at the path that does not exist, so that row goes on without a
    // PortHold. The optional keeps the others in force until the test returns, well past the open.
    if (QFileInfo::exists(port)) {
        held.emplace(port, hold);
        QVERIFY2(held->isReady(), qPrintable(held->errorText()));
    }

    // As root the open runs as nobody, since root may open any device, whatever its mode or hold.
    SerialLink link;
    // Declared outside the block because the result is needed after it. The block confines the
    // change of user to the open, so that the comparisons and the cleanup of the temporary folder
    // come after it.
    bool opened = false;
    {
        UnprivilegedUser user;
        QVERIFY(!user.failed());
        opened = link.open(port, LineSettings{});
    }
    QCOMPARE(opened, problem == PortProblem::Kind::None);
    // Three results have to agree: open() returns true, the problem is None and the error text is
    // empty, or none of them holds.
    QCOMPARE(link.openProblem(), problem);
    QCOMPARE(link.errorText().isEmpty(), opened);
}

void TestTransferLink::failedSearchSaysWhatEachPortDid()
{
    Fixture f;
    // The silent port uses up this whole period before the last port is tried, so a short one
    // keeps the test quick.
    f.session->setHandshakeTimeout(500);
    RadioSimulator refused;
    // A second port refused for the same reason shows that the reason is repeated for each port
    // while its advice appears once.
    RadioSimulator alsoRefused;
    RadioSimulator held;
    RadioSimulator silent;
    RadioSimulator other;
    for (RadioSimulator *radio : {&refused, &alsoRefused, &held, &silent, &other})
        START_RADIO(*radio);
    RadioSimulator::Faults silence;
    silence.framesAnswered = 0;
    silent.setFaults(silence);
    RadioSimulator::Faults otherReply;
    otherReply.handshakeReply = QByteArrayLiteral("NO");
    other.setFaults(otherReply);
    const QString missing = QStringLiteral("/dev/velmora-no-such-port");
    PortHold refusal(refused.portPath(), PortHold::Kind::Refused);
    PortHold secondRefusal(alsoRefused.portPath(), PortHold::Kind::Refused);
    PortHold hold(held.portPath(), PortHold::Kind::Exclusive);
    // The ports meant to open get a PortHold too, of kind None. In openFailuresAreToldApart a pty
    // prepared like this opens under UnprivilegedUser.
    PortHold open(silent.portPath(), PortHold::Kind::None);
    PortHold alsoOpen(other.portPath(), PortHold::Kind::None);
    for (const PortHold *state : {&refusal, &secondRefusal, &hold, &open, &alsoOpen})
        QVERIFY2(state->isReady(), qPrintable(state->errorText()));

    // Starts as true so that the check for a failed search can pass only if the search really
    // returned false.
    bool found = true;
    {
        UnprivilegedUser user; // as above: root would open the refused and the held port
        QVERIFY(!user.failed());
        found = f.session->findRadioPort({missing, refused.portPath(), alsoRefused.portPath(),
                                          held.portPath(), silent.portPath(), other.portPath()},
                                         RadioProtocol::atCompatible());
    }
    QVERIFY(!found);
    QCOMPARE(f.session->failure(), TransferSession::Failure::NotFound);
    // Every port with its reason, in the order tried; each piece of advice once.
    const QStringList lines{
        f.notFound() + u" Ports tried:"_qs,
        missing + u": no such port"_qs,
        refused.portPath() + u": permission denied"_qs,
        alsoRefused.portPath() + u": permission denied"_qs,
        held.portPath() + u": in use by another program"_qs,
        silent.portPath() + u": no answer"_qs,
        other.portPath() + u": answered, but not as the selected radio does"_qs,
        QString(),
        u"Check that the cable is plugged in and that the port's name is right. On Linux only members of the "
        "dialout group may open serial ports: run sudo adduser $USER dialout, then log out and log in again. "
        "Close the program that holds the port and try again. Check that the radio is switched on and that "
        "its "
        "programming cable is plugged in firmly at both ends. Check that the selected radio profile is the "
        "model of the radio on the cable."_qs};
    // The whole report is a single message. The empty string in the list becomes the blank line
    // between the ports and the advice.
    QCOMPARE(f.ui.messages(), QStringList{lines.join(u'\n')});
    QCOMPARE(f.ui.busyDepth, 0);
    QVERIFY(portIsFree(silent.portPath()));
}

void TestTransferLink::handshakeReplyTest_data()
{
    QTest::addColumn<bool>("rt4dRadio");
    QTest::addColumn<bool>("rt4dSearch");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("answered"); // not found: something answered, not as the radio would

    // The period is shortened to 1000 ms here.
    RadioSimulator::Faults none;
    RadioSimulator::Faults late;
    // 600 ms past the shortened period, so that a slow machine does not blur the outcome.
    late.handshakeDelayMs = 1600;
    RadioSimulator::Faults inTime;
    inTime.handshakeDelayMs = 300;
    RadioSimulator::Faults wrongAck;
    // The first two bytes are right and only the last differs, 0x15 in place of 0x06, so a check
    // of the beginning alone would take it for a radio.
    wrongAck.handshakeReply = QByteArrayLiteral("QX\x15");
    RadioSimulator::Faults longer;
    // The escape \x06 ends at the "m", which is no hexadecimal digit. Text starting with a letter
    // from a to f would be read as part of the number.
    longer.handshakeReply = QByteArrayLiteral("QX\x06more");
    RadioSimulator::Faults inPieces;
    // The pieces are single bytes unless a size is set. Three bytes 300 ms apart have two gaps,
    // 600 ms together, and so arrive within the period.
    inPieces.pieceDelayMs = 300;
    RadioSimulator::Faults qxThenAck; // "QX", then 06
    qxThenAck.pieceDelayMs = 400;
    qxThenAck.pieceSize = 2;
    RadioSimulator::Faults piecesTooSlow;
    // Two gaps of 600 ms put the last byte at 1200 ms or later, past the period of 1000 ms.
    piecesTooSlow.pieceDelayMs = 600;
    RadioSimulator::Faults wrongPiece; // "Q", then a byte that is no part of the reply
    wrongPiece.handshakeReply = QByteArrayLiteral("QY\x06");
    wrongPiece.pieceDelayMs = 300;

    QTest::newRow("AT radio answers") << false << false << none << true << false;
    QTest::newRow("answer within the period") << false << false << inTime << true << false;
    QTest::newRow("answer after the period") << false << false << late << false << false;
    QTest::newRow("wrong acknowledge byte") << false << false << wrongAck << false << true;
    QTest::newRow("more bytes after the reply") << false << false << longer << true << false;
    // A reply in pieces is awaited whole within the period; a wrong piece ends the wait.
    QTest::newRow("reply in pieces") << false << false << inPieces << true << false;
    QTest::newRow("QX, then the acknowledge byte") << false << false << qxThenAck << true << false;
    // The bytes that did arrive were right but the reply never became whole, so this counts as no
    // answer and not as a wrong one.
    QTest::newRow("last piece after the period") << false << false << piecesTooSlow << false << false;
    QTest::newRow("wrong second piece") << false << false << wrongPiece << false << true;
    QTest::newRow("RT-4D answers") << true << true << none << true << false;
    // Neither family reacts to the handshake of the other, so both of these rows expect the text
    // for a silent port.
    QTest::newRow("RT-4D search finds no AT radio") << false << true << none << false << false;
    QTest::newRow("AT search finds no RT-4D") << true << false << none << false << false;
}

void TestTransferLink::handshakeReplyTest()
{
    QFETCH(bool, rt4dRadio);
    QFETCH(bool, rt4dSearch);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(bool, found);
    QFETCH(bool, answered);

    Fixture f;
    f.session->setHandshakeTimeout(1000);
    RadioSimulator radio(rt4dRadio ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    radio.setFaults(faults);

    const RadioProtocol protocol = rt4dSearch ? RadioProtocol::rt4d() : RadioProtocol::atCompatible();
    QCOMPARE(f.session->findRadioPort({radio.portPath()}, protocol), found);
    QCOMPARE(f.session->isConnected(), found);
    // Worked out for every row but compared only when nothing was found; a successful search has
    // to show no message at all.
    const QString message = answered ? f.oneOtherAnswer(radio.portPath()) : f.oneSilentPort(radio.portPath());
    QCOMPARE(f.ui.messages(), found ? QStringList() : QStringList{message});
    QCOMPARE(f.ui.busyDepth, found ? 1 : 0);
    if (!found)
        QVERIFY(portIsFree(radio.portPath()));
    // Called after a failed search as well, where it has to leave the busy depth at 0 and not take
    // it below.
    f.session->finish();
    QCOMPARE(f.ui.busyDepth, 0);
}

void TestTransferLink::handshakePeriodIsSharedByThePorts()
{
    // A port that answers wrongly leaves the next port only what is left of the period.
    {
        Fixture f;
        f.session->setHandshakeTimeout(2000);
        RadioSimulator wrong;
        RadioSimulator right;
        START_RADIO(wrong);
        START_RADIO(right);
        RadioSimulator::Faults wrongFaults;
        // The wrong answer comes after 1200 of the 2000 ms, which leaves 800 ms for the second
        // port. That radio also needs 1200 ms, so the search fails although it would have answered
        // within a full period.
        wrongFaults.handshakeDelayMs = 1200;
        wrongFaults.handshakeReply = QByteArrayLiteral("NO");
        wrong.setFaults(wrongFaults);
        RadioSimulator::Faults rightFaults;
        rightFaults.handshakeDelayMs = 1200;
        right.setFaults(rightFaults);

        QVERIFY(
            !f.session->findRadioPort({wrong.portPath(), right.portPath()}, RadioProtocol::atCompatible()));
        // The second radio was asked, so it was the lack of time that made the search fail and not
        // a skipped port.
        QCOMPARE(right.frames(), QList<QByteArray>{"PROGRAM"});
        QCOMPARE(f.ui.messages().size(), 1);
        QVERIFY(f.ui.messages().first().startsWith(f.notFound()));
    }
    // A port that stays silent uses the period up; the next port gets a new one.
    {
        Fixture f;
        f.session->setHandshakeTimeout(2000);
        RadioSimulator silent;
        RadioSimulator right;
        START_RADIO(silent);
        START_RADIO(right);
        RadioSimulator::Faults silentFaults;
        silentFaults.framesAnswered = 0;
        silent.setFaults(silentFaults);
        RadioSimulator::Faults rightFaults;
        // Half of a full period. It can be met only if the search starts a new one after the
        // silent port has used up the first.
        rightFaults.handshakeDelayMs = 1000;
        right.setFaults(rightFaults);

        QVERIFY(
            f.session->findRadioPort({silent.portPath(), right.portPath()}, RadioProtocol::atCompatible()));
        QCOMPARE(f.session->portName(), right.portPath());
        f.session->finish();
    }
}

void TestTransferLink::searchWithoutPortsOrRadio()
{
    Fixture f;
    QVERIFY(!f.session->findRadioPort({}, RadioProtocol::atCompatible()));
    QCOMPARE(f.session->failure(), TransferSession::Failure::NoPorts);
    QCOMPARE(f.ui.messages(),
             QStringList{u"There are no serial ports on the system. Connect the device first."_qs});
    // Without ports the search ends before it marks the interface busy, so there is not even a
    // brief change to undo. busyCalls would show one that busyDepth, back at 0, hides.
    QCOMPARE(f.ui.busyCalls, 0);

    // The second search uses the same fixture, so the message of the first has to go before the
    // list is compared again.
    f.ui.shown.clear();
    f.session->setHandshakeTimeout(500);
    RadioSimulator silent;
    START_RADIO(silent);
    RadioSimulator::Faults faults;
    faults.framesAnswered = 0;
    silent.setFaults(faults);
    QVERIFY(!f.session->findRadioPort({silent.portPath()}, RadioProtocol::atCompatible()));
    QCOMPARE(f.session->failure(), TransferSession::Failure::NotFound);
    QCOMPARE(f.ui.messages(), QStringList{f.oneSilentPort(silent.portPath())});
    QCOMPARE(f.ui.busyDepth, 0);
    QVERIFY(portIsFree(silent.portPath()));
}

void TestTransferLink::exchangesCarryTheProtocolFrames_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<qsizetype>("minimumReplyLength");
    QTest::addColumn<QByteArray>("expectedReply");

    QTest::newRow("AT row read") << false << atReadRequest(0x02680000) << RadioProtocol::atReadReplyLength
                                 << atWriteFrame(0x02680000, contactRow);
    // This row lies directly behind the 16 bytes the test stores at 0x02680000. Nothing is stored
    // there, and the simulator returns 0xff for such memory.
    QTest::newRow("AT read of erased memory")
        << false << atReadRequest(0x02680010) << RadioProtocol::atReadReplyLength
        << atWriteFrame(0x02680010, QByteArray(16, char(0xff)));
    QTest::newRow("AT write") << false << atWriteFrame(0x02680020, QByteArray(16, 'x'))
                              << RadioProtocol::writeAckLength << QByteArray(1, 0x06);

    // Block 3 holds 1024 bytes of 'b'; the reply starts with the request's first three bytes.
    QByteArray blockReply = QByteArrayLiteral("\x52\x00\x03") + QByteArray(1024, 'b');
    // Unlike the AT checksum, this one includes the first byte. 0x52, 0x00 and 0x03 add up to
    // 0x55, and 1024 times 'b' (0x62) is 0x18800, whose low byte is 0, so the checksum is 0x55.
    // The reply is 1028 bytes long.
    quint8 sum = 0;
    for (const char byte : blockReply)
        sum = quint8(sum + quint8(byte));
    blockReply += char(sum);
    QTest::newRow("RT-4D block read")
        << true << QByteArrayLiteral("\x52\x00\x03\x55") << RadioProtocol::rt4dBlockReplyLength << blockReply;
}

void TestTransferLink::exchangesCarryTheProtocolFrames()
{
    QFETCH(bool, rt4d);
    QFETCH(QByteArray, request);
    QFETCH(qsizetype, minimumReplyLength);
    QFETCH(QByteArray, expectedReply);

    Fixture f;
    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    radio.setMemory(0x02680000, contactRow);
    // Blocks are 1024 bytes, so block 3 starts at 0xc00. Both memories are set for either family;
    // each row reads only the one it needs.
    radio.setMemory(3 * 1024, QByteArray(1024, 'b'));

    QVERIFY(f.session->findRadioPort({radio.portPath()},
                                     rt4d ? RadioProtocol::rt4d() : RadioProtocol::atCompatible()));
    const std::optional<QByteArray> reply = f.session->sendAndWait(request, minimumReplyLength);
    QVERIFY(reply);
    QCOMPARE(*reply, expectedReply);
    f.session->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!radio.isProgramming(), 10000);
}

void TestTransferLink::replyInPiecesIsAssembled_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<int>("answerTimeoutMs");

    // The first piece alone does not end the wait; the others are added to it.
    QTest::newRow("AT read reply in three pieces")
        << false << qsizetype(8) << TransferSession::defaultAnswerTimeoutMs;
    // Each piece restarts the silence limit, so a reply may take longer than the limit as long as it keeps
    // coming: six pieces 250 ms apart against a limit of 600 ms.
    QTest::newRow("RT-4D block trickling in") << true << qsizetype(200) << 600;
}

void TestTransferLink::replyInPiecesIsAssembled()
{
    QFETCH(bool, rt4d);
    QFETCH(qsizetype, pieceSize);
    QFETCH(int, answerTimeoutMs);

    Fixture f;
    f.session->setAnswerTimeout(answerTimeoutMs);
    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    radio.setMemory(0x00001000, QByteArray("0123456789abcdef"));
    QVERIFY(f.session->findRadioPort({radio.portPath()},
                                     rt4d ? RadioProtocol::rt4d() : RadioProtocol::atCompatible()));

    // Set only after the search, so that the handshake arrives undivided and just the replies
    // under test are split.
    RadioSimulator::Faults faults;
    faults.pieceDelayMs = 250;
    // A 24-byte AT reply in pieces of 8 makes three. The 1028-byte block in pieces of 200 makes
    // five full ones and a last one of 28; their five gaps add up to 1250 ms, about twice the
    // silence limit of 600 ms.
    faults.pieceSize = pieceSize;
    radio.setFaults(faults);
    // Address 0x1000 is 4096, which is block 4 of 1024 bytes. The last byte of the block request
    // is its checksum: 0x52 + 0x00 + 0x04 = 0x56.
    const QByteArray request = rt4d ? QByteArrayLiteral("\x52\x00\x04\x56") : atReadRequest(0x00001000);
    const qsizetype replyLength =
        rt4d ? RadioProtocol::rt4dBlockReplyLength : RadioProtocol::atReadReplyLength;
    const std::optional<QByteArray> reply = f.session->sendAndWait(request, replyLength);
    QVERIFY(reply);
    if (rt4d) {
        QCOMPARE(reply->size(), 1028);
        QCOMPARE(reply->mid(3, 16), QByteArray("0123456789abcdef")); // block 4 starts at 0x1000
    } else {
        QCOMPARE(*reply, atWriteFrame(0x00001000, "0123456789abcdef"));
    }

    // The next exchange starts from an empty buffer.
    const std::optional<QByteArray> again = f.session->sendAndWait(request, replyLength);
    QVERIFY(again);
    // Bytes left over from the first reply would stand at the front of the second and make the two
    // differ.
    QCOMPARE(*again, *reply);
    f.session->finish();
    QCOMPARE(f.ui.messages(), QStringList());
}

void TestTransferLink::silentRadioEndsWithAnswerTimeout()
{
    Fixture f;
    RadioSimulator radio;
    START_RADIO(radio);
    RadioSimulator::Faults faults;
    faults.framesAnswered = 1; // the handshake, then nothing
    radio.setFaults(faults);
    QVERIFY(f.session->findRadioPort({radio.portPath()}, RadioProtocol::atCompatible()));

    QElapsedTimer elapsed;
    elapsed.start();
    // std::clock() counts processor time and not time passed, so a wait that sleeps adds next to
    // nothing to it.
    const std::clock_t cpuBefore = std::clock();
    const std::optional<QByteArray> reply =
        f.session->sendAndWait(QByteArray(1, 0x02), RadioProtocol::atIdentityReplyLength);
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;

    QVERIFY(!reply);
    QCOMPARE(f.session->failure(), TransferSession::Failure::NoAnswer);
    // The program's limit holds: not before it, and not forever.
    QVERIFY2(elapsed.elapsed() >= TransferSession::defaultAnswerTimeoutMs - 50,
             qPrintable(QString::number(elapsed.elapsed())));
    // A generous upper bound, since a busy machine may delay the end of the wait; it only tells a
    // late end from none.
    QVERIFY2(elapsed.elapsed() < 60000, qPrintable(QString::number(elapsed.elapsed())));
    // The wait sleeps: a loop that polled the port would have burnt the whole five seconds.
    QVERIFY2(cpuSeconds < 2.0, qPrintable(QString::number(cpuSeconds)));

    QCOMPARE(f.ui.messages(), QStringList{u"An error occurred while reading. Not all items were loaded."_qs});
    // The failed exchange has already closed the port and ended the busy state, so the test does
    // not call finish().
    QCOMPARE(f.ui.busyDepth, 0);
    QVERIFY(!f.session->isConnected());
    QVERIFY(portIsFree(radio.portPath()));
    QCOMPARE(radio.frames(), (QList<QByteArray>{"PROGRAM", QByteArray(1, 0x02)})); // no end command
}

void TestTransferLink::tricklingReplyIsBounded()
{
    // One byte every 150 ms never leaves the radio silent for long, but the 24-byte reply would take 3.6 s.
    Fixture f;
    // Longer than the 150 ms between bytes, so the silence limit does not strike here and the
    // limit on the whole reply has to end the wait.
    f.session->setAnswerTimeout(400);
    f.session->setReplyTimeLimit(1000);
    RadioSimulator radio;
    START_RADIO(radio);
    QVERIFY(f.session->findRadioPort({radio.portPath()}, RadioProtocol::atCompatible()));
    RadioSimulator::Faults faults;
    faults.pieceDelayMs = 150;
    radio.setFaults(faults);

    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!f.session->sendAndWait(atReadRequest(0x00800000), RadioProtocol::atReadReplyLength));
    // The lower bound leaves 50 ms for timer inaccuracy. The upper one stays below the 3.6 s of a
    // complete reply, so a wait that merely ran to the end of the reply would fail.
    QVERIFY2(elapsed.elapsed() >= 950 && elapsed.elapsed() < 3000,
             qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(f.session->failure(), TransferSession::Failure::NoAnswer);
    QCOMPARE(f.ui.messages(), QStringList{u"An error occurred while reading. Not all items were loaded."_qs});
    QVERIFY(!f.session->isConnected());
}

void TestTransferLink::vanishedRadioIsReported_data()
{
    QTest::addColumn<bool>("whileWaiting");
    QTest::newRow("radio goes away while a reply is awaited") << true;
    QTest::newRow("radio went away between exchanges") << false;
}

void TestTransferLink::vanishedRadioIsReported()
{
    QFETCH(bool, whileWaiting);

    Fixture f;
    // A lost port has to be noticed as such, long before a silent radio would be given up.
    f.session->setAnswerTimeout(60000);
    RadioSimulator radio;
    START_RADIO(radio);
    QVERIFY(f.session->findRadioPort({radio.portPath()}, RadioProtocol::atCompatible()));

    if (whileWaiting) {
        RadioSimulator::Faults faults;
        // The handshake was frame 1, so the port closes when the identity request arrives and the
        // session is already waiting for its reply.
        faults.closeAtFrame = 2;
        radio.setFaults(faults);
    } else {
        // The port is gone before anything is sent, so here the loss has to be noticed by an
        // exchange that starts on a dead port.
        radio.closePort();
    }
    const std::optional<QByteArray> reply =
        f.session->sendAndWait(QByteArray(1, 0x02), RadioProtocol::atIdentityReplyLength);
    QVERIFY(!reply);
    // With the answer limit at 60 s, PortLost instead of NoAnswer shows that the loss itself ended
    // the exchange.
    QCOMPARE(f.session->failure(), TransferSession::Failure::PortLost);
    QCOMPARE(f.ui.messages(), QStringList{u"An error occurred while reading. Not all items were loaded."_qs});
    QCOMPARE(f.ui.busyDepth, 0);
    QVERIFY(!f.link.isActive());
    QVERIFY(!f.session->isConnected());

    // Nothing is left to end: finishing again sends nothing and changes nothing.
    f.session->finish();
    QCOMPARE(f.ui.busyDepth, 0);
}

void TestTransferLink::simulatorProgramAnswers()
{
    QProcess simulator;
    // VELMORA_RADIO_SIM is a macro that has to expand to a string literal holding the path of the
    // simulator program.
    simulator.start(QStringLiteral(VELMORA_RADIO_SIM),
                    {QStringLiteral("--identity"), QStringLiteral("ID878UV V100")});
    QVERIFY2(simulator.waitForStarted(10000), qPrintable(simulator.errorString()));
    // Waits for a complete line, so that the path read next cannot be cut short; trimmed() then
    // removes the line feed.
    QTRY_VERIFY_WITH_TIMEOUT(simulator.canReadLine(), 10000);
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    QVERIFY(path.startsWith(u"/dev/"));

    Fixture f;
    QVERIFY(f.session->findRadioPort({path}, RadioProtocol::atCompatible()));
    const std::optional<QByteArray> identity =
        f.session->sendAndWait(QByteArray(1, 0x02), RadioProtocol::atIdentityReplyLength);
    QVERIFY(identity);
    // The identity was given with a space between model and version; the reply carries a zero byte
    // in its place.
    QCOMPARE(*identity, identityReply);

    // What is written can be read back.
    const QByteArray row("Velmora radiosim");
    // The text is exactly 16 characters long, as the fixed length byte of the write frame demands.
    QVERIFY(f.session->sendAndWait(atWriteFrame(0x00800000, row), RadioProtocol::writeAckLength));
    const std::optional<QByteArray> readBack =
        f.session->sendAndWait(atReadRequest(0x00800000), RadioProtocol::atReadReplyLength);
    QVERIFY(readBack);
    QCOMPARE(*readBack, atWriteFrame(0x00800000, row));
    f.session->finish();
    QCOMPARE(f.ui.messages(), QStringList());

    // Ends the program in an orderly way. Should a check above return early, the destructor of
    // QProcess kills it instead.
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(10000));
}

// Creates a QCoreApplication and no graphical one, so the event loop the waits depend on exists
// and the tests run without a display.
QTEST_GUILESS_MAIN(TestTransferLink)
#include "tst_transfer_link.moc"
