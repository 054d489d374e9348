// The fault matrix: every fault the radio simulator can play, on both radio families, reading and writing,
// through the transfer commands and through velmora-cli. Each row ends within its time bound, with its
// message, the port let go, the interface unlocked (the progress ended, nothing left to cancel), the list
// as promised (a read that fails leaves it as it was), and an exit code that tells a script what happened.
#include "CliRun.h"
#include "RadioSimulator.h"
#include "TestFiles.h"
#include "TransferFixture.h"
#include "cli/ProfileChoice.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace TransferTest;

namespace {

// What a row waits for before it can end: nothing in particular, the handshake period, the silence of a
// radio that stopped answering, a radio that keeps sending its identity, replies that come in pieces.
enum class Wait
{
    Quick,
    Handshake,
    Answer,
    Identity,
    Pieces
};

// The matrix runs the commands with the short time limits of the fixture; the tool has the program's own.
constexpr int handshakeMs = 1000;
constexpr int answerMs = 400;
constexpr int cliHandshakeMs = 3000;
constexpr int cliAnswerMs = 5000;
// The most a radio may stream its identity before the program stops listening, and then the most it waits
// for the radio to fall quiet.
constexpr int identityMs = 2000 + 2000;
// What the machine may add: the tests share it with others.
constexpr int slackMs = 2000;

int boundMs(Wait wait, bool cli)
{
    switch (wait) {
    case Wait::Quick:
        return slackMs;
    case Wait::Handshake:
        return (cli ? cliHandshakeMs : handshakeMs) + slackMs;
    case Wait::Answer:
        return (cli ? cliAnswerMs : answerMs) + slackMs;
    case Wait::Identity:
        return identityMs + slackMs;
    case Wait::Pieces:
        return 12000;
    }
    return slackMs;
}

// The shipped data folder, with `profile` selected in the data module over it.
struct MatrixFixture : Fixture
{
    explicit MatrixFixture(const QString &profile) : Fixture(atTag)
    {
        QVERIFY(ProfileChoice::select(dm->config, profile, dm->profile));
        commands->setTimeouts(handshakeMs, answerMs);
    }
};

// The forty contacts as a CSV file of the RT-4D, which velmora-cli write takes for any radio.
QByteArray fortyContactsCsv()
{
    QByteArray csv = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
    for (const Contact &c : fortyContacts())
        csv += QByteArray::number(*c.id) + ",," + c.firstName.toUtf8() + ',' + c.city.toUtf8() + ",,,\n";
    return csv;
}

// The memory of a radio of this profile after a clean write of the forty contacts, made once per profile.
QByteArray memoryWithList(const QString &profile)
{
    static QHash<QString, QByteArray> images;
    if (!images.contains(profile)) {
        MatrixFixture f(profile);
        images.insert(profile, f.memoryHolding(fortyContacts()));
    }
    return images.value(profile);
}

struct Row
{
    QString profile;
    bool write = false;
    RadioSimulator::Faults faults;
    QByteArray memory; // RT-4D block 0 on; empty: the radio holds the forty contacts (for a read)
};

// A radio for the row, started, or nothing (the test has failed).
std::unique_ptr<RadioSimulator> radioFor(const Row &row)
{
    const RadioSimulator::Family family =
        row.profile == u"RT-4D" ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible;
    auto radio = std::make_unique<RadioSimulator>(family);
    if (!row.write) {
        if (row.memory.isEmpty() && !radio->loadImageText(memoryWithList(row.profile)))
            return nullptr;
        if (!row.memory.isEmpty())
            radio->setMemory(0, row.memory);
    }
    radio->setFaults(row.faults);
    if (!radio->start())
        return nullptr;
    return radio;
}

const QString notFound = QStringLiteral(" not found.");
const QString readError = QStringLiteral("An error occurred while reading.");
const QString writeError = QStringLiteral("An error occurred during writing.");

} // namespace

Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(Wait)

class TestTransferFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultMatrix_data();
    void faultMatrix();
};

void TestTransferFaults::faultMatrix_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<bool>("done");          // the command ends as a regular transfer (TransferOutcome::Done)
    QTest::addColumn<QString>("message");    // part of a message shown; empty: none shown
    QTest::addColumn<bool>("listFromRadio"); // a read replaces the list; otherwise it stays as it was
    QTest::addColumn<int>("exitCode");       // of velmora-cli
    QTest::addColumn<Wait>("wait");

    const auto row = [](const char *name, const QString &profile, bool write,
                        const std::function<void(RadioSimulator::Faults &)> &fault) {
        Row r;
        r.profile = profile;
        r.write = write;
        if (fault)
            fault(r.faults);
        return std::pair<const char *, Row>(name, r);
    };
    const QString at = QStringLiteral("D878UV");
    const QString rt4d = QStringLiteral("RT-4D");
    const auto late = [](RadioSimulator::Faults &f) {
        f.handshakeDelayMs = cliHandshakeMs + 300;
    };
    const auto silentFrom = [](int frame) {
        return [frame](RadioSimulator::Faults &f) {
            f.framesAnswered = frame - 1;
        };
    };
    const auto lostAt = [](int frame) {
        return [frame](RadioSimulator::Faults &f) {
            f.closeAtFrame = frame;
        };
    };
    const auto inPieces = [](qsizetype size) {
        return [size](RadioSimulator::Faults &f) {
            f.pieceDelayMs = 2;
            f.pieceSize = size;
        };
    };
    // Past the identity's bounds: a radio that falls quiet afterwards is talked to, one that does not is not.
    const auto streamingFor = [](int ms) {
        return [ms](RadioSimulator::Faults &f) {
            f.identityStreamMs = 20;
            f.identityStreamForMs = ms;
        };
    };
    const QString streams = QStringLiteral("The radio does not stop sending");
    const auto add = [](const std::pair<const char *, Row> &r, bool done, const QString &message,
                        bool listFromRadio, int exitCode, Wait wait) {
        QTest::newRow(r.first) << r.second << done << message << listFromRadio << exitCode << wait;
    };

    // AT-compatible frames: 1 handshake, 2 identity, then a read's count row (3) and rows (4 on), or a
    // write's preliminary read (3), index rows (4 to 23), count row (24) and data rows (25 on).
    add(row("AT read, late handshake", at, false, late), false, at + notFound, false, 1, Wait::Handshake);
    add(row("AT read, handshake reply in pieces", at, false, inPieces(2)), true, {}, true, 0, Wait::Pieces);
    add(row("AT read, silent at the identity", at, false, silentFrom(2)), false, readError, false, 1,
        Wait::Answer);
    add(row("AT read, silent among the rows", at, false, silentFrom(7)), false, readError, false, 1,
        Wait::Answer);
    add(row("AT read, port lost at the identity", at, false, lostAt(2)), false, readError, false, 1,
        Wait::Quick);
    add(row("AT read, port lost at the count row", at, false, lostAt(3)), false, readError, false, 1,
        Wait::Quick);
    add(row("AT read, port lost among the rows", at, false, lostAt(9)), false, readError, false, 1,
        Wait::Quick);
    add(row("AT read, wrong checksum on every reply", at, false,
            [](RadioSimulator::Faults &f) { f.wrongChecksumEvery = 1; }),
        false, QStringLiteral("CRC checksum errors"), true, 1, Wait::Pieces);
    add(row("AT read, identity streamed, then quiet", at, false, streamingFor(1500)), true, {}, true, 0,
        Wait::Identity);
    add(row("AT read, identity streamed without end", at, false, streamingFor(-1)), false, streams, false, 1,
        Wait::Identity);
    add(row("AT write, late handshake", at, true, late), false, at + notFound, false, 1, Wait::Handshake);
    add(row("AT write, silent in the index", at, true, silentFrom(6)), false, writeError, false, 1,
        Wait::Answer);
    add(row("AT write, port lost at the preliminary read", at, true, lostAt(3)), false, writeError, false, 1,
        Wait::Quick);
    add(row("AT write, port lost in the data", at, true, lostAt(30)), false, writeError, false, 1,
        Wait::Quick);
    add(row("AT write, a row refused", at, true,
            [](RadioSimulator::Faults &f) { f.refusedWriteFrames = {8}; }),
        false, writeError, false, 1, Wait::Quick);
    add(row("AT write, rows refused from the count row on", at, true,
            [](RadioSimulator::Faults &f) { f.refuseWritesFromFrame = 24; }),
        false, writeError, false, 1, Wait::Quick);
    add(row("AT write, identity streamed, then quiet", at, true, streamingFor(1500)), true, {}, false, 0,
        Wait::Identity);
    add(row("AT write, identity streamed without end", at, true, streamingFor(-1)), false, streams, false, 1,
        Wait::Identity);

    // RT-4D frames: 1 handshake, then the blocks (the forty contacts take two).
    add(row("RT-4D read, late handshake", rt4d, false, late), false, rt4d + notFound, false, 1,
        Wait::Handshake);
    add(row("RT-4D read, replies in pieces", rt4d, false, inPieces(64)), true, {}, true, 0, Wait::Pieces);
    add(row("RT-4D read, silent at the first block", rt4d, false, silentFrom(2)), false, readError, false, 1,
        Wait::Answer);
    add(row("RT-4D read, port lost at the second block", rt4d, false, lostAt(3)), false, readError, false, 1,
        Wait::Quick);
    add(row("RT-4D read, a wrong checksum read again", rt4d, false,
            [](RadioSimulator::Faults &f) { f.wrongChecksumFrames = {3}; }),
        true, {}, true, 0, Wait::Quick);
    add(row("RT-4D read, wrong checksum on every reply", rt4d, false,
            [](RadioSimulator::Faults &f) { f.wrongChecksumEvery = 1; }),
        false, QStringLiteral("kept arriving with a wrong checksum"), false, 1, Wait::Quick);
    {
        std::pair<const char *, Row> r = row("RT-4D read, no list", rt4d, false, {});
        r.second.memory = QByteArray(1024, '\0');
        add(r, true, QStringLiteral("does not contain any Digital contact list"), false, 1, Wait::Quick);
    }
    {
        std::pair<const char *, Row> r = row("RT-4D read, text without its last line feed", rt4d, false, {});
        r.second.memory = rt4dStored(4 + 13, "91,,World,,,,92,,Next,,,,\n");
        add(r, false, QStringLiteral("does not end with a line feed"), false, 1, Wait::Quick);
    }
    add(row("RT-4D write, late handshake", rt4d, true, late), false, rt4d + notFound, false, 1,
        Wait::Handshake);
    add(row("RT-4D write, silent at the second block", rt4d, true, silentFrom(3)), false, writeError, false,
        1, Wait::Answer);
    add(row("RT-4D write, port lost at the first block", rt4d, true, lostAt(2)), false, writeError, false, 1,
        Wait::Quick);
    add(row("RT-4D write, a block refused", rt4d, true,
            [](RadioSimulator::Faults &f) { f.refusedWriteFrames = {3}; }),
        false, writeError, false, 1, Wait::Quick);
}

void TestTransferFaults::faultMatrix()
{
    QFETCH(Row, row);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QFETCH(bool, listFromRadio);
    QFETCH(int, exitCode);
    QFETCH(Wait, wait);

    // Through the transfer commands, as the window runs them.
    QStringList problems;
    {
        MatrixFixture f(row.profile);
        const std::unique_ptr<RadioSimulator> radio = radioFor(row);
        QVERIFY(radio);
        f.useRadio(radio->portPath());
        const QList<Contact> before =
            row.write ? fortyContacts() : QList<Contact>{TestContacts::contact(7, 0, 1, u"Kept"_qs)};
        f.fill(before);
        f.ui.yesAnswers << true; // a read may replace the list

        QElapsedTimer clock;
        clock.start();
        const TransferOutcome outcome =
            row.write ? f.commands->writeToDevice() : f.commands->readFromDevice();
        const qint64 took = clock.elapsed();
        if (took > boundMs(wait, false))
            problems << u"took %1 ms"_qs.arg(took);
        if ((outcome == TransferOutcome::Done) != done)
            problems << u"outcome %1"_qs.arg(int(outcome));
        const QString shown = f.ui.messages().join(u" | ");
        if (message.isEmpty() ? !shown.isEmpty() : !shown.contains(message))
            problems << u"messages: "_qs + shown;
        if (!f.ui.unanswered.isEmpty())
            problems << u"unanswered: "_qs + f.ui.unanswered.join(u" | ");
        if (!f.unlocked())
            problems << u"interface left locked"_qs;
        if (f.link.isActive() || (radio->isOpen() && !portIsFree(radio->portPath())))
            problems << u"port not let go"_qs;
        if (listFromRadio ? f.contacts().size() != 40 : f.contacts() != before)
            problems << u"list of %1 contacts"_qs.arg(f.contacts().size());
    }
    QVERIFY2(problems.isEmpty(), qPrintable(u"command: "_qs + problems.join(u"; ")));

    // Through velmora-cli, with the program's own time limits.
    problems.clear();
    {
        ShippedDataFolder dir;
        dir.write(QStringLiteral("in.csv"), fortyContactsCsv());
        dir.write(QStringLiteral("out.csv"), "earlier list");
        const std::unique_ptr<RadioSimulator> radio = radioFor(row);
        QVERIFY(radio);
        const QString file = dir.file(row.write ? QStringLiteral("in.csv") : QStringLiteral("out.csv"));
        QElapsedTimer clock;
        clock.start();
        const CliRun run =
            runCli({QStringLiteral("--data-dir"), dir.path(),
                    row.write ? QStringLiteral("write") : QStringLiteral("read"), QStringLiteral("--profile"),
                    row.profile, QStringLiteral("--port"), radio->portPath(), file});
        const qint64 took = clock.elapsed();
        if (took > boundMs(wait, true))
            problems << u"took %1 ms"_qs.arg(took);
        if (run.exitCode != exitCode)
            problems << u"exit code %1"_qs.arg(run.exitCode);
        if (!message.isEmpty() && !run.err.contains(message))
            problems << u"standard error: "_qs + run.err;
        if (radio->isOpen() && !portIsFree(radio->portPath()))
            problems << u"port not let go"_qs;
        const QByteArray output = TestFiles::read(dir.file(QStringLiteral("out.csv")));
        // A read that took the radio's list writes it, with an exit code of 1 where the list is faulty.
        if ((!row.write && listFromRadio) ? output.count('\n') != 41 : output != "earlier list")
            problems << u"OUTPUT of %1 bytes"_qs.arg(output.size());
    }
    QVERIFY2(problems.isEmpty(), qPrintable(u"velmora-cli: "_qs + problems.join(u"; ")));
}

QTEST_GUILESS_MAIN(TestTransferFaults)
#include "tst_transfer_faults.moc"
