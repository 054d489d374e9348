// The radio simulator itself: its memory image text, its checksum and write faults, and velmora-radio-sim's
// --load and --dump, spoken to through a QSerialPort on the pty as the program would.
#include "SimulatedRadio.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Opens the port side of a simulator or fails the test.
#define OPEN_PORT(port, path)                                                                                \
    do {                                                                                                     \
        (port).setPortName(path);                                                                            \
        if (!(port).open(QIODevice::ReadWrite))                                                              \
            QFAIL(qPrintable(u"cannot open "_qs + (path) + u": "_qs + (port).errorString()));                \
    } while (false)

// Adds the bytes modulo 256, so 0xff followed by 0x02 gives 0x01. Each char goes through quint8
// first because char may be signed. Both radio families use this sum, but over different stretches
// of a frame, so the caller chooses the range.
quint8 byteSum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return sum;
}

// Emits the four bytes from the highest down; the conversion to char keeps the low byte of each
// shifted value. 0x00800010 becomes 00 80 00 10. The loop variable has to be signed, since it ends
// the loop by going from 0 to -8.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(value >> shift);
    return bytes;
}

// Six bytes: the command letter, the address and the length 0x10, which asks for one 16-byte row.
// This request carries no checksum, unlike the RT-4D one.
QByteArray atReadRequest(quint32 address)
{
    return "R" + bigEndian(address) + char(0x10);
}

// The length byte is fixed at 0x10, so data has to be 16 bytes, which makes a frame of 1 + 4 + 1 +
// 16 + 1 + 1 = 24 bytes. A read reply has the same layout, which is why endlessIdentityFault also
// uses this function to build the reply it expects.
QByteArray atWriteFrame(quint32 address, const QByteArray &data)
{
    QByteArray frame = "W" + bigEndian(address) + char(0x10) + data;
    // The sum covers address, length and data but not the leading command letter, hence sliced(1).
    // It has to be taken before the closing 0x06 is added.
    frame += char(byteSum(QByteArrayView(frame).sliced(1)));
    frame += char(0x06);
    return frame;
}

// Block number high byte first, then a checksum that, unlike the AT one, includes the command
// byte. Block 4 gives 52 00 04 56, as 0x52 + 0x04 = 0x56.
QByteArray rt4dReadRequest(quint16 block)
{
    QByteArray request = QByteArrayLiteral("\x52") + char(block >> 8) + char(block);
    request += char(byteSum(request));
    return request;
}

// With 1024 bytes of data the frame is 1 + 2 + 1024 + 1 = 1028 bytes long. The sum again takes in
// the command byte, and no closing byte follows it.
QByteArray rt4dWriteFrame(quint16 block, const QByteArray &data)
{
    QByteArray frame = QByteArrayLiteral("\xa4") + char(block >> 8) + char(block) + data;
    frame += char(byteSum(frame));
    return frame;
}

// The last byte is the sum of the four before it, so a change to any of them needs a new last
// byte: 0x34 + 0x52 + 0x05 + 0x10 = 0x9b.
const QByteArray rt4dHandshake = QByteArrayLiteral("\x34\x52\x05\x10\x9b");
// Closed by the same kind of sum, here with a carry that is dropped: 0x34 + 0x52 + 0x05 + 0xee =
// 0x179, kept as 0x79.
const QByteArray rt4dEnd = QByteArrayLiteral("\x34\x52\x05\xee\x79");

// Sends a request and collects the reply until it has `length` bytes or five seconds have passed, running
// the event loop (and so an in-process simulator) meanwhile.
QByteArray exchange(QSerialPort &port, const QByteArray &request, qsizetype length)
{
    // Used only to wait inside the loop; wait() spins the event loop, which lets a simulator
    // living in this same thread receive the request and answer it.
    QSignalSpy ready(&port, &QIODevice::readyRead);
    port.write(request);
    QByteArray reply;
    const QDeadlineTimer deadline(5000);
    for (;;) {
        reply += port.readAll();
        // The length is a minimum, not a limit: readAll() takes whatever has arrived, so a reply
        // can be longer than asked for. After a timeout it can be shorter, so callers compare the
        // size or the content themselves.
        if (reply.size() >= length || deadline.hasExpired())
            break;
        // The deadline can run out between the check above and this call, so the wait is kept at 1
        // ms or more. A wait that ends without new data ends the exchange with what was collected
        // so far.
        if (!ready.wait(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return reply;
}

// The canonical image of three rows, in the form velmora-cli image writes.
const QByteArray canonicalImage = "00000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                                  "00800000: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D\n"
                                  "FFFFFFF0: FF FF FF FF FF FF FF FF FF FF FF FF FF FF AB CD\n";

// What the radio did with one write frame.
enum class WriteFate
{
    // Acknowledged, and the memory holds exactly the data sent.
    Stored,
    // Answered with the negative acknowledge; the memory keeps what it held before.
    Refused,
    // Acknowledged like a good write, but one byte in the middle of the data is stored inverted.
    Corrupted,
    // Acknowledged like a good write, but the memory is left as it was, so only reading it back
    // shows the loss.
    Dropped
};

} // namespace

// Lets the type travel through the QVariant-based tables of Qt Test, in addColumn and QFETCH. The
// macro has to stand at global scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(RadioSimulator::Faults)
Q_DECLARE_METATYPE(WriteFate)

class TestTransferRadiosim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageTextRoundTrip();
    void imageOfWrittenMemory();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // of that table, so the two names have to change together.
    void malformedImageIsRefused_data();
    void malformedImageIsRefused();
    void imageFiles();

    void wrongChecksumFault_data();
    void wrongChecksumFault();
    void writeFault_data();
    void writeFault();

    void endlessIdentityFault();

    // From here on the tests start the simulator as a child process, with the program path taken
    // from the VELMORA_RADIO_SIM macro, instead of using a RadioSimulator object in this process.
    void simulatorProgramLoadsAndDumps();
    void simulatorProgramPlaysWriteFaults();
    void simulatorProgramDumpsOnSignal_data();
    void simulatorProgramDumpsOnSignal();
    void simulatorProgramRefusesBadOptions_data();
    void simulatorProgramRefusesBadOptions();
};

// Feeds a deliberately untidy text in and expects the canonical one out, then checks single
// addresses so that a matching pair of reading and writing errors would not go unnoticed.
void TestTransferRadiosim::imageTextRoundTrip()
{
    // Rows out of order, CRLF, trailing blanks and blank lines are read; the dump is canonical.
    const QByteArray untidy = "\r\n"
                              "FFFFFFF0: FF FF FF FF FF FF FF FF FF FF FF FF FF FF AB CD  \r\n"
                              "00800000: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D\t\n"
                              "\n"
                              "   \n"
                              "00000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
    RadioSimulator radio;
    QString error;
    QVERIFY2(radio.loadImageText(untidy, &error), qPrintable(error));
    QCOMPARE(radio.imageText(), canonicalImage);
    QCOMPARE(radio.memory(0x00800000, 16), QByteArray("Velmora radiosim"));
    // The last two bytes of the 32-bit address space. The end of this row, 0xfffffff0 + 16, no
    // longer fits in 32 bits, so the case covers address arithmetic that could wrap to 0.
    QCOMPARE(radio.memory(0xfffffffe, 2), QByteArray("\xab\xcd"));
    QCOMPARE(radio.memory(0x00000010, 2), QByteArray("\xff\xff")); // not in the image

    // Loading the dump again gives the same dump, and loading replaces only the rows it names.
    RadioSimulator again;
    // The row of x is named by the image and has to be replaced; the single y at 0x100 lies in a
    // row the image does not name and has to survive.
    again.setMemory(0x00800000, QByteArray(16, 'x'));
    again.setMemory(0x00000100, QByteArray(1, 'y'));
    QVERIFY(again.loadImageText(radio.imageText()));
    QCOMPARE(again.memory(0x00800000, 16), QByteArray("Velmora radiosim"));
    QCOMPARE(again.memory(0x00000100, 1), QByteArray("y"));

    // A text of blank lines only is a valid image with no rows, not an error, and a radio whose
    // memory was never written dumps as an empty text.
    RadioSimulator empty;
    QVERIFY(empty.loadImageText(QByteArray("\n\r\n")));
    QCOMPARE(empty.imageText(), QByteArray());
}

void TestTransferRadiosim::imageOfWrittenMemory()
{
    // Only rows that were written appear, whole; an RT-4D's address is block * 1024 + offset.
    RadioSimulator radio(RadioSimulator::Family::Rt4d);
    // Block 2 starts at 2 * 1024 = 0x800, so 20 bytes fill row 00000800 and four bytes of row
    // 00000810. The remaining twelve are dumped as FF, the value of memory that was never written.
    radio.setBlock(2, QByteArray(20, 'a'));
    // Two bytes at 0x1f straddle a row border: one is the last byte of row 00000010, the other the
    // first of row 00000020, so both rows appear in the dump.
    radio.setMemory(0x1f, QByteArray(2, 'b'));
    QCOMPARE(radio.imageText(), QByteArray("00000010: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 62\n"
                                           "00000020: 62 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\n"
                                           "00000800: 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61\n"
                                           "00000810: 61 61 61 61 FF FF FF FF FF FF FF FF FF FF FF FF\n"));
    // A block always reads back at its full 1024 bytes: the 20 that were set and 1004 of fill.
    QCOMPARE(radio.block(2), QByteArray(20, 'a') + QByteArray(1004, char(0xff)));
    QCOMPARE(radio.block(2), radio.memory(2 * 1024, 1024));
    QCOMPARE(radio.block(3), QByteArray(1024, char(0xff)));

    // setBlock stops at the block's end.
    radio.setBlock(4, QByteArray(1100, 'c'));
    // Of the 1100 bytes given, the 76 beyond the block are discarded; the comparison of block 5
    // shows that they do not spill into it.
    QCOMPARE(radio.block(4), QByteArray(1024, 'c'));
    QCOMPARE(radio.block(5), QByteArray(1024, char(0xff)));
}

void TestTransferRadiosim::malformedImageIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    // The expected line number counts from 1 and includes blank lines.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("problem");

    const QByteArray good = "00000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n";
    // Each text is made a QByteArray before it goes into the table.
    const QString format = QStringLiteral("not an address and 16 bytes");
    QTest::newRow("fifteen bytes") << QByteArray(good +
                                                 "\n00000010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E\n")
                                   << 3 << format;
    QTest::newRow("seventeen bytes")
        << QByteArray("00000010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\n" + good) << 1 << format;
    // Hex digits are accepted in upper case only, the form the dump itself writes.
    QTest::newRow("lower-case hex")
        << QByteArray(good + "00000010: 00 01 02 03 04 05 06 07 08 09 0a 0B 0C 0D 0E 0F\n") << 2 << format;
    QTest::newRow("no blank after the colon")
        << QByteArray(good + "00000010:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0F\n") << 2 << format;
    QTest::newRow("two blanks between bytes")
        << QByteArray(good + "00000010: 00  01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n") << 2 << format;
    QTest::newRow("short address") << QByteArray(good +
                                                 "0000010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n")
                                   << 2 << format;
    QTest::newRow("leading blank")
        << QByteArray(good + " 00000010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n") << 2 << format;
    QTest::newRow("not hex") << QByteArray(good +
                                           "0000001G: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n")
                             << 2 << format;
    // The line is well formed, but 0x18 is 8 bytes into the row that starts at 0x10, so it gets a
    // message of its own instead of the format one.
    QTest::newRow("address inside a row")
        << QByteArray(good + "00000018: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n") << 2
        << QStringLiteral("address 00000018 is not the start of a 16-byte row");
    QTest::newRow("row twice") << QByteArray(good + "\r\n" + good) << 3
                               << QStringLiteral("row 00000000 appears twice");
    QTest::newRow("a comment") << QByteArray("# memory\n" + good) << 1 << format;
}

void TestTransferRadiosim::malformedImageIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, problem);

    RadioSimulator radio;
    // Something has to be in memory beforehand, so that the later comparison shows both that it is
    // still there and that no good row ahead of the bad line was taken in.
    radio.setMemory(0x40, QByteArray("kept"));
    const QByteArray before = radio.imageText();
    QString error;
    QVERIFY(!radio.loadImageText(text, &error));
    // Only the start of the message is compared, so the simulator may add detail after the
    // problem.
    QVERIFY2(error.startsWith(u"line " + QString::number(line) + u": " + problem), qPrintable(error));
    QCOMPARE(radio.imageText(), before); // nothing of a malformed image is loaded

    // The overload that reads from a device has to report the same line number as the one that
    // takes the text. It is given a device that is already open.
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(!radio.loadImageText(buffer, &error));
    QVERIFY2(error.startsWith(u"line " + QString::number(line) + u": "), qPrintable(error));
}

void TestTransferRadiosim::imageFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("memory.txt"));

    RadioSimulator radio;
    QVERIFY(radio.loadImageText(canonicalImage));
    QString error;
    QVERIFY2(radio.saveImageFile(path, &error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), canonicalImage);

    RadioSimulator loaded;
    QVERIFY2(loaded.loadImageFile(path, &error), qPrintable(error));
    QCOMPARE(loaded.imageText(), canonicalImage);

    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QVERIFY(!loaded.loadImageFile(missing, &error));
    // File errors begin with the path, so a user can tell which file is meant.
    QVERIFY2(error.startsWith(missing + u": "), qPrintable(error));

    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write(canonicalImage + "00000010: 00\n");
    // Closing flushes the buffered text to disk before the simulator opens the file by its path.
    badFile.close();
    QVERIFY(!loaded.loadImageFile(bad, &error));
    QVERIFY2(error.startsWith(bad + u": line 4: "), qPrintable(error));

    // Missing parent folders are not created; saving fails and leaves a message.
    QVERIFY(!radio.saveImageFile(dir.filePath(QStringLiteral("no/such/folder/memory.txt")), &error));
    QVERIFY(!error.isEmpty());
}

void TestTransferRadiosim::wrongChecksumFault_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    // Frame 1 is the opening exchange of the session, so the first read is frame 2.
    QTest::addColumn<QList<bool>>("wrong"); // for the read replies to frames 2, 3, 4 and 5

    RadioSimulator::Faults third;
    // This list names frames of the session by number, so 3 hits the second read.
    third.wrongChecksumFrames = {3};
    RadioSimulator::Faults everySecond;
    // This one counts read replies, not frames: with 2, the second and fourth reads are wrong,
    // which are frames 3 and 5.
    everySecond.wrongChecksumEvery = 2;
    RadioSimulator::Faults every;
    every.wrongChecksumEvery = 1;
    RadioSimulator::Faults some;
    some.wrongChecksumFrames = {2, 5};

    QTest::newRow("AT, frame 3") << false << third << QList<bool>{false, true, false, false};
    QTest::newRow("AT, every second read") << false << everySecond << QList<bool>{false, true, false, true};
    QTest::newRow("AT, every read") << false << every << QList<bool>{true, true, true, true};
    QTest::newRow("AT, none") << false << RadioSimulator::Faults() << QList<bool>{false, false, false, false};
    QTest::newRow("RT-4D, frames 2 and 5") << true << some << QList<bool>{true, false, false, true};
}

// Opens a session, reads the same memory four times and recomputes each checksum. Only the
// checksum byte may be wrong; header and data have to stay right, or the fault would test
// something else.
void TestTransferRadiosim::wrongChecksumFault()
{
    QFETCH(bool, rt4d);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(QList<bool>, wrong);

    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    radio.setFaults(faults);
    // 0x1000 / 1024 = 4, so the same address serves both families: a row for the AT radio, the
    // start of block 4 for the RT-4D.
    radio.setMemory(0x00001000, QByteArray("0123456789abcdef")); // block 4 of an RT-4D
    QSerialPort port;
    OPEN_PORT(port, radio.portPath());

    if (rt4d)
        QCOMPARE(exchange(port, rt4dHandshake, 1), QByteArray(1, 0x06));
    else
        QCOMPARE(exchange(port, "PROGRAM", 3), QByteArray("QX\x06"));
    for (int i = 0; i < wrong.size(); ++i) {
        const int frame = i + 2;
        if (rt4d) {
            // A reply is 3 header bytes, 1024 data bytes and the checksum at index 1027, which
            // sums everything before it.
            const QByteArray reply = exchange(port, rt4dReadRequest(4), 1028);
            QCOMPARE(reply.size(), 1028);
            QCOMPARE(reply.mid(3, 1024), radio.block(4)); // the data stays right
            // Comparing the mismatch with the expected flag checks both directions: a faulty frame
            // must have a wrong sum and any other frame a right one.
            QVERIFY2((quint8(reply[1027]) != byteSum(reply.first(1027))) == wrong[i],
                     qPrintable(QString::number(frame)));
        } else {
            // In the 24 bytes the address is at 1 to 4, the length at 5, the data at 6 to 21, the
            // checksum at 22 and the closing 0x06 at 23. The sum leaves out byte 0.
            const QByteArray reply = exchange(port, atReadRequest(0x00001000), 24);
            QCOMPARE(reply.size(), 24);
            QCOMPARE(reply.mid(1, 4), bigEndian(0x00001000));
            QCOMPARE(reply.mid(6, 16), QByteArray("0123456789abcdef"));
            QCOMPARE(reply[23], '\x06');
            QVERIFY2((quint8(reply[22]) != byteSum(reply.sliced(1, 21))) == wrong[i],
                     qPrintable(QString::number(frame)));
        }
    }
    // The opening frame is recorded too: four reads make five frames.
    QCOMPARE(radio.frames().size(), wrong.size() + 1);
}

void TestTransferRadiosim::writeFault_data()
{
    QTest::addColumn<bool>("rt4d");
    QTest::addColumn<RadioSimulator::Faults>("faults");
    // The session is opened by frame 1, so write number n travels in frame n + 1.
    QTest::addColumn<QList<WriteFate>>("fates"); // the writes in frames 2, 3 and 4

    using F = WriteFate;
    RadioSimulator::Faults second;
    // Refusals are chosen by frame number, so 2 means the first write.
    second.refusedWriteFrames = {2};
    RadioSimulator::Faults fromThird;
    fromThird.refuseWritesFromFrame = 3;
    RadioSimulator::Faults secondAndFourth;
    secondAndFourth.refusedWriteFrames = {2, 4};
    RadioSimulator::Faults corruptFirstAndThird;
    // Corrupted and dropped writes are chosen by write number instead: writes 1 and 3 are frames 2
    // and 4.
    corruptFirstAndThird.corruptedWrites = {1, 3};
    RadioSimulator::Faults dropSecond;
    dropSecond.droppedWrites = {2};
    // Writes are counted among the write frames, a refused one included.
    RadioSimulator::Faults refuseThenCorrupt;
    // Frame 2 is write 1 and is refused. It still counts, so write 2 is frame 3 and gets
    // corrupted, and write 3 is frame 4 and gets dropped. Were the refused one skipped, the
    // corruption would fall on frame 4.
    refuseThenCorrupt.refusedWriteFrames = {2};
    refuseThenCorrupt.corruptedWrites = {2};
    refuseThenCorrupt.droppedWrites = {3};

    QTest::newRow("AT, frame 2") << false << second << QList<F>{F::Refused, F::Stored, F::Stored};
    QTest::newRow("AT, from frame 3") << false << fromThird << QList<F>{F::Stored, F::Refused, F::Refused};
    QTest::newRow("RT-4D, frame 2") << true << second << QList<F>{F::Refused, F::Stored, F::Stored};
    QTest::newRow("RT-4D, frames 2 and 4")
        << true << secondAndFourth << QList<F>{F::Refused, F::Stored, F::Refused};
    QTest::newRow("RT-4D, from frame 3") << true << fromThird << QList<F>{F::Stored, F::Refused, F::Refused};
    QTest::newRow("AT, writes 1 and 3 corrupted")
        << false << corruptFirstAndThird << QList<F>{F::Corrupted, F::Stored, F::Corrupted};
    QTest::newRow("RT-4D, writes 1 and 3 corrupted")
        << true << corruptFirstAndThird << QList<F>{F::Corrupted, F::Stored, F::Corrupted};
    QTest::newRow("AT, write 2 dropped") << false << dropSecond << QList<F>{F::Stored, F::Dropped, F::Stored};
    QTest::newRow("RT-4D, write 2 dropped")
        << true << dropSecond << QList<F>{F::Stored, F::Dropped, F::Stored};
    QTest::newRow("AT, refused, corrupted, dropped")
        << false << refuseThenCorrupt << QList<F>{F::Refused, F::Corrupted, F::Dropped};
    QTest::newRow("RT-4D, refused, corrupted, dropped")
        << true << refuseThenCorrupt << QList<F>{F::Refused, F::Corrupted, F::Dropped};
}

// Sends three writes and checks for each both the answer byte and the memory behind it, since a
// corrupted or dropped write gets the same answer as a good one.
void TestTransferRadiosim::writeFault()
{
    QFETCH(bool, rt4d);
    QFETCH(RadioSimulator::Faults, faults);
    QFETCH(QList<WriteFate>, fates);

    RadioSimulator radio(rt4d ? RadioSimulator::Family::Rt4d : RadioSimulator::Family::AtCompatible);
    START_RADIO(radio);
    radio.setFaults(faults);
    QSerialPort port;
    OPEN_PORT(port, radio.portPath());

    if (rt4d)
        QCOMPARE(exchange(port, rt4dHandshake, 1), QByteArray(1, 0x06));
    else
        QCOMPARE(exchange(port, "PROGRAM", 3), QByteArray("QX\x06"));
    for (int i = 0; i < fates.size(); ++i) {
        // Each write goes to its own row or block, which holds something beforehand.
        const QByteArray before(rt4d ? 1024 : 16, char('a' + i));
        const QByteArray data(rt4d ? 1024 : 16, char('A' + i));
        // RT-4D writes go to blocks 1, 2 and 3, at addresses 1024, 2048 and 3072; AT writes go to
        // consecutive rows from 0x00800000. The block number in the frame has to match this
        // address.
        const quint32 address = rt4d ? quint32(i + 1) * 1024 : 0x00800000 + quint32(i) * 16;
        // Known earlier content makes a write that was not stored distinguishable from one that
        // was.
        radio.setMemory(address, before);
        const QByteArray frame = rt4d ? rt4dWriteFrame(quint16(i + 1), data) : atWriteFrame(address, data);
        const QByteArray reply = exchange(port, frame, 1);
        QCOMPARE(reply.size(), 1);
        QCOMPARE(reply[0], fates[i] == WriteFate::Refused ? RadioSimulator::negativeAcknowledge
                                                          : RadioSimulator::acknowledge);
        // Starts from a good write and is then adjusted: refused and dropped writes leave the old
        // content, and a corrupted one inverts the byte at half the size, index 8 of a row or 512
        // of a block.
        QByteArray kept = data;
        if (fates[i] == WriteFate::Refused || fates[i] == WriteFate::Dropped)
            kept = before;
        // One byte differs, and only one: a read-back compare has to find it.
        if (fates[i] == WriteFate::Corrupted)
            kept[kept.size() / 2] = char(~kept[kept.size() / 2]);
        QCOMPARE(radio.memory(address, data.size()), kept);
    }
    // A refused write is recorded as a frame like any other, so three writes and the opening make
    // four.
    QCOMPARE(radio.frames().size(), fates.size() + 1);

    // A refused write does not hinder the end command.
    QSignalSpy ended(&radio, &RadioSimulator::programmingEnded);
    port.write(rt4d ? rt4dEnd : QByteArray("END"));
    QVERIFY(ended.wait(5000));
    QVERIFY(!radio.isProgramming());
}

void TestTransferRadiosim::endlessIdentityFault()
{
    RadioSimulator radio;
    START_RADIO(radio);
    RadioSimulator::Faults faults;
    // The interval in milliseconds at which the identity words are sent again.
    faults.identityStreamMs = 5;
    radio.setFaults(faults);
    QSerialPort port;
    OPEN_PORT(port, radio.portPath());
    QCOMPARE(exchange(port, "PROGRAM", 3), QByteArray("QX\x06"));

    // The words come round after round, never closed by the acknowledge byte.
    const QByteArray stream = exchange(port, QByteArray(1, 0x02), 200);
    // exchange() may return fewer bytes after its timeout, so the size is checked before the
    // content.
    QVERIFY2(stream.size() >= 200, qPrintable(QString::number(stream.size())));
    // One round is 8 + 5 = 13 bytes with the terminating zeros, so 200 bytes hold 15 whole rounds.
    // QByteArrayLiteral keeps the embedded zeros, where a plain string conversion would stop at
    // the first.
    QVERIFY(stream.startsWith(QByteArrayLiteral("ID878UV\0V100\0ID878UV\0V100\0")));
    QVERIFY(!stream.contains('\x06'));

    // The next frame stops the stream and is answered as usual.
    // (Stream bytes still on their way may come first.)
    const QByteArray row = atWriteFrame(0x00800000, QByteArray(16, char(0xff)));
    // The row was never written, so it reads as 0xff throughout. Leftover stream bytes count
    // toward the 24 asked for, so this first call can return before the reply is complete.
    QByteArray reply = exchange(port, atReadRequest(0x00800000), 24);
    // Sends nothing and only gathers more bytes until the whole reply stands at the end, giving up
    // after ten rounds.
    for (int i = 0; i < 10 && !reply.endsWith(row); ++i)
        reply += exchange(port, QByteArray(), 1);
    QVERIFY(reply.endsWith(row));
    // The first pause lets late bytes arrive and be discarded; during the second, ten times the
    // stream's interval, nothing more may come.
    QTest::qWait(50);
    port.readAll();
    QTest::qWait(50);
    QCOMPARE(port.readAll(), QByteArray());
}

void TestTransferRadiosim::simulatorProgramLoadsAndDumps()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString loadPath = dir.filePath(QStringLiteral("load.txt"));
    const QString dumpPath = dir.filePath(QStringLiteral("dump.txt"));
    QFile loadFile(loadPath);
    QVERIFY(loadFile.open(QIODevice::WriteOnly));
    // Written with CRLF and with the higher row first, so the dump also shows that the program
    // sorts the rows and writes plain line feeds.
    loadFile.write("00800010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                   "00000000: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00\r\n");
    loadFile.close();

    QProcess simulator;
    simulator.start(QStringLiteral(VELMORA_RADIO_SIM),
                    {QStringLiteral("--load"), loadPath, QStringLiteral("--dump"), dumpPath});
    QVERIFY2(simulator.waitForStarted(10000), qPrintable(simulator.errorString()));
    // The program prints the path of its port as the first line of its output; until that line is
    // there, there is nothing to connect to.
    QTRY_VERIFY_WITH_TIMEOUT(simulator.canReadLine(), 10000);
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    QVERIFY(path.startsWith(u"/dev/"));

    {
        // The port lives in its own block so that it is closed before the dump is examined.
        QSerialPort port;
        OPEN_PORT(port, path);
        QCOMPARE(exchange(port, "PROGRAM", 3), QByteArray("QX\x06"));
        // The loaded row reads back.
        const QByteArray loaded = exchange(port, atReadRequest(0x00800010), 24);
        QCOMPARE(loaded.mid(6, 16), QByteArray::fromHex("000102030405060708090A0B0C0D0E0F"));
        QCOMPARE(exchange(port, atWriteFrame(0x00800000, "Velmora radiosim"), 1), QByteArray(1, 0x06));
        // The acknowledged write alone must not produce a dump.
        QVERIFY(!QFile::exists(dumpPath));
        port.write("END");
        // Pushes the end command out of the port's buffer; the block closes the port right after,
        // and unsent bytes would be lost.
        QVERIFY(port.waitForBytesWritten(5000));
    }

    const QByteArray expected = "00000000: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00\n"
                                "00800000: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D\n"
                                "00800010: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n";
    // The end command dumps the memory; the file is whole once it is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dumpPath), 10000);
    QFile dump(dumpPath);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QCOMPARE(dump.readAll(), expected);
    // Closed so that the same object can open the second dump further down.
    dump.close();

    // Stopping it dumps again.
    QVERIFY(QFile::remove(dumpPath));
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(10000));
    // terminate() sends SIGTERM. A normal exit shows that the program handled the signal and left
    // by itself; an unhandled one would be reported as a crash.
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QCOMPARE(dump.readAll(), expected);
    QCOMPARE(simulator.readAllStandardError(), QByteArray());
}

// Covers the way from the command line options to the faults, judged by the dump because all three
// writes are answered alike.
void TestTransferRadiosim::simulatorProgramPlaysWriteFaults()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dumpPath = dir.filePath(QStringLiteral("dump.txt"));
    QProcess simulator;
    simulator.start(QStringLiteral(VELMORA_RADIO_SIM),
                    {QStringLiteral("--corrupt-write"), QStringLiteral("1"), QStringLiteral("--drop-write"),
                     QStringLiteral("2"), QStringLiteral("--dump"), dumpPath});
    QVERIFY2(simulator.waitForStarted(10000), qPrintable(simulator.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(simulator.canReadLine(), 10000);
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    {
        QSerialPort port;
        OPEN_PORT(port, path);
        QCOMPARE(exchange(port, "PROGRAM", 3), QByteArray("QX\x06"));
        // All three are acknowledged; the first is kept with byte 8 inverted, the second not at all.
        for (quint32 row = 0; row < 3; ++row)
            QCOMPARE(exchange(port, atWriteFrame(0x00800000 + row * 16, "Velmora radiosim"), 1),
                     QByteArray(1, 0x06));
        port.write("END");
        // The end command triggers the dump, so it has to leave before the port is closed.
        QVERIFY(port.waitForBytesWritten(5000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dumpPath), 10000);
    QFile dump(dumpPath);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    // Byte 8 is the r of radiosim, and 0x72 inverted is 0x8D. Row 00800010 is missing altogether,
    // because a dropped write does not mark its row as written.
    QCOMPARE(dump.readAll(), QByteArray("00800000: 56 65 6C 6D 6F 72 61 20 8D 61 64 69 6F 73 69 6D\n"
                                        "00800020: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D\n"));
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(10000));
}

void TestTransferRadiosim::simulatorProgramDumpsOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestTransferRadiosim::simulatorProgramDumpsOnSignal()
{
    QFETCH(int, signalNumber);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dumpPath = dir.filePath(QStringLiteral("dump.txt"));
    QProcess simulator;
    simulator.start(QStringLiteral(VELMORA_RADIO_SIM),
                    {QStringLiteral("--rt4d"), QStringLiteral("--dump"), dumpPath});
    QVERIFY2(simulator.waitForStarted(10000), qPrintable(simulator.errorString()));
    // Waits for the port line so that the signal does not reach a program that is still starting.
    QTRY_VERIFY_WITH_TIMEOUT(simulator.canReadLine(), 10000);

    // Nothing was written: the dump is empty, but it is there.
    QVERIFY(::kill(pid_t(simulator.processId()), signalNumber) == 0);
    // kill() only sends the signal; the dump may be read once the process has ended.
    QVERIFY(simulator.waitForFinished(10000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
    QFile dump(dumpPath);
    // Opening is the check that the file exists; the comparison below would not tell an empty dump
    // from a missing one.
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QCOMPARE(dump.readAll(), QByteArray());
}

void TestTransferRadiosim::simulatorProgramRefusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // One entry that is not a number spoils the whole list, even though the 2 is fine.
    QTest::newRow("checksum frames not numbers")
        << QStringList{u"--bad-checksum"_qs, u"2,x"_qs} << u"--bad-checksum takes numbers"_qs;
    // This option takes a single number, so a list that would suit the others is refused.
    QTest::newRow("two numbers for one")
        << QStringList{u"--refuse-writes-from"_qs, u"2,3"_qs} << u"--refuse-writes-from takes a number"_qs;
    QTest::newRow("corrupted writes not numbers")
        << QStringList{u"--corrupt-write"_qs, u"3,x"_qs} << u"--corrupt-write takes numbers"_qs;
    // Here the options are well formed and the file is what fails; the message starts with the
    // path, as in imageFiles.
    QTest::newRow("image missing") << QStringList{u"--load"_qs, u"/nonexistent/velmora-image.txt"_qs}
                                   << u"/nonexistent/velmora-image.txt: "_qs;
}

void TestTransferRadiosim::simulatorProgramRefusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QProcess simulator;
    simulator.start(QStringLiteral(VELMORA_RADIO_SIM), arguments);
    // The program has to end by itself; had it accepted the options it would keep serving its port
    // and this wait would time out.
    QVERIFY(simulator.waitForFinished(10000));
    QCOMPARE(simulator.exitCode(), 1);
    QCOMPARE(simulator.readAllStandardOutput(), QByteArray()); // no port offered
    const QString error = QString::fromLocal8Bit(simulator.readAllStandardError());
    // Searches for the message anywhere in the output, so other text may surround it.
    QVERIFY2(error.contains(message), qPrintable(error));
}

// Runs on a QCoreApplication, which gives the serial port and the child processes their event loop
// without needing a display. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTransferRadiosim)
#include "tst_transfer_radiosim.moc"
