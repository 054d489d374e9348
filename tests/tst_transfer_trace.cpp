// The trace of a transfer: what a traced read or write writes (the frames in hex, the phases, the port, the
// time-outs and the end), that an untraced one logs nothing of the contacts, and the trace file itself.
#include "RadioSimulator.h"
#include "TransferFixture.h"
#include "core/transfer/TransferTrace.h"
#include "core/transfer/TransferTraceFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace TransferTest;

namespace {

// Holds copies, as the strings of a log context are not to be kept after the handler returns.
struct Message
{
    QString category;
    QString text;
};

// Every message while it lives, whatever its category; messages of other categories go on as before.
class MessageRecorder
{
public:
    // The handler is a plain function, so it finds its recorder through the static pointer. Only
    // one recorder may therefore live at a time.
    MessageRecorder() : m_previous(qInstallMessageHandler(record)) { s_recorder = this; }
    ~MessageRecorder()
    {
        // The handler goes back before the pointer is cleared, or a message in between would reach
        // record() with no recorder.
        qInstallMessageHandler(m_previous);
        s_recorder = nullptr;
    }

    QList<Message> messages;

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        // The message is kept here and not handed to m_previous, so it does not show in the test's
        // own output.
        s_recorder->messages.append({QString::fromLatin1(context.category), text});
    }

    static inline MessageRecorder *s_recorder = nullptr;
    QtMessageHandler m_previous;
};

QStringList linesOf(const QByteArray &text)
{
    // Skipping empty parts drops the empty piece after the last line feed, so the number of lines
    // can be compared directly.
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// The first of `fragments` not found in a line after the line of the one before it; empty when all are.
QString missingInOrder(const QStringList &lines, const QStringList &fragments)
{
    // Lines that match no fragment are passed over, so the expected lists name only what matters.
    // They cannot show that something is absent from the trace.
    qsizetype at = 0;
    for (const QString &fragment : fragments) {
        while (at < lines.size() && !lines.at(at).contains(fragment))
            ++at;
        if (at == lines.size())
            return fragment;
        // Steps past the matched line, so that one line never serves two fragments: the two "< 06"
        // and "> A4 00 01 " of the RT-4D write need lines of their own in that order.
        ++at;
    }
    return {};
}

// "Praha", the city of every contact of fortyContacts(), as the trace shows its bytes.
const QString cityInHex = QStringLiteral("50 72 61 68 61");

// Optional spaces, the seconds with exactly three decimals, one space and then the text. The
// seconds are captured for the comparison of neighbouring lines.
const QRegularExpression traceLine(QStringLiteral(R"(^ *(\d+\.\d{3}) \S)"));

} // namespace

Q_DECLARE_METATYPE(RadioSimulator::Faults)

class TestTransferTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tracedTransferShowsTheExchange_data();
    void tracedTransferShowsTheExchange();
    void contactsReachALogOnlyWhenAsked_data();
    void contactsReachALogOnlyWhenAsked();
    void traceFileIsWrittenSafely();
    void unusableTraceFile_data();
    void unusableTraceFile();
};

void TestTransferTrace::tracedTransferShowsTheExchange_data()
{
    QTest::addColumn<qint32>("tag");
    QTest::addColumn<bool>("write");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    QTest::addColumn<QString>("port");         // empty: the simulator's
    QTest::addColumn<QStringList>("expected"); // fragments of lines in this order; PORT is the port
    QTest::addColumn<QString>("dataMark");     // the direction of the frames that carry the contacts

    const RadioSimulator::Faults none;
    // The order is part of the test: the index at 04000000 goes out before the records at
    // 04500000, and each written row is answered with the single byte 06. In "57 04 00 00 00 10"
    // the address is the four bytes after 57.
    QTest::newRow("AT write") << atTag << true << none << QString()
                              << QStringList{"=== write, profile D878UV (tag 10), ",
                                             "-- handshake on PORT",
                                             "open PORT: 115200 baud, data bits code 5, parity code 1",
                                             "> 50 52 4F 47 52 41 4D",
                                             "< 51 58 06",
                                             "-- radio answered on PORT",
                                             "-- identity",
                                             "> 02",
                                             "-- writing from 04000000 (rows: ",
                                             "> 57 04 00 00 00 10 ",
                                             "< 06",
                                             "-- writing from 04500000 (rows: ",
                                             "-- end command",
                                             "> 45 4E 44",
                                             "close PORT",
                                             "=== done"}
                              << ">";
    // The count row is read before the records. A request starts with 52 and its reply with 57,
    // both followed by the same address, so the contacts are in the lines marked "<".
    QTest::newRow("AT read") << atTag << false << none << QString()
                             << QStringList{"=== read, profile D878UV (tag 10), ",
                                            "> 50 52 4F 47 52 41 4D",
                                            "-- radio answered on PORT",
                                            "-- reading from 044C0000 (count row: 1)",
                                            "> 52 04 4C 00 00 10",
                                            "< 57 04 4C 00 00 10 ",
                                            "-- reading from 04500000 (rows: ",
                                            "> 52 04 50 00 00 10",
                                            "< 57 04 50 00 00 10 ",
                                            "-- end command",
                                            "> 45 4E 44",
                                            "close PORT",
                                            "=== done"}
                             << "<";
    // The last byte of these short frames is the sum of those before it, modulo 256: 34 + 52 + 05
    // + 10 = 9B, and with EE in place of 10 the sum is 179, sent as 79. The forty contacts take
    // 1194 bytes with the length field, hence two blocks.
    QTest::newRow("RT-4D write") << rt4dTag << true << none << QString()
                                 << QStringList{"=== write, profile RT-4D (tag 60), ",
                                                "> 34 52 05 10 9B",
                                                "< 06",
                                                "-- radio answered on PORT",
                                                "-- writing from 00000000 (blocks: 2)",
                                                "> A4 00 00 ",
                                                "< 06",
                                                "> A4 00 01 ",
                                                "-- end command",
                                                "> 34 52 05 EE 79",
                                                "=== done"}
                                 << ">";
    // Block 0 comes first because it holds the stored length, which tells how many more blocks to
    // ask for. With 1194 bytes that is one, at address 0400. The requests end in their sum too: 52
    // + 00 + 01 = 53.
    QTest::newRow("RT-4D read") << rt4dTag << false << none << QString()
                                << QStringList{"=== read, profile RT-4D (tag 60), ",
                                               "> 34 52 05 10 9B",
                                               "-- reading from 00000000 (block with the stored length: 1)",
                                               "> 52 00 00 52",
                                               "-- reading from 00000400 (more blocks: 1)",
                                               "> 52 00 01 53",
                                               "-- end command",
                                               "=== done"}
                                << "<";

    // The handshake, the identity and the read before the first row are answered; the first row is not.
    RadioSimulator::Faults silent;
    silent.framesAnswered = 3;
    // The fourth frame is the first row of the index, and its one-byte answer never comes. No data
    // mark is given, since the write stops before any record with a contact's text has gone out.
    QTest::newRow("AT write, the radio falls silent")
        << atTag << true << silent << QString()
        << QStringList{"> 57 04 00 00 00 10 ", "time-out: 0 of 1 bytes in",
                       "-- lost: the radio stopped answering", "close PORT", "=== failed"}
        << QString();
    RadioSimulator::Faults pulled;
    // The same frame as in the silent case, but now the port itself goes away. The trace has to
    // tell the two apart: a lost port here, a time-out there.
    pulled.closeAtFrame = 4;
    QTest::newRow("AT write, the cable is pulled")
        << atTag << true << pulled << QString()
        << QStringList{"> 57 04 00 00 00 10 ", "lost the port PORT: ", "-- lost: the port went away",
                       "=== failed"}
        << QString();
    RadioSimulator::Faults streaming;
    // The identity reply never comes to an end, so the transfer has to give up by itself. It still
    // sends the end command, as the port is open and the radio is in its programming mode.
    streaming.identityStreamMs = 2;
    QTest::newRow("AT write, the radio sends its identity on and on")
        << atTag << true << streaming << QString() << QStringList{"-- identity",
                                                                  "> 02",
                                                                  "< 49 44 38 37 38 55 56 ",
                                                                  "-- lost: the radio keeps sending",
                                                                  "-- end command",
                                                                  "> 45 4E 44",
                                                                  "=== failed"}
        << QString();
    // The simulator runs in this case too, but the transfer is pointed at a path that does not
    // exist, so nothing gets past the opening of the port.
    QTest::newRow("no such port") << atTag << false << none << QStringLiteral("/dev/velmora-no-such-port")
                                  << QStringList{"-- handshake on PORT", "cannot open PORT: no such port (",
                                                 "=== failed"}
                                  << QString();
}

void TestTransferTrace::tracedTransferShowsTheExchange()
{
    QFETCH(qint32, tag);
    QFETCH(bool, write);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(QString, port);
    QFETCH(QStringList, expected);
    QFETCH(QString, dataMark);
    Fixture f(tag);
    RadioSimulator radio(f.family());
    START_RADIO(radio);
    if (write) {
        f.fill(fortyContacts());
    } else {
        // The fixture turns the contacts into a memory image first. The list is then emptied,
        // because this test queues no answer to the question whether a list may be replaced.
        QVERIFY(radio.loadImageText(f.memoryHolding(fortyContacts())));
        f.dm->contacts.clear();
    }
    // Set only now, after the memory is loaded, and before the first frame of the transfer.
    radio.setFaults(faults);
    if (port.isEmpty())
        port = radio.portPath();
    f.useRadio(port);
    // The path of the simulator's port is known only once it runs, so the table holds the word
    // PORT and the real path goes in here.
    for (QString &fragment : expected)
        fragment.replace(QStringLiteral("PORT"), port);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    {
        // The trace lives in a block of its own, so its destructor has ended the tracing before
        // the file is read and before isOn() is asked again.
        TransferTraceFile trace;
        QVERIFY2(trace.start(path), qPrintable(trace.errorText()));
        QVERIFY(TransferTrace::isOn());
        // The outcome is not compared here: each expected list closes with "=== done" or "===
        // failed", which tells it.
        write ? f.commands->writeToDevice() : f.commands->readFromDevice();
    }
    QVERIFY(!TransferTrace::isOn());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = linesOf(file.readAll());
    QCOMPARE(missingInOrder(lines, expected), QString());
    // Every line is stamped with the seconds since the transfer began, which never go back.
    double before = 0;
    // Equal stamps are allowed, because several lines can fall within one millisecond.
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = traceLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const double seconds = match.captured(1).toDouble();
        QVERIFY2(seconds >= before, qPrintable(line));
        before = seconds;
    }
    // There is a first line for certain: with an empty file the search for the expected lines
    // would have failed above.
    QVERIFY(lines.constFirst().startsWith(QStringLiteral("   0.000 === ")));
    // The contacts' texts are in the frames, as they went over the cable.
    if (!dataMark.isEmpty()) {
        // The stamp is eight characters wide and a space follows, so the direction mark is at
        // position 9. One line with the whole city is enough, since a text may also be split over
        // two 16-byte rows and then matches in neither line.
        const bool carried = std::any_of(lines.cbegin(), lines.cend(), [&dataMark](const QString &line) {
            return line.mid(9).startsWith(dataMark) && line.contains(cityInHex);
        });
        QVERIFY2(carried, qPrintable(lines.join(u'\n')));
    }
}

void TestTransferTrace::contactsReachALogOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("traced");
    // Without rules the trace must be off by default.
    QTest::newRow("no rules") << QString() << false;
    // Where two rules fit a category, the later one wins: all debug messages are on except those
    // of the trace. This is how someone looks at other debug output without getting contacts into
    // the log.
    QTest::newRow("every category's debug messages but ours")
        << QStringLiteral("*.debug=true\nvelmora.transfer.debug=false") << false;
    // A logging rule alone turns the trace on; no trace file is needed.
    QTest::newRow("velmora.transfer.debug=true") << QStringLiteral("velmora.transfer.debug=true") << true;
}

void TestTransferTrace::contactsReachALogOnlyWhenAsked()
{
    QFETCH(QString, rules);
    QFETCH(bool, traced);
    QLoggingCategory::setFilterRules(rules);
    // A failed check returns from the function at once, so a guard puts the rules back. Otherwise
    // they would stay set for the tests that follow.
    const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    QCOMPARE(TransferTrace::isOn(), traced);

    Fixture f(atTag);
    RadioSimulator radio(f.family());
    START_RADIO(radio);
    f.useRadio(radio.portPath());
    // The messages are copied out of the recorder, so that the normal handler is back in place
    // before the checks begin.
    QList<Message> messages;
    {
        MessageRecorder recorder;
        f.fill(fortyContacts());
        QCOMPARE(f.commands->writeToDevice(), TransferOutcome::Done);
        // The read starts with a new handshake, so the simulator first has to be through with the
        // write's end command.
        QTRY_VERIFY(!radio.isProgramming());
        f.dm->contacts.clear();
        QCOMPARE(f.commands->readFromDevice(), TransferOutcome::Done);
        messages = recorder.messages;
    }

    qsizetype traceLines = 0;
    for (const Message &message : messages) {
        const bool ours = message.category == QLatin1String(TransferTrace::categoryName);
        traceLines += ours ? 1 : 0;
        // Holds in traced runs as well: the contacts may show up under the trace's category alone,
        // whether as hex or as plain text.
        if (!ours) {
            QVERIFY2(!message.text.contains(cityInHex) && !message.text.contains(u"Praha") &&
                         !message.text.contains(u"Operator"),
                     qPrintable(message.category + u": " + message.text));
        }
    }
    // Nothing more to look for without a trace, as the exchange is not in the messages.
    if (!traced) {
        QCOMPARE(traceLines, 0);
        return;
    }
    QStringList lines;
    for (const Message &message : messages)
        lines << message.text;
    // The city is expected twice. The second one has to come after "=== read", so both the written
    // and the read frames are shown to carry the contacts.
    QCOMPARE(missingInOrder(lines, {"=== write", "> 50 52 4F 47 52 41 4D", cityInHex, "=== done", "=== read",
                                    cityInHex, "=== done"}),
             QString());
}

void TestTransferTrace::traceFileIsWrittenSafely()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    const QString earlier = dir.filePath(QStringLiteral("earlier.txt"));
    QFile earlierFile(earlier);
    QVERIFY(earlierFile.open(QIODevice::WriteOnly));
    earlierFile.write("an earlier trace\n");
    earlierFile.close();
    // Remembered to show later that tracing into an existing file leaves its permissions as they
    // were, unlike a new file, which gets its own.
    const QFileDevice::Permissions earlierPermissions = earlierFile.permissions();

    // Declared before the trace and so destroyed after it. The messages which the trace does not
    // take arrive here.
    MessageRecorder recorder;
    {
        TransferTraceFile trace;
        QVERIFY(trace.start(fresh));
        // Readable by its owner only: it holds the contacts' texts.
        // (The owner's, group's and others' bits, not those of the user asking.)
        QCOMPARE(QFile::permissions(fresh) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A phase is a single line, "-- first" after the stamp, and is enough to test the file
        // without a transfer.
        TransferTrace::phase("first");
        // On the disk at once, so a crash right after keeps it.
        QFile reader(fresh);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        // Read through a second handle while the trace still has the file open, so what is found
        // has left the trace's own buffer.
        QVERIFY2(reader.readAll().endsWith("-- first\n"), "the line was not written through");
        // Other messages go where they went.
        qWarning("not a trace line");

        // Another file: the earlier one is closed, and the earlier content of this one stays.
        QVERIFY(trace.start(earlier));
        TransferTrace::phase("second");
    }
    QVERIFY(!TransferTrace::isOn());
    // Goes nowhere: with the trace ended it must reach neither of the two files nor the recorder,
    // which the counts below confirm.
    TransferTrace::phase("after the trace");

    QFile freshFile(fresh);
    QVERIFY(freshFile.open(QIODevice::ReadOnly));
    const QStringList freshLines = linesOf(freshFile.readAll());
    // Just "first": the phase after the switch went to the other file and the warning to neither.
    QCOMPARE(freshLines.size(), 1);
    QVERIFY(freshLines.constFirst().endsWith(u" -- first"));
    QVERIFY(earlierFile.open(QIODevice::ReadOnly));
    const QStringList earlierLines = linesOf(earlierFile.readAll());
    // The line from before and the new one, so an existing file is appended to and not emptied.
    QCOMPARE(earlierLines.size(), 2);
    QCOMPARE(earlierLines.constFirst(), QStringLiteral("an earlier trace"));
    QVERIFY(earlierLines.constLast().endsWith(u" -- second"));
    QCOMPARE(earlierFile.permissions(), earlierPermissions);

    // The recorder got the warning and nothing else, so trace lines go to the file in place of the
    // log, not in addition to it.
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages.constFirst().text, QStringLiteral("not a trace line"));
}

void TestTransferTrace::unusableTraceFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // With an empty name the path is the temporary folder itself, which exists but cannot be
    // opened as a file.
    QTest::newRow("a folder") << QString() << "Is a directory";
    // The missing folder is not created for the trace; the start fails instead. Both reasons are
    // the system's own error texts.
    QTest::newRow("in a missing folder") << "missing/trace.txt"
                                         << "No such file or directory";
}

void TestTransferTrace::unusableTraceFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    TransferTraceFile trace;
    // A failed start has to leave everything off, or a transfer would be traced into the ordinary
    // log.
    QVERIFY(!trace.start(path));
    QVERIFY(!trace.isActive());
    QVERIFY2(trace.errorText().startsWith(path + u": ") && trace.errorText().contains(reason),
             qPrintable(trace.errorText()));
    QVERIFY(!TransferTrace::isOn());
}

QTEST_GUILESS_MAIN(TestTransferTrace)
#include "tst_transfer_trace.moc"
