// Frames, checksum, packed IDs and the walk over the contact memory of AT-compatible radios.
#include "core/transfer/AtCompatibleFrames.h"

#include <QtTest>

class TestAtCompatibleFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesAndChecksum();
    void rowsToRead_data();
    void rowsToRead();
    void rowAddress_data();
    void rowAddress();
    void packedId_data();
    void packedId();
};

void TestAtCompatibleFrames::framesAndChecksum()
{
    // The preliminary read every write starts with.
    QCOMPARE(AtCompatibleFrames::readRequest(0x02fa0020), QByteArray::fromHex("5202fa002010"));

    // 02 + FA + 00 + 20 + 10 + 16 x 01 = 0x13C: the frame carries 3C.
    const QByteArray frame = AtCompatibleFrames::writeFrame(0x02fa0020, QByteArray(16, 0x01));
    QCOMPARE(frame, QByteArray::fromHex("5702fa002010" + QByteArray("01").repeated(16) + "3c06"));
    QVERIFY(AtCompatibleFrames::checksumMatches(frame));
    QCOMPARE(AtCompatibleFrames::replyData(frame), QByteArray(16, 0x01));

    // Byte 0 and the bytes after the checksum take no part in it.
    QByteArray otherEnds = frame;
    otherEnds[0] = 'X';
    otherEnds[23] = 0x15;
    QVERIFY(AtCompatibleFrames::checksumMatches(otherEnds));

    QByteArray damaged = frame;
    damaged[10] = 0x02;
    QVERIFY(!AtCompatibleFrames::checksumMatches(damaged));
    QVERIFY(!AtCompatibleFrames::checksumMatches(frame.left(22)));

    // A short row is filled with zero bytes, a long one cut to 16.
    QCOMPARE(AtCompatibleFrames::writeFrame(0, "abc").mid(6, 16), QByteArray("abc") + QByteArray(13, '\0'));
    QCOMPARE(AtCompatibleFrames::writeFrame(0, QByteArray(20, 'z')).size(),
             AtCompatibleFrames::writeFrameSize);
}

void TestAtCompatibleFrames::rowsToRead_data()
{
    QTest::addColumn<quint32>("blockSize");
    QTest::addColumn<quint32>("blockStep");
    QTest::addColumn<quint32>("endOffset"); // from the data address 0x02680000
    QTest::addColumn<int>("rows");          // -1: refused
    QTest::addColumn<int>("runLength");     // the data bytes before the end address

    QTest::newRow("nothing stored") << 4u << 0x100u << 0u << 0 << 0;
    QTest::newRow("part of a row") << 4u << 0x100u << 1u << 1 << 1;
    QTest::newRow("one row and a byte") << 4u << 0x100u << 17u << 2 << 17;
    QTest::newRow("end of the first block is its last row") << 4u << 0x100u << 64u << 4 << 64;
    QTest::newRow("one byte into the second block") << 4u << 0x100u << 0x101u << 5 << 65;
    QTest::newRow("third block, second row") << 2u << 0x40u << 0x80u + 20u << 6 << 84;
    QTest::newRow("blocks without a gap") << 4u << 0x40u << 0x50u << 5 << 80;
    QTest::newRow("end in the gap after a block") << 1u << 0x40u << 0x20u << 1 << 16;
    QTest::newRow("block size 0") << 0u << 0x100u << 64u << -1 << -1;
    QTest::newRow("block step 0") << 4u << 0u << 0x200u << -1 << -1;
    // Profiles from a broken Config.xml: a walk of a hundred million blocks is counted at once, a block that
    // spans the address space does not wrap to an empty one, a step that leaves it is refused.
    QTest::newRow("one-row blocks to a far end") << 1u << 0x10u << 0x70000000u << 0x07000000 << 0x70000000;
    QTest::newRow("block beyond the address space") << 0x10000000u << 0x100u << 0x200u << 32 << 512;
    QTest::newRow("step beyond the address space") << 1u << 0x80000000u << 0xf0000000u << -1 << -1;
}

void TestAtCompatibleFrames::rowsToRead()
{
    QFETCH(quint32, blockSize);
    QFETCH(quint32, blockStep);
    QFETCH(quint32, endOffset);
    QFETCH(int, rows);
    QFETCH(int, runLength);

    const quint32 data = 0x02680000;
    const std::optional<quint32> counted =
        AtCompatibleFrames::rowsToRead(data, blockSize, blockStep, data + endOffset);
    QCOMPARE(counted ? int(*counted) : -1, rows);
    const std::optional<quint32> run =
        AtCompatibleFrames::runLength(data, blockSize, blockStep, data + endOffset);
    QCOMPARE(run ? int(*run) : -1, runLength);
}

void TestAtCompatibleFrames::rowAddress_data()
{
    QTest::addColumn<quint32>("row");
    QTest::addColumn<quint32>("offset");

    // Blocks of four rows, 0x100 apart.
    QTest::newRow("first row") << 0u << 0u;
    QTest::newRow("last row of the first block") << 3u << 48u;
    QTest::newRow("first row of the second block") << 4u << 0x100u;
    QTest::newRow("second row of the third block") << 9u << 0x210u;
}

void TestAtCompatibleFrames::rowAddress()
{
    QFETCH(quint32, row);
    QFETCH(quint32, offset);
    QCOMPARE(AtCompatibleFrames::rowAddress(0x02680000, 4, 0x100, row), 0x02680000 + offset);
}

void TestAtCompatibleFrames::packedId_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("id"); // -1: not an ID

    QTest::newRow("short ID") << QByteArray::fromHex("00000091") << qint64(91);
    QTest::newRow("seven digits") << QByteArray::fromHex("02301234") << qint64(2301234);
    QTest::newRow("largest") << QByteArray::fromHex("99999999") << qint64(99999999);
    QTest::newRow("zero") << QByteArray::fromHex("00000000") << qint64(0);
    QTest::newRow("hexadecimal digit high") << QByteArray::fromHex("0a000000") << qint64(-1);
    QTest::newRow("hexadecimal digit low") << QByteArray::fromHex("0000009f") << qint64(-1);
    QTest::newRow("three bytes") << QByteArray::fromHex("000091") << qint64(-1);
}

void TestAtCompatibleFrames::packedId()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, id);

    const std::optional<quint32> decoded = AtCompatibleFrames::decodePackedId(bytes);
    QCOMPARE(decoded ? qint64(*decoded) : -1, id);
    if (id >= 0)
        QCOMPARE(AtCompatibleFrames::encodePackedId(quint32(id)), std::optional<QByteArray>(bytes));
    QVERIFY(!AtCompatibleFrames::encodePackedId(100000000)); // nine digits do not fit
}

QTEST_GUILESS_MAIN(TestAtCompatibleFrames)
#include "tst_atcompatibleframes.moc"
