#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/model/DataModule.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString countryMessage =
    QStringLiteral("Chyba načítání souboru CountryCode.xml. Soubor neexistuje nebo má chybnou strukturu.");
const QString configMessage =
    QStringLiteral("Chyba načítání souboru Config.xml. Soubor neexistuje nebo má chybnou strukturu.");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithShippedFiles();
    void loadFailures_data();
    void loadFailures();
    void outputSettingsFallBack();
    void failedSettingWriteNamesTheSetting();
};

void TestDataModule::startsWithShippedFiles()
{
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);

    QCOMPARE(ui.texts(), QStringList());
    QVERIFY(dm.config.hasConfig());
    QCOMPARE(dm.countryCodes.countryOf(230), std::optional<QString>("Czech Republic"));
    QCOMPARE(dm.callTypes.count(), 3);
    QCOMPARE(dm.callTypes.nameOf(2), QStringLiteral("All Call"));
    QCOMPARE(dm.callAlerts.nameOf(2), QStringLiteral("Online Alert"));
    QVERIFY(dm.contacts.isOpen());
    QCOMPARE(dm.contacts.count(), 0);
    QVERIFY(!dm.userList.isOpen());

    // The contact list names call types and alerts through the lookup tables.
    Contact contact;
    contact.id = 2300001;
    contact.callType = 1;
    contact.callAlert = 1;
    QVERIFY(dm.contacts.appendRecord(contact));
    QCOMPARE(dm.contacts.value(0, ContactField::CallTypeName).toString(), QStringLiteral("Group Call"));
    QCOMPARE(dm.contacts.value(0, ContactField::CallAlertName).toString(), QStringLiteral("Ring"));

    QVERIFY(dm.readOutputSettings());
    QCOMPARE(dm.keepDiacritics, false);
    QCOMPARE(dm.limitLength, true);
    QCOMPARE(dm.lengthLimit, 16);
}

void TestDataModule::loadFailures_data()
{
    QTest::addColumn<QByteArray>("countryFile"); // empty: no file
    QTest::addColumn<QByteArray>("configFile");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("countries");

    const QByteArray config = "<Config><Global><Language>1</Language></Global></Config>";
    const QByteArray countries =
        "<CountryCode><C Code=\"230\" Country=\"Czech Republic\"/><C Code=\"231\" Country=\"Slovakia\"/>"
        "<C Code=\"2x\" Country=\"Broken\"/><C Code=\"232\" Country=\"Austria\"/></CountryCode>";
    QTest::newRow("no country file") << QByteArray() << config << QStringList{countryMessage} << 0;
    QTest::newRow("country file stops at a bad code")
        << countries << config << QStringList{countryMessage} << 2;
    QTest::newRow("empty country file root") << QByteArray("<CountryCode/>") << config << QStringList() << 0;
    QTest::newRow("no config file") << QByteArray("<CountryCode/>") << QByteArray()
                                    << QStringList{configMessage} << 0;
    QTest::newRow("broken config file")
        << QByteArray("<CountryCode/>") << QByteArray("<Config><Global>") << QStringList{configMessage} << 0;
    QTest::newRow("both missing, country first")
        << QByteArray() << QByteArray() << QStringList{countryMessage, configMessage} << 0;
}

void TestDataModule::loadFailures()
{
    QFETCH(QByteArray, countryFile);
    QFETCH(QByteArray, configFile);
    QFETCH(QStringList, messages);
    QFETCH(int, countries);
    QTemporaryDir dir;
    if (!countryFile.isEmpty())
        writeFile(dir.filePath("CountryCode.xml"), countryFile);
    if (!configFile.isEmpty())
        writeFile(dir.filePath("Config.xml"), configFile);

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    QCOMPARE(ui.messages(), messages);
    QCOMPARE(dm.countryCodes.count(), countries);
    // A country file that was read as XML leaves the table open, with the rows before any failure.
    QCOMPARE(dm.countryCodes.isOpen(), !countryFile.isEmpty());
    for (int i = 0; i < countries; ++i)
        QVERIFY(dm.countryCodes.countryOf(dm.countryCodes.row(i).code));
    // Whatever failed, the store is usable.
    QCOMPARE(dm.callTypes.count(), 3);
    QVERIFY(dm.contacts.isOpen());
    QCOMPARE(dm.language, 0);
    if (configFile.isEmpty()) {
        dm.readOutputSettings();
        QCOMPARE(dm.lengthLimit, 16);
        QCOMPARE(dm.limitLength, true);
    }
}

void TestDataModule::outputSettingsFallBack()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("CountryCode.xml"), "<CountryCode/>");
    writeFile(dir.filePath("Config.xml"), "<Config><Global><Diacritics>tRUE</Diacritics>"
                                          "<LenStringLimit>maybe</LenStringLimit>"
                                          "<LenStringLimitValue>99</LenStringLimitValue></Global></Config>");
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    // A number outside 8 to 40 is not used as it stands; the caller says so.
    QVERIFY(!dm.readOutputSettings());
    QCOMPARE(dm.keepDiacritics, true);
    QCOMPARE(dm.limitLength, true);
    QCOMPARE(dm.lengthLimit, 16);
    QCOMPARE(ui.texts(), QStringList());
}

void TestDataModule::failedSettingWriteNamesTheSetting()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("CountryCode.xml"), "<CountryCode/>");
    const QByteArray config = "<Config><Global><Language>0</Language></Global></Config>";
    writeFile(dir.filePath("Config.xml"), config);
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);

    QVERIFY(dm.writeSetting("Language", "1", dm.texts.languageNotSavedMessage));
    QVERIFY(!dm.writeSetting("Diacritics", "-1", dm.texts.diacriticsNotSavedMessage));
    QCOMPARE(ui.messages(),
             QStringList{"Incorrect structure of the Config.xml file. Diacritic information cannot "
                         "be saved."});
    QFile file(dir.filePath("Config.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("<Language>1</Language>"));
    QVERIFY(!written.contains("Diacritics"));
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
