#include "TestFiles.h"
#include "core/config/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

Q_DECLARE_METATYPE(std::optional<qint32>)
Q_DECLARE_METATYPE(std::optional<QList<qint32>>)

namespace {

const QString fixturePath = QStringLiteral(VELMORA_TEST_FIXTURES "/config/Config.xml");

QByteArray wrapGlobal(const QByteArray &globalChildren)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config><Global>" + globalChildren +
           "</Global></Config>\n";
}

int elementCount(const pugi::xml_node &node, const char *name)
{
    int count = 0;
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            count += (qstrcmp(child.name(), name) == 0) + elementCount(child, name);
    }
    return count;
}

} // namespace

// Each test works on its own copy of the settings file, as the program does on the one beside it.
class TestAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void loadFailureLeavesNothingToUse_data();
    void loadFailureLeavesNothingToUse();
    void readsGlobalSettings();
    void globalFallbacks_data();
    void globalFallbacks();

    void writeChangesOnlyThatValue();
    void writeKeepsFileLayout_data();
    void writeKeepsFileLayout();
    void writeAlwaysSavesUtf8WithDeclaration();
    void writeIntoElementWithoutText_data();
    void writeIntoElementWithoutText();
    void writeTypedSettings();
    void writeRefusedForMissingElement_data();
    void writeRefusedForMissingElement();
    void writeRespectsReadOnlyFile();
    void writeNeverCreatesTheFile();

    void webAddresses();
    void filterLists_data();
    void filterLists();

private:
    // Copies the fixture (or writes `content`) into the test's folder and returns its path.
    QString placeConfig(const QByteArray &content = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestAppConfig::placeConfig(const QByteArray &content)
{
    const QString path = m_dir->filePath(QStringLiteral("Config.xml"));
    if (!TestFiles::write(path, content.isNull() ? TestFiles::read(fixturePath) : content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestAppConfig::loadFailureLeavesNothingToUse_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all

    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    // pugixml keeps what it parsed before the error; none of it may reach a reader.
    QTest::newRow("broken after settings")
        << QByteArray("<Config><Global><Language>1</Language><Diacritics>-1</Diacritics>"
                      "<SelDevice>10</SelDevice></Global><Device><P Tag=\"10\" Name=\"X\"/>");
    QTest::newRow("other root") << QByteArray("<Settings><Global><Language>1</Language></Global></Settings>");
    QTest::newRow("Config not at top")
        << QByteArray("<Root><Config><Global><Language>1</Language></Global></Config></Root>");
    QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>");
}

void TestAppConfig::loadFailureLeavesNothingToUse()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(QStringLiteral("Config.xml"));
    if (!content.isNull())
        QVERIFY(TestFiles::write(path, content));

    AppConfig config;
    QVERIFY(!config.load(path));
    QVERIFY(!config.hasConfig());
    QCOMPARE(config.read(GlobalSettings::Language), 0);
    QCOMPARE(config.read(GlobalSettings::Diacritics), false);
    QCOMPARE(config.read(GlobalSettings::LengthLimitOn), true);
    QCOMPARE(config.read(GlobalSettings::LengthLimit), 16);
    QCOMPARE(config.read(GlobalSettings::SelectedDevice), std::nullopt);
    QVERIFY(!config.hasDevice());
    QVERIFY(config.profiles().isEmpty());

    // The user's file, broken or not, is never replaced by a program that could not read it.
    QVERIFY(!config.writeGlobal("Language", QStringLiteral("0")));
    QVERIFY(!config.write(GlobalSettings::Diacritics, true));
    QCOMPARE(QFile::exists(path), !content.isNull());
    if (!content.isNull())
        QCOMPARE(TestFiles::read(path), content);
}

void TestAppConfig::readsGlobalSettings()
{
    AppConfig config;
    QVERIFY(config.load(placeConfig()));
    QVERIFY(config.hasConfig());
    QCOMPARE(config.read(GlobalSettings::Language), 1);
    QCOMPARE(config.read(GlobalSettings::Diacritics), true);
    QCOMPARE(config.read(GlobalSettings::LengthLimitOn), false);
    QCOMPARE(config.read(GlobalSettings::LengthLimit), 99);
    QCOMPARE(config.read(GlobalSettings::SelectedDevice), std::optional<qint32>(0x14));
    QCOMPARE(config.readGlobalInteger("Unknown"), std::nullopt);
    QCOMPARE(config.readGlobalInteger("Nothing"), std::nullopt);
}

void TestAppConfig::globalFallbacks_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<qint32>("language");
    QTest::addColumn<bool>("diacritics");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<qint32>("limitValue");
    QTest::addColumn<std::optional<qint32>>("selDevice");

    const std::optional<qint32> none;
    QTest::newRow("no Global") << QByteArray("<Config><Device/></Config>") << 0 << false << true << 16
                               << none;
    QTest::newRow("empty Global") << wrapGlobal("") << 0 << false << true << 16 << none;
    QTest::newRow("empty elements")
        << wrapGlobal("<Language/><Diacritics/><LenStringLimit/><LenStringLimitValue/><SelDevice/>") << 0
        << false << true << 16 << none;
    QTest::newRow("unreadable texts")
        << wrapGlobal(
               "<Language>one</Language><Diacritics>yes</Diacritics><LenStringLimit>off</LenStringLimit>"
               "<LenStringLimitValue>16px</LenStringLimitValue><SelDevice>ten</SelDevice>")
        << 0 << false << true << 16 << none;
    QTest::newRow("names are case-sensitive")
        << wrapGlobal("<language>1</language><diacritics>-1</diacritics><lenStringLimit>0</lenStringLimit>")
        << 0 << false << true << 16 << none;
    QTest::newRow("truth words and numbers")
        << wrapGlobal("<Diacritics>tRUE</Diacritics><LenStringLimit>FALSE</LenStringLimit>") << 0 << true
        << false << 16 << none;
    QTest::newRow("no range check on reading")
        << wrapGlobal(
               "<Language>7</Language><LenStringLimitValue>-3</LenStringLimitValue><SelDevice>0</SelDevice>")
        << 7 << false << true << -3 << std::optional<qint32>(0);
    QTest::newRow("order does not matter, first of a name counts")
        << wrapGlobal("<SelDevice>0x3C</SelDevice><Other/><Language>1</Language><Language>0</Language>") << 1
        << false << true << 16 << std::optional<qint32>(60);
    QTest::newRow("comment inside the element")
        << wrapGlobal(
               "<Language><!-- 0 English, 1 Czech -->1</Language><Diacritics>-<!-- on -->1</Diacritics>")
        << 1 << true << true << 16 << none;
}

void TestAppConfig::globalFallbacks()
{
    QFETCH(QByteArray, config);
    QFETCH(qint32, language);
    QFETCH(bool, diacritics);
    QFETCH(bool, limit);
    QFETCH(qint32, limitValue);
    QFETCH(std::optional<qint32>, selDevice);

    AppConfig appConfig;
    QVERIFY(appConfig.load(placeConfig(config)));
    QCOMPARE(appConfig.read(GlobalSettings::Language), language);
    QCOMPARE(appConfig.read(GlobalSettings::Diacritics), diacritics);
    QCOMPARE(appConfig.read(GlobalSettings::LengthLimitOn), limit);
    QCOMPARE(appConfig.read(GlobalSettings::LengthLimit), limitValue);
    QCOMPARE(appConfig.read(GlobalSettings::SelectedDevice), selDevice);
}

void TestAppConfig::writeChangesOnlyThatValue()
{
    const QString path = placeConfig();
    AppConfig config;
    QVERIFY(config.load(path));
    QVERIFY(config.write(GlobalSettings::Diacritics, false));
    QVERIFY(config.write(GlobalSettings::SelectedDevice, 60));

    QByteArray expected = TestFiles::read(fixturePath);
    expected.replace("<Diacritics>True</Diacritics>", "<Diacritics>0</Diacritics>");
    expected.replace("<SelDevice>$14</SelDevice>", "<SelDevice>60</SelDevice>");
    QCOMPARE(TestFiles::xmlContent(TestFiles::read(path)), TestFiles::xmlContent(expected));

    AppConfig reloaded;
    QVERIFY(reloaded.load(path));
    QCOMPARE(reloaded.read(GlobalSettings::Diacritics), false);
    QCOMPARE(reloaded.read(GlobalSettings::SelectedDevice), std::optional<qint32>(60));
    QCOMPARE(reloaded.profiles().size(), 3);
}

void TestAppConfig::writeKeepsFileLayout_data()
{
    QTest::addColumn<QByteArray>("original");

    const QByteArray fixture = TestFiles::read(fixturePath);
    QByteArray tabs;
    for (const QByteArray &line : fixture.split('\n')) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == ' ')
            ++blanks;
        tabs += QByteArray(blanks / 2, '\t') + line.mid(blanks) + '\n';
    }
    tabs.chop(1);
    QByteArray crlf = fixture;
    crlf.replace("\n", "\r\n");

    QTest::newRow("two blanks, LF") << fixture;
    QTest::newRow("tabs") << tabs;
    QTest::newRow("CRLF") << crlf;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + fixture;
}

void TestAppConfig::writeKeepsFileLayout()
{
    QFETCH(QByteArray, original);
    const QString path = placeConfig(original);
    AppConfig config;
    QVERIFY(config.load(path));
    QVERIFY(config.write(GlobalSettings::LengthLimit, 24));

    QByteArray expected = original;
    expected.replace("<LenStringLimitValue>99<", "<LenStringLimitValue>24<");
    QCOMPARE(TestFiles::read(path), expected);
}

void TestAppConfig::writeAlwaysSavesUtf8WithDeclaration()
{
    // A file in Latin-1 comes back in UTF-8 and must say so, or the next start would misread the "é".
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Config Note=\"caf\xE9\">\n"
                              "  <Global>\n    <Language>0</Language>\n  </Global>\n</Config>\n";
    const QByteArray bare = "<Config><Global><Language>0</Language></Global></Config>";

    for (const QByteArray &content : {latin1, bare}) {
        const QString path = placeConfig(content);
        AppConfig config;
        QVERIFY(config.load(path));
        QVERIFY(config.write(GlobalSettings::Language, 1));

        const QByteArray saved = TestFiles::read(path);
        QVERIFY2(saved.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), saved.constData());
        AppConfig reloaded;
        QVERIFY(reloaded.load(path));
        QCOMPARE(reloaded.read(GlobalSettings::Language), 1);
        if (content == latin1)
            QCOMPARE(QString::fromUtf8(reloaded.document().child("Config").attribute("Note").value()),
                     QStringLiteral("café"));
    }
}

void TestAppConfig::writeIntoElementWithoutText_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty element") << QByteArray("<Diacritics/>")
                                   << QByteArray("<Diacritics>-1</Diacritics>");
    QTest::newRow("only a comment") << QByteArray("<Diacritics><!-- off --></Diacritics>")
                                    << QByteArray("<Diacritics><!-- off -->-1</Diacritics>");
    QTest::newRow("text split by a comment") << QByteArray("<Diacritics>0<!-- off -->0</Diacritics>")
                                             << QByteArray("<Diacritics>-1<!-- off --></Diacritics>");
    QTest::newRow("attribute kept") << QByteArray("<Diacritics Note=\"x\">0</Diacritics>")
                                    << QByteArray("<Diacritics Note=\"x\">-1</Diacritics>");
}

void TestAppConfig::writeIntoElementWithoutText()
{
    QFETCH(QByteArray, element);
    QFETCH(QByteArray, expected);

    const QString path = placeConfig(wrapGlobal("<Language>0</Language>" + element));
    AppConfig config;
    QVERIFY(config.load(path));
    QVERIFY(config.write(GlobalSettings::Diacritics, true));
    QCOMPARE(config.read(GlobalSettings::Diacritics), true);
    QCOMPARE(TestFiles::xmlContent(TestFiles::read(path)),
             TestFiles::xmlContent(wrapGlobal("<Language>0</Language>" + expected)));
}

void TestAppConfig::writeTypedSettings()
{
    const QString path = placeConfig();
    AppConfig config;
    QVERIFY(config.load(path));
    QVERIFY(config.write(GlobalSettings::LengthLimitOn, true));
    QVERIFY(config.write(GlobalSettings::LengthLimit, 40));
    QVERIFY(config.write(GlobalSettings::Language, 0));
    QVERIFY(config.write(GlobalSettings::SelectedDevice, 30));
    // Nothing to remember: the remembered tag stays as it was.
    QVERIFY(!config.write(GlobalSettings::SelectedDevice, std::nullopt));

    const QByteArray saved = TestFiles::read(path);
    QVERIFY(saved.contains("<LenStringLimit>-1</LenStringLimit>"));
    QVERIFY(saved.contains("<LenStringLimitValue>40</LenStringLimitValue>"));
    QVERIFY(saved.contains("<Language>0</Language>"));
    QVERIFY(saved.contains("<SelDevice>30</SelDevice>"));
}

void TestAppConfig::writeRefusedForMissingElement_data()
{
    QTest::addColumn<QByteArray>("config");

    QTest::newRow("no Global") << QByteArray("<Config><Device/></Config>");
    QTest::newRow("no element") << wrapGlobal("<Language>0</Language>");
    QTest::newRow("element outside Global")
        << QByteArray("<Config><Diacritics>0</Diacritics><Global><Language>0</Language></Global></Config>");
    QTest::newRow("element deeper in Global")
        << wrapGlobal("<Output><Diacritics>0</Diacritics></Output><Language>0</Language>");
}

void TestAppConfig::writeRefusedForMissingElement()
{
    QFETCH(QByteArray, config);
    const QString path = placeConfig(config);
    AppConfig appConfig;
    QVERIFY(appConfig.load(path));
    const int before = elementCount(appConfig.document(), "Diacritics");

    QVERIFY(!appConfig.write(GlobalSettings::Diacritics, true));
    QCOMPARE(elementCount(appConfig.document(), "Diacritics"), before);
    QCOMPARE(appConfig.read(GlobalSettings::Diacritics), false);
    QCOMPARE(TestFiles::read(path), config);
}

void TestAppConfig::writeRespectsReadOnlyFile()
{
    const QString path = placeConfig();
    const QByteArray original = TestFiles::read(path);
    AppConfig config;
    QVERIFY(config.load(path));

    // The tests run as root, which passes every access check: the permission bits are what mark the file.
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));
    QVERIFY(!config.write(GlobalSettings::Diacritics, false));
    QCOMPARE(TestFiles::read(path), original);
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
    // The setting stays in effect for the run.
    QCOMPARE(config.read(GlobalSettings::Diacritics), false);

    // Once the user lifts the protection, the next save carries the earlier change as well.
    QVERIFY(QFile::setPermissions(path, readOnly | QFile::WriteOwner));
    QVERIFY(config.write(GlobalSettings::Language, 0));
    AppConfig reloaded;
    QVERIFY(reloaded.load(path));
    QCOMPARE(reloaded.read(GlobalSettings::Diacritics), false);
    QCOMPARE(reloaded.read(GlobalSettings::Language), 0);
}

void TestAppConfig::writeNeverCreatesTheFile()
{
    const QString path = placeConfig();
    AppConfig config;
    QVERIFY(config.load(path));
    QVERIFY(QFile::remove(path));

    QVERIFY(!config.write(GlobalSettings::Language, 0));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestAppConfig::webAddresses()
{
    AppConfig config;
    QVERIFY(config.load(placeConfig()));
    QCOMPARE(config.webAddress("BrandMeister"),
             std::optional<QString>(QStringLiteral("https://radioid.net/static/user.csv")));
    QCOMPARE(config.webAddress("Odska"),
             std::optional<QString>(QStringLiteral("https://odska.example/login.php")));
    QCOMPARE(config.webAddress("HamDmrCz"), std::nullopt); // element without text
    QCOMPARE(config.webAddress("Nothing"), std::nullopt);

    AppConfig noWeb;
    QVERIFY(noWeb.load(placeConfig("<Config><BrandMeister>https://a.example/</BrandMeister></Config>")));
    QCOMPARE(noWeb.webAddress("BrandMeister"), std::nullopt);
}

void TestAppConfig::filterLists_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<std::optional<QList<qint32>>>("groups");

    using Groups = std::optional<QList<qint32>>;
    QTest::newRow("two countries") << QByteArray("FCzSk") << Groups(QList<qint32>{230, 231});
    QTest::newRow("blanks around numbers") << QByteArray("FUSA") << Groups(QList<qint32>{310, 311, 312});
    QTest::newRow("empty element") << QByteArray("FEurope") << Groups();
    QTest::newRow("hexadecimal number") << QByteArray("FAsie") << Groups(QList<qint32>{440, 441});
    QTest::newRow("typing error skipped") << QByteArray("FAfr") << Groups(QList<qint32>{602});
    QTest::newRow("missing element") << QByteArray("FAus") << Groups();
}

void TestAppConfig::filterLists()
{
    QFETCH(QByteArray, name);
    QFETCH(std::optional<QList<qint32>>, groups);

    AppConfig config;
    QVERIFY(config.load(placeConfig()));
    QCOMPARE(config.filterList(name.constData()), groups);
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
