/*
 * Tests how radio profiles get from the Device element of a Config.xml into the profile the
 * program works with. AppConfig or a bare XML fragment yields a RadioProfileNode whose fields may
 * be absent, SelectedProfile::load turns that node into plain values with fallbacks, and
 * ProfileSelection decides which profiles are offered, marked and loaded. Several tests load two
 * profiles into the same SelectedProfile, because what is left from the earlier one is part of the
 * expected result. The selection tests write their own small config into a temporary folder and
 * read the outcome from the offer, the selected profile and the messages caught by
 * ScriptedInteraction.
 */
#include "ScriptedInteraction.h"
#include "core/config/AppConfig.h"
#include "core/config/ProfileSelection.h"
#include "core/config/RadioProfileNode.h"
#include "core/config/SelectedProfile.h"
#include "core/lang/InterfaceTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

// Lets QtTest carry an optional address as a data column. The macro has to stand outside any
// namespace and before the type is first used with addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<quint32>)

namespace {

const QString fixturePath = QStringLiteral(VELMORA_TEST_FIXTURES "/config/Config.xml");

// One profile element, read as the program reads the children of Device.
RadioProfileNode readProfile(const QByteArray &xml)
{
    // The document ends with this function, so the returned node has to hold its own values and
    // not refer back into the XML.
    pugi::xml_document document;
    // QVERIFY returns without a value and so cannot be used in a function that returns a node;
    // qFatal ends the run instead.
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        qFatal("test profile is not well-formed: %s", xml.constData());
    // The fragment's first node is taken as the profile, whatever the element is called: the tests
    // use A, B, C and P.
    return RadioProfileNode::read(document.first_child());
}

// No value here is zero, and the address fields are numbered 1 to 8. A field that is left over
// from this profile or swapped with another therefore shows up as a recognisable number in the
// tests that load it first.
const QByteArray fullProfileA =
    "<A Tag=\"10\" Name=\"D878UV\">"
    "<Serial BaudRate=\"9600\" DataBits=\"4\" Parity=\"3\" StopBits=\"2\"/>"
    "<Address InfoAddr=\"1\" NumRecAddr=\"2\" OffsetLastRecAddr=\"3\" DataAddr=\"4\" BlockSize=\"5\" "
    "BlockStep=\"6\""
    " Block0400Size=\"7\" Block0400Step=\"8\"/>"
    "<Limitations MaxRec=\"500000\"/>"
    "<CsvHeader Value1=\"No.\" Value2=\"Radio ID\" Value3=\"Callsign\" Value4=\"Name\"/>"
    "</A>";

// A Config.xml in its own folder with the given SelDevice element and profiles.
struct ConfigFile
{
    ConfigFile(const QByteArray &selDevice, const QByteArray &profiles)
    {
        // The local QFile is closed when the constructor ends, which puts the content on disk
        // before a test loads it.
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the test's Config.xml");
        file.write("<Config><Global>" + selDevice + "</Global><Device>" + profiles + "</Device></Config>");
    }
    // The folder is deleted together with this object, so a ConfigFile has to live as long as a
    // test loads, saves or reads back its file.
    QString path() const { return dir.filePath(QStringLiteral("Config.xml")); }
    QTemporaryDir dir;
};

// Expected from offerAtStart when SelDevice is missing, when a profile's tag cannot be read and
// when there are more than ten profiles.
const QString configError =
    QStringLiteral("Incorrect structure of the Config.xml file. Device information cannot be retrieved.");

} // namespace

// The test functions share no members; each builds its own config and profile, so they can run
// singly or in another order. A slot ending in _data fills the rows for the slot of the same name
// without that ending.
class TestProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profilesInDocumentOrder();
    void allProfilesAreReturned();
    void addressFormats_data();
    void addressFormats();
    void csvHeaderLowerCase_data();
    void csvHeaderLowerCase();
    void serialGroupStopsAtFirstGap_data();
    void serialGroupStopsAtFirstGap();
    void otherValuesFallBackOnTheirOwn();
    void profileWithoutName();
    void offerAtStart_data();
    void offerAtStart();
    void selectLoadsAndRemembers();
    void selectReportsAFailedSave();
};

void TestProfiles::profilesInDocumentOrder()
{
    AppConfig config;
    QVERIFY(config.load(fixturePath));
    QVERIFY(config.hasDevice());
    const QList<RadioProfileNode> profiles = config.profiles();
    QCOMPARE(profiles.size(), 3); // the comment between them is no profile

    const RadioProfileNode &at = profiles.at(0);
    QCOMPARE(at.tag, std::optional<qint32>(10));
    QCOMPARE(at.name, std::optional<QString>(QStringLiteral("D878UV")));
    QCOMPARE(at.hint, std::optional<QString>(QStringLiteral("AnyTone & friends")));
    QCOMPARE(at.baudRate, std::optional<qint32>(115200));
    QCOMPARE(at.dataBits, std::optional<qint32>(5));
    QCOMPARE(at.parity, std::optional<qint32>(1));
    QCOMPARE(at.stopBits, std::optional<qint32>(1));
    QCOMPARE(at.infoAddr, std::optional<quint32>(0x04000000));
    QCOMPARE(at.numRecAddr, std::optional<quint32>(0x04840000));
    // An address that is present and zero differs from an absent one, which is nullopt as in the
    // second profile.
    QCOMPARE(at.offsetLastRecAddr, std::optional<quint32>(0));
    QCOMPARE(at.dataAddr, std::optional<quint32>(0x05500000));
    QCOMPARE(at.blockSize, std::optional<quint32>(6250));
    QCOMPARE(at.blockStep, std::optional<quint32>(0x40000));
    QCOMPARE(at.block0400Size, std::optional<quint32>(8000));
    QCOMPARE(at.block0400Step, std::optional<quint32>(0x40000));
    QCOMPARE(at.maxRec, std::optional<qint32>(500000));
    // The node already holds the captions in lower case. They are plain strings, not optionals, so
    // a missing caption is just an empty one.
    QCOMPARE(at.csvValue1, QStringLiteral("no."));
    QCOMPARE(at.csvValue2, QStringLiteral("radio id"));
    QCOMPARE(at.csvValue3, QStringLiteral("callsign"));
    QCOMPARE(at.csvValue4, QStringLiteral("name"));

    const RadioProfileNode &blueDv = profiles.at(1);
    QCOMPARE(blueDv.tag, std::optional<qint32>(30));
    QCOMPARE(blueDv.hint, std::optional<QString>(QString())); // present but empty
    QCOMPARE(blueDv.baudRate, std::nullopt);                  // no Serial element
    QCOMPARE(blueDv.stopBits, std::nullopt);
    QCOMPARE(blueDv.infoAddr, std::nullopt); // no Address element
    QCOMPARE(blueDv.block0400Step, std::nullopt);
    QCOMPARE(blueDv.maxRec, std::optional<qint32>(1000000));
    QCOMPARE(blueDv.csvValue1, QStringLiteral("radio_id"));
    QCOMPARE(blueDv.csvValue4, QStringLiteral("last_name"));

    const RadioProfileNode &rt4d = profiles.at(2);
    QCOMPARE(rt4d.tag, std::optional<qint32>(60));
    QCOMPARE(rt4d.name, std::optional<QString>(QStringLiteral("RT-4D")));
    // Absent, in contrast to the present but empty hint of the profile before it.
    QCOMPARE(rt4d.hint, std::nullopt);
    QCOMPARE(rt4d.dataAddr, std::optional<quint32>(0x400));
    QCOMPARE(rt4d.infoAddr, std::nullopt);
}

void TestProfiles::allProfilesAreReturned()
{
    // Offering at most ten is the caller's decision; it needs to see the eleventh to report it.
    QByteArray xml = "<Config><Global><SelDevice>10</SelDevice></Global><Device>";
    // Text and a comment follow each element, so the count of 11 also shows that only elements
    // become profiles. Tags run from 10 to 110, which lets the loop below check the order.
    for (int i = 1; i <= 11; ++i)
        xml += "<P" + QByteArray::number(i) + " Tag=\"" + QByteArray::number(i * 10) + "\"/>text<!-- c -->";
    xml += "</Device></Config>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing flushes the buffer; without it load could read a file that is still incomplete.
    file.close();

    AppConfig config;
    QVERIFY(config.load(path));
    const QList<RadioProfileNode> profiles = config.profiles();
    QCOMPARE(profiles.size(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(profiles.at(i).tag, std::optional<qint32>((i + 1) * 10));

    // A config without a Device element still loads. Its P element sits directly under Config and
    // must not be taken for a profile.
    AppConfig noDevice;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<Config><Global><SelDevice>10</SelDevice></Global><P Tag=\"10\"/></Config>");
    file.close();
    QVERIFY(noDevice.load(path));
    QVERIFY(!noDevice.hasDevice());
    QVERIFY(noDevice.profiles().isEmpty());
}

void TestProfiles::addressFormats_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<std::optional<quint32>>("address");

    using Address = std::optional<quint32>;
    // The first five rows write the same address in different notations: 75759616 is 0x04840000 in
    // decimal.
    QTest::newRow("dollar") << QByteArray("$04840000") << Address(0x04840000);
    QTest::newRow("0x") << QByteArray("0x04840000") << Address(0x04840000);
    QTest::newRow("0X") << QByteArray("0X04840000") << Address(0x04840000);
    QTest::newRow("x") << QByteArray("x4840000") << Address(0x04840000);
    QTest::newRow("decimal") << QByteArray("75759616") << Address(0x04840000);
    // This value is beyond the range of a signed 32-bit number, so it has to be read as unsigned.
    QTest::newRow("top bit") << QByteArray("$FFFF0000") << Address(0xFFFF0000);
    // One bad digit at the end makes the whole value absent; the readable part before it is not
    // used.
    QTest::newRow("unreadable") << QByteArray("0x0484000G") << Address();
    QTest::newRow("empty") << QByteArray("") << Address();
}

void TestProfiles::addressFormats()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<quint32>, address);

    const RadioProfileNode node =
        readProfile("<P><Address NumRecAddr=\"" + value + "\" DataAddr=\"$10\"/></P>");
    QCOMPARE(node.numRecAddr, address);
    QCOMPARE(node.dataAddr, std::optional<quint32>(0x10)); // a bad neighbour does not spoil it

    SelectedProfile profile;
    // A leftover that load has to overwrite. With an unreadable address the result must be 0 and
    // not 0xDEAD.
    profile.recordCountAddress = 0xDEAD;
    profile.load(node, 10);
    QCOMPARE(profile.recordCountAddress, address.value_or(0));
}

void TestProfiles::csvHeaderLowerCase_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("BlueDV") << QByteArray(
                                   "<CsvHeader Value1=\"RADIO_ID\" Value2=\"CALLSIGN\" Value3=\"FIRST_NAME\""
                                   " Value4=\"LAST_NAME\"/>")
                            << QStringList{"radio_id", "callsign", "first_name", "last_name"};
    // Only A to Z are lowered: the bytes are UTF-8 for Ü, ï and Ä, and ÄZ becomes Äz. When
    // editing, keep a character that is no hex digit after each \x escape, or the escape will
    // swallow it.
    QTest::newRow("non-ASCII letters stay")
        << QByteArray(
               "<CsvHeader Value1=\"\xC3\x9Cn\xC3\xAF\" Value2=\"\xC3\x84Z\" Value3=\"\" Value4=\"A B\"/>")
        << QStringList{QStringLiteral("Ünï"), QStringLiteral("Äz"), QString(), "a b"};
    QTest::newRow("missing attributes") << QByteArray("<CsvHeader Value2=\"Radio ID\"/>")
                                        << QStringList{QString(), "radio id", QString(), QString()};
    QTest::newRow("missing element") << QByteArray()
                                     << QStringList{QString(), QString(), QString(), QString()};
}

void TestProfiles::csvHeaderLowerCase()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, values);

    SelectedProfile profile;
    // Profile A fills the four captions first, so a missing attribute or element has to clear them
    // and not merely leave them alone.
    profile.load(readProfile(fullProfileA), 10);
    profile.load(readProfile("<B Tag=\"30\" Name=\"B\">" + header + "</B>"), 30);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{profile.csvHeader1, profile.csvHeader2, profile.csvHeader3, profile.csvHeader4}),
             values);
}

// Values count in the order baud rate, data bits, parity, stop bits, up to the first that is
// missing or unreadable. Those from the gap on keep the previous profile's values, and the baud
// rate becomes 0 wherever the gap is. Without Parity, for example, 5 data bits are taken over,
// parity 3 and stop bits 2 stay from profile A, and the readable 115200 still gives way to 0.
void TestProfiles::serialGroupStopsAtFirstGap_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QList<qint32>>("expected"); // baud rate, data bits, parity, stop bits

    // Profile A before it had 9600, 4, 3, 2.
    QTest::newRow("complete")
        << QByteArray("<Serial BaudRate=\"115200\" DataBits=\"5\" Parity=\"1\" StopBits=\"1\"/>")
        << QList<qint32>{115200, 5, 1, 1};
    QTest::newRow("no BaudRate") << QByteArray("<Serial DataBits=\"5\" Parity=\"1\" StopBits=\"1\"/>")
                                 << QList<qint32>{0, 4, 3, 2};
    QTest::newRow("no DataBits") << QByteArray("<Serial BaudRate=\"115200\" Parity=\"1\" StopBits=\"1\"/>")
                                 << QList<qint32>{0, 4, 3, 2};
    QTest::newRow("no Parity") << QByteArray("<Serial BaudRate=\"115200\" DataBits=\"5\" StopBits=\"1\"/>")
                               << QList<qint32>{0, 5, 3, 2};
    QTest::newRow("unreadable Parity")
        << QByteArray("<Serial BaudRate=\"115200\" DataBits=\"5\" Parity=\"odd\" StopBits=\"1\"/>")
        << QList<qint32>{0, 5, 3, 2};
    QTest::newRow("no StopBits") << QByteArray("<Serial BaudRate=\"115200\" DataBits=\"5\" Parity=\"1\"/>")
                                 << QList<qint32>{0, 5, 1, 2};
    QTest::newRow("no Serial") << QByteArray() << QList<qint32>{0, 4, 3, 2};
    // Element names are case-sensitive, so this counts as having no Serial element.
    QTest::newRow("Serial of another case")
        << QByteArray("<serial BaudRate=\"115200\" DataBits=\"5\"/>") << QList<qint32>{0, 4, 3, 2};
}

void TestProfiles::serialGroupStopsAtFirstGap()
{
    QFETCH(QByteArray, serial);
    QFETCH(QList<qint32>, expected);

    SelectedProfile profile;
    profile.load(readProfile(fullProfileA), 10);
    // Confirms the starting values, so that a 4, 3 or 2 after the second load is known to come
    // from profile A.
    QCOMPARE((QList<qint32>{profile.baudRate, profile.dataBits, profile.parity, profile.stopBits}),
             (QList<qint32>{9600, 4, 3, 2}));

    profile.load(readProfile("<B Tag=\"20\" Name=\"B\">" + serial + "</B>"), 20);
    QCOMPARE((QList<qint32>{profile.baudRate, profile.dataBits, profile.parity, profile.stopBits}), expected);
    // A gap in the serial group does not hold up the rest: tag and name are already those of the
    // new profile.
    QCOMPARE(profile.tag, 20);
    QCOMPARE(profile.name, QStringLiteral("B"));
}

void TestProfiles::otherValuesFallBackOnTheirOwn()
{
    // Unlike the serial group, nothing else carries over from the profile selected before.
    SelectedProfile profile;
    profile.load(readProfile(fullProfileA), 10);
    QCOMPARE(profile.maxRecords, 500000);
    QCOMPARE(profile.block0400Step, 8u);

    // Covers the ways a value can fail: BlockSize is not a number, Limitations lacks MaxRec, and
    // Serial and CsvHeader are missing altogether. Only DataAddr can be read, so it is the one
    // address that is not 0.
    profile.load(readProfile("<B Tag=\"60\" Name=\"RT-4D\"><Address DataAddr=\"$400\" BlockSize=\"many\"/>"
                             "<Limitations Max=\"1\"/></B>"),
                 60);
    const QList<quint32> addresses{
        profile.infoAddress,   profile.recordCountAddress, profile.lastRecordOffsetAddress,
        profile.dataAddress,   profile.blockSize,          profile.blockStep,
        profile.block0400Size, profile.block0400Step};
    QCOMPARE(addresses, (QList<quint32>{0, 0, 0, 0x400, 0, 0, 0, 0}));
    QCOMPARE(profile.maxRecords, 0);
    QCOMPARE(profile.csvHeader1, QString());
    QCOMPARE(profile.csvHeader4, QString());
    QCOMPARE(profile.baudRate, 0);

    // The first profile of the run has nothing to keep: the fields after a gap stay 0.
    SelectedProfile fresh;
    fresh.load(readProfile("<P Tag=\"10\" Name=\"X\"><Serial BaudRate=\"115200\" DataBits=\"5\"/></P>"), 10);
    QCOMPARE((QList<qint32>{fresh.baudRate, fresh.dataBits, fresh.parity, fresh.stopBits}),
             (QList<qint32>{0, 5, 0, 0}));
}

void TestProfiles::profileWithoutName()
{
    // The name is what the radio's identity is checked against; without it the profile is not usable.
    SelectedProfile profile;
    profile.load(readProfile(fullProfileA), 10);
    // Tag and name are reset although 30 was passed in, so nothing of profile A's identity remains
    // either.
    profile.load(readProfile("<B Tag=\"30\" Hint=\"no name\"><Limitations MaxRec=\"7\"/></B>"), 30);
    QCOMPARE(profile.tag, 0);
    QCOMPARE(profile.name, QString());
    QCOMPARE(profile.maxRecords, 7); // the later steps still run

    // An empty name is still a name.
    profile.load(readProfile("<C Tag=\"40\" Name=\"\"/>"), 40);
    QCOMPARE(profile.tag, 40);
    QCOMPARE(profile.name, QString());
}

// The marked column holds positions in the offered list, not tags, and selectedName is the name
// loaded once the offer has been made.
void TestProfiles::offerAtStart_data()
{
    QTest::addColumn<QByteArray>("selDevice");
    QTest::addColumn<QByteArray>("profiles");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("selectedName");
    QTest::addColumn<QStringList>("messages");

    const QByteArray three = "<A Tag=\"10\" Name=\"a\"/><B Tag=\"60\" Name=\"b\"/><C Tag=\"30\" Name=\"c\"/>";
    QTest::newRow("remembered") << QByteArray("<SelDevice>60</SelDevice>") << three << 3 << QList<int>{1}
                                << "b" << QStringList();
    // A remembered tag without a matching profile is no error: the three are offered, none is
    // marked and no message appears.
    QTest::newRow("tag no profile has")
        << QByteArray("<SelDevice>99</SelDevice>") << three << 3 << QList<int>() << "" << QStringList();
    // Without the remembered tag nothing is offered, even though the three profiles themselves are
    // readable.
    QTest::newRow("no SelDevice") << QByteArray() << three << 0 << QList<int>() << ""
                                  << QStringList{configError};
    QTest::newRow("shared tag: both marked, the later stays")
        << QByteArray("<SelDevice>10</SelDevice>")
        << QByteArray("<A Tag=\"10\" Name=\"first\"/><B Tag=\"10\" Name=\"second\"/>") << 2
        << QList<int>{0, 1} << "second" << QStringList();
    // Profiles are handled in document order up to the bad tag. The first is already offered,
    // marked and loaded by then and stays so; the third is left out although its tag is readable.
    QTest::newRow("unreadable tag ends the offer")
        << QByteArray("<SelDevice>10</SelDevice>")
        << QByteArray("<A Tag=\"10\" Name=\"a\"/><B Tag=\"x\" Name=\"b\"/><C Tag=\"30\" Name=\"c\"/>") << 1
        << QList<int>{0} << "a" << QStringList{configError};
    QByteArray eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += "<P Tag=\"" + QByteArray::number(i) + "\" Name=\"p" + QByteArray::number(i) + "\"/>";
    // The remembered tag 11 belongs to the eleventh profile. Only ten are offered, so nothing is
    // marked or loaded, and the message reports the excess.
    QTest::newRow("eleven profiles") << QByteArray("<SelDevice>11</SelDevice>") << eleven << 10
                                     << QList<int>() << "" << QStringList{configError};
}

void TestProfiles::offerAtStart()
{
    QFETCH(QByteArray, selDevice);
    QFETCH(QByteArray, profiles);
    QFETCH(int, offered);
    QFETCH(QList<int>, marked);
    QFETCH(QString, selectedName);
    QFETCH(QStringList, messages);

    const ConfigFile file(selDevice, profiles);
    AppConfig config;
    QVERIFY(config.load(file.path()));
    SelectedProfile selected;
    const InterfaceTexts texts(QString{});
    ScriptedInteraction ui;
    // The ProfileSelection is gone after this statement. What it did remains in the returned
    // offer, in selected and in ui, which are checked below.
    const ProfileSelection::Offer offer = ProfileSelection(config, selected, texts, ui).offerAtStart();
    QCOMPARE(offer.profiles.size(), offered);
    QCOMPARE(offer.marked, marked);
    QCOMPARE(selected.name, selectedName);
    QCOMPARE(ui.messages(), messages);
}

void TestProfiles::selectLoadsAndRemembers()
{
    const ConfigFile file(
        "<SelDevice>60</SelDevice>",
        "<A Tag=\"10\" Name=\"first\"/><B Tag=\"60\" Name=\"b\"/><C Tag=\"10\" Name=\"second\"/>");
    AppConfig config;
    QVERIFY(config.load(file.path()));
    SelectedProfile selected;
    const InterfaceTexts texts(QString{});
    ScriptedInteraction ui;
    ProfileSelection selection(config, selected, texts, ui);
    // Both profiles with tag 10 are returned by position, 0 and 2. They are loaded one after the
    // other, so the later one is what remains selected.
    QCOMPARE(selection.select(10), (QList<int>{0, 2}));
    QCOMPARE(selected.tag, 10);
    QCOMPARE(selected.name, QStringLiteral("second"));
    // Reads the file itself and not the AppConfig, to show that the new tag reached the disk and
    // replaced the 60.
    QFile saved(file.path());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<SelDevice>10</SelDevice>"));
    QCOMPARE(selection.select(99), QList<int>());
    QCOMPARE(selected.tag, 10); // nothing offered under that tag: the selection stays
    QCOMPARE(ui.texts(), QStringList());
}

void TestProfiles::selectReportsAFailedSave()
{
    // Without a SelDevice element nothing can be saved; the click still selects the first match.
    const ConfigFile file(QByteArray(), "<A Tag=\"10\" Name=\"first\"/><B Tag=\"10\" Name=\"second\"/>");
    AppConfig config;
    QVERIFY(config.load(file.path()));
    SelectedProfile selected;
    const InterfaceTexts texts(QString{});
    ScriptedInteraction ui;
    // The second profile has tag 10 as well, but after the failed save only position 0 comes back
    // and the first stays loaded. With a working save, as in selectLoadsAndRemembers, the last
    // match would win.
    QCOMPARE(ProfileSelection(config, selected, texts, ui).select(10), QList<int>{0});
    QCOMPARE(selected.name, QStringLiteral("first"));
    // Exactly one message is expected; its wording is not checked here.
    QCOMPARE(ui.messages().size(), 1);
}

// Runs the tests with a QCoreApplication and no GUI. The include after it brings in the moc
// output, which is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
