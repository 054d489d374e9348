// The memory images of the radio transfers, built and read without a radio: the AT-compatible record data,
// ID index and count row, the RT-4D contact text, and their printout.
#include "TestContacts.h"
#include "core/config/SelectedProfile.h"
#include "core/csv/OutputTransform.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleIdentity.h"
#include "core/transfer/AtCompatibleRecordDecoder.h"
#include "core/transfer/AtCompatibleWriteImage.h"
#include "core/transfer/MemoryImage.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/Rt4dContactText.h"

#include <QtTest>

namespace {

using TestContacts::contact;

void fill(ContactTable &table, const QList<Contact> &contacts)
{
    table.open();
    for (const Contact &c : contacts)
        QVERIFY(table.appendRecord(c));
}

// Small banks with gaps between them, so every walk crosses block boundaries.
AtCompatibleWriteImage::Layout smallLayout()
{
    AtCompatibleWriteImage::Layout layout;
    layout.indexAddress = 0x8000;
    layout.indexBlockRows = 2;
    layout.countRowAddress = 0x9000;
    layout.dataAddress = 0x1000;
    layout.dataBlockRows = 2;
    layout.blockStep = 0x100;
    return layout;
}

const OutputTransform plain(true, false, 16);

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestTransferImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atRecordLayout();
    void atTextTransforms_data();
    void atTextTransforms();
    void atIndexAndFill_data();
    void atIndexAndFill();
    void atEndAddress_data();
    void atEndAddress();
    void atMemoryImageWalksBlocks();
    void atDecodeRoundTrip();
    void atDecodeCases_data();
    void atDecodeCases();
    void identity_data();
    void identity();
    void rt4dStoredForm_data();
    void rt4dStoredForm();
    void rt4dLines();
    void rt4dReadCases_data();
    void rt4dReadCases();
    void writeImageChecks();
    void listChecksBeforeAWrite_data();
    void listChecksBeforeAWrite();
    void imageText();
};

void TestTransferImages::atRecordLayout()
{
    QByteArray data;
    AtCompatibleWriteImage::appendRecord(data, contact(91, 1, 0, u"Jan"_qs, u"Novák"_qs, u"Brno"_qs), plain);
    // Call type, ID 91 in packed decimal, call alert, then six texts each closed by 00.
    QCOMPARE(data, hex("01 00000091 00") + QByteArray("Jan Nov\xc3\xa1k\0Brno\0\0\0\0\0", 20));

    // No second name: no blank after the first.
    data.clear();
    AtCompatibleWriteImage::appendRecord(data, contact(2301234, 1, 0, u"Eva"_qs), plain);
    QCOMPARE(data, hex("01 02301234 00") + QByteArray("Eva\0\0\0\0\0\0", 9));
}

void TestTransferImages::atTextTransforms_data()
{
    QTest::addColumn<bool>("keepDiacritics");
    QTest::addColumn<QByteArray>("expected");
    // With the limit at 16: name, state, country and remarks keep 16 characters, the city 15, the call sign 8
    // whatever the limit. The limit counts characters, so kept diacritics take more bytes.
    const auto texts = [](const QList<QByteArray> &parts) {
        QByteArray joined;
        for (const QByteArray &part : parts)
            joined += part + '\0';
        return joined;
    };
    QTest::newRow("transliterated") << false
                                    << texts({"Zdenek Cerveny K", "Ceske Budejovic", "OK1ABCDE",
                                              "Jihocesky kraj V", "Ceska republika", "0123456789abcdef"});
    QTest::newRow("diacritics kept") << true
                                     << texts({u"Zdeněk Červený K"_qs.toUtf8(),
                                               u"České Budějovic"_qs.toUtf8(), "OK1ABCDE",
                                               u"Jihočeský kraj V"_qs.toUtf8(),
                                               u"Česká republika"_qs.toUtf8(), "0123456789abcdef"});
}

void TestTransferImages::atTextTransforms()
{
    QFETCH(bool, keepDiacritics);
    QFETCH(QByteArray, expected);
    Contact c = contact(1, 1, 0, u"Zdeněk"_qs, u"Červený Kříž"_qs, u"České Budějovice"_qs);
    c.callSign = u"OK1ABCDEFG"_qs;
    c.state = u"Jihočeský kraj Vysočina"_qs;
    c.country = u"Česká republika"_qs;
    c.remarks = u"0123456789abcdefghij"_qs;
    QByteArray data;
    AtCompatibleWriteImage::appendRecord(data, c, OutputTransform(keepDiacritics, true, 16));
    QCOMPARE(data.mid(6), expected);
}

void TestTransferImages::atIndexAndFill_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("indexRows");
    QTest::addColumn<int>("lastIndexFill");
    // An odd count leaves the last 8 bytes of the index's last row as FF; an even one needs no fill.
    QTest::newRow("one") << 1 << 1 << 8;
    QTest::newRow("two") << 2 << 1 << 0;
    QTest::newRow("three") << 3 << 2 << 8;
}

void TestTransferImages::atIndexAndFill()
{
    QFETCH(int, records);
    QFETCH(int, indexRows);
    QFETCH(int, lastIndexFill);
    ContactTable table;
    QList<Contact> contacts;
    for (int i = 0; i < records; ++i)
        contacts << contact(91 + i * 1000, 1, 0, u"A"_qs);
    fill(table, contacts);
    const AtCompatibleWriteImage image = AtCompatibleWriteImage::build(table, plain, smallLayout());
    QCOMPARE(image.recordCount(), quint32(records));
    // ID 91 in packed decimal is 0x91, doubled 0x122; the first record sits at offset 0.
    QCOMPARE(image.index().left(8), hex("22010000 00000000"));
    // Each record here is 6 + "A\0" + five empty texts = 13 bytes; 1091 is 0x1091 packed, 0x2122 doubled.
    if (records > 1)
        QCOMPARE(image.index().mid(8, 8), hex("22210000 0d000000"));

    const MemoryImage memory = image.memoryImage();
    QCOMPARE(memory.areas().size(), 3);
    const MemoryImage::Area &index = memory.areas()[0];
    QCOMPARE(index.pieceCount(), indexRows);
    QCOMPARE(index.bytes.right(lastIndexFill), QByteArray(lastIndexFill, char(0xff)));
    if (lastIndexFill == 0)
        QVERIFY(index.bytes.right(1) != QByteArray(1, char(0xff)));

    const MemoryImage::Area &countRow = memory.areas()[1];
    QCOMPARE(countRow.start, 0x9000u);
    QCOMPARE(countRow.pieceCount(), 1);
    QCOMPARE(countRow.bytes.left(4), QByteArray(1, char(records)) + QByteArray(3, '\0'));
    QCOMPARE(countRow.bytes.right(8), QByteArray(8, '\0'));

    // The data is filled with 00 to whole rows, then three more empty rows.
    const MemoryImage::Area &data = memory.areas()[2];
    const qsizetype dataLength = 13 * records;
    QCOMPARE(data.bytes.size(), (dataLength + 15) / 16 * 16 + 48);
    QCOMPARE(data.bytes.mid(dataLength), QByteArray(data.bytes.size() - dataLength, '\0'));
}

void TestTransferImages::atEndAddress_data()
{
    QTest::addColumn<quint32>("dataLength");
    QTest::addColumn<quint32>("endAddress");
    // Blocks of 32 bytes from 0x1000, 0x100 apart.
    QTest::newRow("inside the first block") << 13u << 0x100du;
    QTest::newRow("exactly the first block") << 32u << 0x1020u;
    QTest::newRow("one byte into the second") << 33u << 0x1101u;
    QTest::newRow("exactly two blocks") << 64u << 0x1120u;
    QTest::newRow("nothing") << 0u << 0x1000u;
}

void TestTransferImages::atEndAddress()
{
    QFETCH(quint32, dataLength);
    QFETCH(quint32, endAddress);
    QCOMPARE(AtCompatibleWriteImage::endAddress(smallLayout(), dataLength), endAddress);
}

void TestTransferImages::atMemoryImageWalksBlocks()
{
    ContactTable table;
    fill(table, {contact(1, 1, 0, u"A"_qs), contact(2, 1, 0, u"B"_qs), contact(3, 1, 0, u"C"_qs)});
    const MemoryImage memory = AtCompatibleWriteImage::build(table, plain, smallLayout()).memoryImage();
    const MemoryImage::Area &data = memory.areas()[2];
    // 39 bytes of records: three rows, then three empty ones, two rows to a block.
    QCOMPARE(data.pieceCount(), 6);
    const QList<quint32> expected{0x1000, 0x1010, 0x1100, 0x1110, 0x1200, 0x1210};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(data.pieceAddress(i), expected[i]);
    // The count row's end address follows the same walk: 39 bytes end 7 bytes into the second block.
    QCOMPARE(memory.areas()[1].bytes.mid(4, 4), hex("07110000"));
}

void TestTransferImages::atDecodeRoundTrip()
{
    ContactTable written;
    Contact full = contact(2301234, 1, 0, u"Jan"_qs, u"Novák"_qs, u"Brno"_qs);
    full.callSign = u"OK2ABC"_qs;
    full.state = u"Morava"_qs;
    full.country = u"Czech Republic"_qs;
    full.remarks = u"test"_qs;
    full.callAlert = 2;
    fill(written, {contact(91, 1, 0, u"Eva"_qs), full});
    const AtCompatibleWriteImage image = AtCompatibleWriteImage::build(written, plain, smallLayout());
    // What the radio gives back is the data area with its fill.
    const QByteArray readBack = image.memoryImage().areas()[2].bytes;

    ContactTable read;
    read.open();
    const AtCompatibleRecordDecoder::Result result =
        AtCompatibleRecordDecoder::appendContacts(readBack, image.recordCount(), read);
    QVERIFY(result.ok);
    QCOMPARE(result.decoded, 2);
    QCOMPARE(read.count(), 2);
    Contact expected = full;
    expected.firstName = u"Jan Novák"_qs; // the radio's one name field
    expected.lastName.clear();
    expected.group = 230;
    QCOMPARE(read.record(1), expected);
    QCOMPARE(read.record(0).group, 91);
}

void TestTransferImages::atDecodeCases_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("lastCity"); // the city of the last record read
    QTest::addColumn<int>("beyondCount");
    QTest::addColumn<int>("invalidTexts");
    const QByteArray first = hex("01 00000091 00") + QByteArray("One\0\0\0\0\0\0", 9);
    // A short last record that ends in the last row of the data is read all the same.
    const QByteArray shortLast = hex("00 00000092 01") + QByteArray("Two\0\0\0\0\0\0", 9);
    const QByteArray badId = hex("01 0000009A 00") + QByteArray("X\0\0\0\0\0\0", 7);
    QTest::newRow("last record in the last row")
        << first + shortLast << 2u << true << QStringList{"One", "Two"} << QString() << 0 << 0;
    QTest::newRow("count stops before the fill")
        << first + QByteArray(48, '\0') << 1u << true << QStringList{"One"} << QString() << 0 << 0;
    QTest::newRow("data ends before the count")
        << first << 3u << true << QStringList{"One"} << QString() << 0 << 0;
    QTest::newRow("ID not packed decimal")
        << first + badId << 2u << false << QStringList{"One"} << QString() << 0 << 0;
    // A text of 40 bytes and its 00 is read whole.
    const QByteArray forty(40, 'x');
    QTest::newRow("forty bytes") << hex("01 00000007 00") + forty + QByteArray("\0City\0\0\0\0\0", 10) << 1u
                                 << true << QStringList{QString::fromLatin1(forty)} << "City" << 0 << 0;
    // Forty emoji of four bytes fill the room of a name; its 00 follows, and the city after it.
    const QString emoji = QString(u"\U0001F600"_qs).repeated(40);
    QTest::newRow("name filling its room")
        << hex("01 00000007 00") + emoji.toUtf8() + QByteArray("\0Brno\0\0\0\0\0", 10) << 1u << true
        << QStringList{emoji} << "Brno" << 0 << 0;
    // Without its 00 a text ends with its room: 160 bytes, the byte where the 00 belongs passed over (the
    // table keeps 40 characters of it).
    QTest::newRow("name without its 00")
        << hex("01 00000007 00") + QByteArray(161, 'x') + QByteArray("Brno\0\0\0\0\0", 9) << 1u << true
        << QStringList{QString(40, u'x')} << "Brno" << 0 << 0;
    // Records after the reported count are read and counted; the fill or a bad ID after them ends them.
    QTest::newRow("record beyond the count") << first + shortLast + QByteArray(16, '\0') << 1u << true
                                             << QStringList{"One", "Two"} << QString() << 1 << 0;
    QTest::newRow("bad ID beyond the count ends the records")
        << first + badId << 1u << true << QStringList{"One"} << QString() << 0 << 0;
    // Bytes that are not UTF-8 read as U+FFFD and are counted per text.
    QTest::newRow("texts not UTF-8") << hex("01 00000007 00") + QByteArray("\xff\xfe"
                                                                           "AB\0Pr\xc3ha\0\0\0\0\0",
                                                                           16)
                                     << 1u << true
                                     << QStringList{QString::fromUtf8("\xff\xfe"
                                                                      "AB")}
                                     << QString::fromUtf8("Pr\xc3ha") << 0 << 2;
}

void TestTransferImages::atDecodeCases()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, count);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QString, lastCity);
    QFETCH(int, beyondCount);
    QFETCH(int, invalidTexts);
    ContactTable table;
    table.open();
    const AtCompatibleRecordDecoder::Result result =
        AtCompatibleRecordDecoder::appendContacts(data, count, table);
    QCOMPARE(result.ok, ok);
    QStringList read;
    for (int row = 0; row < table.count(); ++row)
        read << table.record(row).firstName;
    QCOMPARE(read, names);
    QCOMPARE(result.decoded, names.size());
    QCOMPARE(table.record(table.count() - 1).city, lastCity);
    QCOMPARE(result.beyondCount, beyondCount);
    QCOMPARE(result.invalidTexts, invalidTexts);
}

void TestTransferImages::identity_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("matchesD878UV");
    QTest::newRow("usual") << QByteArrayLiteral("ID878UV\0V100\0\0\x06") << u"ID878UV V100"_qs << true;
    QTest::newRow("letter case counts")
        << QByteArrayLiteral("Id878UV\0V100\0\0\x06") << u"Id878UV V100"_qs << false;
    QTest::newRow("other radio") << QByteArrayLiteral("ID868UV\0V2\0\0\x06") << u"ID868UV V2"_qs << false;
    QTest::newRow("one word shown as it is")
        << QByteArrayLiteral("ID878UV\0\0\x06") << u"ID878UV "_qs << true;
    QTest::newRow("unprintable bytes dropped")
        << QByteArrayLiteral("ID878\x01UV\0\0V1\0\0\x06") << u"ID878UV V1"_qs << true;
    QTest::newRow("nothing") << QByteArrayLiteral("\x06") << QString() << false;
    // A reply cut short by its bounds has no closing bytes to drop; what is shown stops at 32 characters.
    QTest::newRow("cut short") << QByteArrayLiteral("ID878UV\0V1") << u"ID878UV V1"_qs << true;
    QTest::newRow("long word shown in part")
        << QByteArray(256, 'I') << QString(31, u'I') + u'\u2026' << false;
}

void TestTransferImages::identity()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QFETCH(bool, matchesD878UV);
    const AtCompatibleIdentity identity = AtCompatibleIdentity::fromReply(reply);
    QCOMPARE(identity.shown(), shown);
    QCOMPARE(identity.matches(u"D878UV"_qs), matchesD878UV);
}

void TestTransferImages::rt4dStoredForm_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QByteArray>("lengthField");
    QTest::newRow("100 bytes") << 100 << 1 << hex("00000068");
    QTest::newRow("exactly one block") << 1020 << 1 << hex("00000400");
    QTest::newRow("one byte more") << 1021 << 2 << hex("00000401");
}

void TestTransferImages::rt4dStoredForm()
{
    QFETCH(int, textLength);
    QFETCH(int, blocks);
    QFETCH(QByteArray, lengthField);
    const QByteArray text(textLength, 'a');
    const MemoryImage image = Rt4dContactText::memoryImage(text);
    QCOMPARE(image.areas().size(), 1);
    const MemoryImage::Area &area = image.areas()[0];
    QCOMPARE(area.pieceCount(), blocks);
    QCOMPARE(area.pieceAddress(blocks - 1), quint32(blocks - 1) * 1024);
    QCOMPARE(area.bytes.left(4), lengthField);
    QCOMPARE(area.bytes.mid(4, textLength), text);
    const qsizetype fill = blocks * 1024 - 4 - textLength;
    QCOMPARE(area.bytes.right(fill), QByteArray(fill, char(0xff)));
    QCOMPARE(Rt4dContactText::storedLength(area.bytes), quint32(textLength + 4));
}

void TestTransferImages::rt4dLines()
{
    ContactTable table;
    Contact both = contact(2301234, 1, 0, u"Jan"_qs, u"Novák"_qs, u"Brno, střed"_qs);
    both.callSign = u"OK2ABC"_qs;
    both.remarks = u"line\nbreak"_qs;
    Contact noLast = contact(91, 1, 0, u"Eva"_qs);
    Contact noId = contact(0, 1, 0, u"Nobody"_qs);
    noId.id.reset();
    fill(table, {noId, noLast, both});
    int leftOut = -1;
    const QByteArray text = Rt4dContactText::build(table, OutputTransform(false, true, 8), &leftOut);
    QCOMPARE(leftOut, 1);
    // No trailing blank after a lone first name; a comma or line break in a text would split the line and
    // goes out as a blank; texts are transliterated and cut, the call sign included.
    QCOMPARE(text, QByteArray("91,,Eva,,,,\n2301234,OK2ABC,Jan Nova,Brno  st,,,linebrea\n"));
    // Kept as they are, a line break would end the line early.
    QByteArray kept;
    Rt4dContactText::appendLine(kept, both, OutputTransform(true, false, 16));
    QCOMPARE(kept, u"2301234,OK2ABC,Jan Novák,Brno  střed,,,line break\n"_qs.toUtf8());

    ContactTable read;
    read.open();
    QVERIFY(Rt4dContactText::appendContacts(text, read).ok);
    QCOMPARE(read.count(), 2);
    QCOMPARE(read.record(0).firstName, u"Eva"_qs);
    QCOMPARE(read.record(1).group, 230);
    QCOMPARE(read.record(1).city, u"Brno  st"_qs);
    QVERIFY(!read.record(1).callType); // the text has no call type
}

void TestTransferImages::rt4dReadCases_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::newRow("no line feed") << QByteArray("91,A,B,C,D,E,F") << true << QList<qint32>{};
    QTest::newRow("fill after the last line")
        << QByteArray("91,A,B,C,D,E,F\n") + QByteArray(20, char(0xff)) << true << QList<qint32>{91};
    QTest::newRow("lines after the stored length count too")
        << QByteArray("91,A,B,C,D,E,F\n92,,,,,,\n") << true << QList<qint32>{91, 92};
    QTest::newRow("fewer fields") << QByteArray("93,CALL\n") << true << QList<qint32>{93};
    QTest::newRow("empty line stops") << QByteArray("91,,,,,,\n\n92,,,,,,\n") << false << QList<qint32>{91};
    QTest::newRow("ID not a number stops")
        << QByteArray("91,,,,,,\nx9,,,,,,\n") << false << QList<qint32>{91};
    QTest::newRow("duplicate ID stops") << QByteArray("91,,,,,,\n91,,,,,,\n") << false << QList<qint32>{91};
}

void TestTransferImages::rt4dReadCases()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QList<qint32>, ids);
    ContactTable table;
    table.open();
    QCOMPARE(Rt4dContactText::appendContacts(text, table).ok, ok);
    QList<qint32> read;
    for (int row = 0; row < table.count(); ++row)
        read << *table.idAt(row);
    QCOMPARE(read, ids);
}

void TestTransferImages::writeImageChecks()
{
    SelectedProfile at;
    at.tag = 10;
    at.dataAddress = 0x1000;
    at.blockSize = 2;
    at.blockStep = 0x100;
    at.block0400Size = 2;

    ContactTable table;
    fill(table, {contact(-5, 1, 0, u"A"_qs), contact(91, 1, 0, u"B"_qs), contact(100000000, 1, 0, u"C"_qs)});
    RadioWriteImage image = RadioWriteImage::build(table, at, plain);
    QCOMPARE(image.problem(), RadioWriteImage::Problem::IdOutOfRange);
    QVERIFY(image.image().isEmpty());

    ContactTable fine;
    fill(fine, {contact(91, 1, 0, u"B"_qs)});
    at.blockStep = 0;
    QCOMPARE(RadioWriteImage::build(fine, at, plain).problem(), RadioWriteImage::Problem::UnusableProfile);
    at.blockStep = 0x100;
    QVERIFY(RadioWriteImage::build(fine, at, plain).isValid());

    SelectedProfile bluedv;
    bluedv.tag = 30;
    QCOMPARE(RadioWriteImage::build(fine, bluedv, plain).problem(), RadioWriteImage::Problem::NoTransfer);

    // The RT-4D takes 12,579,840 bytes of text at most.
    SelectedProfile rt4d;
    rt4d.tag = 60;
    ContactTable large;
    large.open();
    large.suspendListeners();
    Contact big = contact(0, 1, 0, QString(40, u'x'));
    big.city = big.state = big.country = big.remarks = big.callSign = QString(40, u'y');
    for (qint32 id = 1; id <= 60000; ++id) {
        big.id = id;
        QVERIFY(large.appendRecord(big));
    }
    large.resumeListeners();
    QCOMPARE(RadioWriteImage::build(large, rt4d, plain).problem(), RadioWriteImage::Problem::TooLarge);
    QCOMPARE(RadioWriteImage::build(large, rt4d, OutputTransform(true, true, 16)).problem(),
             RadioWriteImage::Problem::None);
}

void TestTransferImages::listChecksBeforeAWrite_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << 0 << "The database is empty.";
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("at the limit") << 500 << QString();
    QTest::newRow("one too many")
        << 501
        << "The number of entries in the database is greater than the limit of 500 for device: D878UV. You "
           "must delete 1 entries. Use Fit to Radio to choose which contacts to keep.";
    // The excess of a list near the largest count is not cut short.
    QTest::newRow("largest count")
        << std::numeric_limits<int>::max()
        << "The number of entries in the database is greater than the limit of 500 for device: D878UV. You "
           "must delete 2147483147 entries. Use Fit to Radio to choose which contacts to keep.";
}

void TestTransferImages::listChecksBeforeAWrite()
{
    QFETCH(int, count);
    QFETCH(QString, message);
    const InterfaceTexts texts(QStringLiteral("no-such-Languages.xml"));
    SelectedProfile profile;
    profile.tag = 10;
    profile.name = QStringLiteral("D878UV");
    profile.maxRecords = 500;
    QCOMPARE(RadioWriteImage::listProblemText(count, texts, profile), message);
}

void TestTransferImages::imageText()
{
    MemoryImage image;
    MemoryImage::Area rows;
    rows.start = 0x04000000;
    rows.piecesPerBlock = 1;
    rows.blockStep = 0x40000;
    rows.bytes = hex("000102030405060708090A0B0C0D0E0F") + QByteArray(16, char(0xff));
    image.addArea(rows);
    QCOMPARE(image.toText(), QByteArray("04000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                                        "04040000: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\n"));

    // An RT-4D block prints as 64 rows, addressed block × 1024 + offset.
    const QByteArray text = Rt4dContactText::memoryImage(QByteArray(1500, 'a')).toText();
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 128 + 1);
    QCOMPARE(lines[0], QByteArray("00000000: 00 00 05 E0 61 61 61 61 61 61 61 61 61 61 61 61"));
    QCOMPARE(lines[64].left(10), QByteArray("00000400: "));
    QCOMPARE(lines[127], QByteArray("000007F0: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
}

QTEST_GUILESS_MAIN(TestTransferImages)
#include "tst_transferimages.moc"
