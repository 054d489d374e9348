/*
 * Starts a DataModule on a data folder, shipped or prepared by the test, and checks what it loads,
 * which messages it gives and what state it is left in. ScriptedInteraction collects the messages,
 * so a test can compare them in full and in order. Broken, missing or unsuitable files must each
 * give one message and still leave a usable module with defaults. The last test follows the mark
 * for unsaved changes through the operations of the contact table.
 */
#include "FileNodes.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/files/DataFile.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/DataModule.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// The expected messages are compared letter by letter, so a new wording in the program has to be
// repeated here.
const QString countryMessage =
    QStringLiteral("Chyba načítání souboru CountryCode.xml. Soubor neexistuje nebo má chybnou strukturu.");
const QString configMessage =
    QStringLiteral("Chyba načítání souboru Config.xml. Soubor neexistuje nebo má chybnou strukturu.");

// The fixed message of a data file, followed by what is wrong with it.
QString withProblem(const QString &message, const char *file, const char *problem)
{
    // The problem goes on a line of its own behind the file name, as in "Config.xml: the file does
    // not exist".
    return message + u'\n' + QLatin1String(file) + QStringLiteral(": ") + QString::fromUtf8(problem);
}

// The file is closed when the function returns, so the module started next reads all of it. A
// failing QVERIFY leaves only this helper, not the test that called it.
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
    void dataFilesThatAreNoFiles_data();
    void dataFilesThatAreNoFiles();
    void everyChangeOfTheListCounts_data();
    void everyChangeOfTheListCounts();
};

// The shipped files must load without a single text shown. The contact list is open and empty from
// the start, while the user list is still closed.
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
    // Only the ID and the two codes are set; the names checked below are looked up by code when
    // the field is read.
    contact.id = 2300001;
    contact.callType = 1;
    contact.callAlert = 1;
    QVERIFY(dm.contacts.appendRecord(contact));
    QCOMPARE(dm.contacts.value(0, ContactField::CallTypeName).toString(), QStringLiteral("Group Call"));
    QCOMPARE(dm.contacts.value(0, ContactField::CallAlertName).toString(), QStringLiteral("Ring"));

    // True means that the stored length limit could be used as it stands; outputSettingsFallBack()
    // shows the other answer.
    QVERIFY(dm.readOutputSettings());
    QCOMPARE(dm.keepDiacritics, false);
    QCOMPARE(dm.limitLength, true);
    QCOMPARE(dm.lengthLimit, 16);
}

// Each row gives the content of both files, the exact messages and the number of countries left in
// the table.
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
    const QString noCountryFile = withProblem(countryMessage, "CountryCode.xml", "the file does not exist");
    const QString noConfigFile = withProblem(configMessage, "Config.xml", "the file does not exist");
    QTest::newRow("no country file") << QByteArray() << config << QStringList{noCountryFile} << 0;
    // Reading stops at the third entry: two countries stay, and Austria behind it is not read. The
    // opening tag takes 13 characters and the two good entries 40 and 34, so the bad one begins at
    // column 88.
    QTest::newRow("country file stops at a bad code")
        << countries << config
        << QStringList{withProblem(countryMessage, "CountryCode.xml",
                                   "the code \"2x\" is not a number (line 1, column 88)")}
        << 2;
    QTest::newRow("empty country file root") << QByteArray("<CountryCode/>") << config << QStringList() << 0;
    QTest::newRow("no config file") << QByteArray("<CountryCode/>") << QByteArray()
                                    << QStringList{noConfigFile} << 0;
    // The position is given by line and column; column 9 is just behind the 8 characters of the
    // Global tag.
    QTest::newRow("broken config file")
        << QByteArray("<CountryCode/>") << QByteArray("<Config>\n<Global>\n")
        << QStringList{withProblem(configMessage, "Config.xml", "start-end tags mismatch (line 2, column 9)")}
        << 0;
    // Well-formed XML is not enough: a file with another root element counts as broken too.
    QTest::newRow("config file of another root")
        << QByteArray("<CountryCode/>") << QByteArray("<Konfigurace/>")
        << QStringList{withProblem(configMessage, "Config.xml", "it has no Config element")} << 0;
    // One failure does not stop the loading of the other file, and the messages come in loading
    // order.
    QTest::newRow("both missing, country first")
        << QByteArray() << QByteArray() << QStringList{noCountryFile, noConfigFile} << 0;
}

void TestDataModule::loadFailures()
{
    QFETCH(QByteArray, countryFile);
    QFETCH(QByteArray, configFile);
    QFETCH(QStringList, messages);
    QFETCH(int, countries);
    QTemporaryDir dir;
    // Empty bytes mean that the file is not made at all, so an existing file of zero length is not
    // covered by these rows.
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
    // Looking up each loaded row by its own code shows that the search works even when loading
    // stopped halfway.
    for (int i = 0; i < countries; ++i)
        QVERIFY(dm.countryCodes.countryOf(dm.countryCodes.row(i).code));
    // Whatever failed, the store is usable.
    QCOMPARE(dm.callTypes.count(), 3);
    QVERIFY(dm.contacts.isOpen());
    // Most rows store language 1, yet the value stays 0 here: creating the module does not take it
    // over.
    QCOMPARE(dm.language, 0);
    // Without a config file the settings fall back to a limit of 16 that is switched on.
    if (configFile.isEmpty()) {
        dm.readOutputSettings();
        QCOMPARE(dm.lengthLimit, 16);
        QCOMPARE(dm.limitLength, true);
    }
}

// Three values, three outcomes: "tRUE" is accepted whatever its case, "maybe" falls back to a
// limit that is switched on, and 99 is replaced by 16. No text is shown for it.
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

// A setting can be saved only when its element is already in the file. Language is there and
// changes; Diacritics is not, so the call returns false, shows the message it was given and adds
// nothing to the file.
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
    // Exactly one message, so the successful write before it was silent. The folder has no
    // Languages.xml, hence the English text.
    QCOMPARE(ui.messages(),
             QStringList{"Incorrect structure of the Config.xml file. Diacritic information cannot "
                         "be saved."});
    QFile file(dir.filePath("Config.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("<Language>1</Language>"));
    QVERIFY(!written.contains("Diacritics"));
}

void TestDataModule::dataFilesThatAreNoFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    const QString device = QStringLiteral("it is a pipe or a device, not a file");
    const QString large = QStringLiteral("it is larger than 4 MB");
    // Three files with three kinds of trouble each make nine rows.
    for (const char *file : {"Config.xml", "CountryCode.xml", "Languages.xml"}) {
        // A pipe kept the start waiting for a writer for ever; /dev/zero filled memory until the end.
        QTest::addRow("%s a pipe", file) << file << "pipe" << device;
        QTest::addRow("%s leading to /dev/zero", file) << file << "zero" << device;
        QTest::addRow("%s too large", file) << file << "large" << large;
    }
}

void TestDataModule::dataFilesThatAreNoFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    ShippedDataFolder dir;
    const QString path = dir.file(file);
    // The shipped file has to go first, because neither a pipe nor a link can be made under a name
    // that exists.
    QVERIFY(QFile::remove(path));
    if (kind == u"pipe") {
        QVERIFY(FileNodes::makeFifo(path));
    } else if (kind == u"zero") {
        // On Unix this makes a symbolic link, so the check has to look at what the link leads to
        // and not at the link.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused. Resizing fills the
        // file with zero bytes, so the message about the size shows that it was refused before any
        // parsing.
        QVERIFY(big.resize(DataFile::MaxBytes + 1));
    }

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    // Needed for the rows with Languages.xml to report their failure. In the other rows the
    // language file is intact and this call must add no message.
    dm.texts.load(1, ui);
    // The defaults, and the one message of that file, naming what is wrong.
    QCOMPARE(ui.messages().size(), 1);
    // The language file has a message of another form, with the problem inside the sentence, and
    // the texts fall back to English. The other two append the problem on a second line.
    if (file == u"Languages.xml") {
        QCOMPARE(ui.messages().first(), QStringLiteral("Error: File Languages.xml cannot be read: %1. The "
                                                       "program will only use English.")
                                            .arg(problem));
        QCOMPARE(dm.texts.mainWindowTitle, InterfaceTexts::englishTitle());
    } else {
        const QString message = file == u"Config.xml" ? configMessage : countryMessage;
        QCOMPARE(ui.messages().first(), withProblem(message, qPrintable(file), qPrintable(problem)));
    }
    // Trouble with one file must not harm the others: each of the two checks fails only for its
    // own file.
    QCOMPARE(dm.config.hasConfig(), file != u"Config.xml");
    QCOMPARE(dm.countryCodes.count() > 0, file != u"CountryCode.xml");
}

void TestDataModule::everyChangeOfTheListCounts_data()
{
    // Each change works on a list of two contacts, 2300001 and 2300002, that matches its file.
    QTest::addColumn<std::function<void(ContactTable &)>>("change");
    QTest::addColumn<bool>("modified");
    using Change = std::function<void(ContactTable &)>;
    // The rows below capture this helper by value. They are stored as test data and run after this
    // function has returned, when a reference to it would no longer be valid.
    const auto contact = [](qint32 id) {
        Contact c;
        c.id = id;
        return c;
    };
    // A QVERIFY that fails inside a change leaves only that function; the failure is still
    // recorded for the test.
    QTest::newRow("insert") << Change([](ContactTable &t) {
        t.append();
        t.setField(ContactField::Id, 2300003);
        QVERIFY(t.post());
    }) << true;
    QTest::newRow("edit") << Change([](ContactTable &t) {
        t.edit();
        t.setField(ContactField::City, QStringLiteral("Brno"));
        QVERIFY(t.post());
    }) << true;
    QTest::newRow("edit to a new ID") << Change([](ContactTable &t) {
        t.edit();
        t.setField(ContactField::Id, 2300009);
        QVERIFY(t.post());
    }) << true;
    QTest::newRow("bulk write") << Change([](ContactTable &t) {
        QCOMPARE(t.setFieldForIds({2300001, 2300002}, ContactField::City, QStringLiteral("Brno")), 2);
    }) << true;
    QTest::newRow("delete the current contact") << Change([](ContactTable &t) { t.deleteCurrent(); }) << true;
    QTest::newRow("delete selected") << Change([](ContactTable &t) { QCOMPARE(t.removeIds({2300002}), 1); })
                                     << true;
    QTest::newRow("delete all") << Change([](ContactTable &t) { t.clear(); }) << true;
    // An import and a radio read replace the list in one bulk load.
    QTest::newRow("bulk load") << Change([contact](ContactTable &t) {
        // The bulk load ends with this scope, before the test asks for the mark. The list keeps a
        // contact it had before, but replacing the list counts as a change all the same.
        ContactBulkLoad bulk(t);
        t.clear();
        QVERIFY(t.appendRecord(contact(2300001)));
    }) << true;
    // The field was set, but cancel() drops the edit before it is posted, so the list still
    // matches its file.
    QTest::newRow("edit cancelled") << Change([](ContactTable &t) {
        t.edit();
        t.setField(ContactField::City, QStringLiteral("Brno"));
        t.cancel();
    }) << false;
    // The ID is already in the list, so the record is refused; an attempt that changes nothing
    // must not ask the user to save.
    QTest::newRow("refused duplicate")
        << Change([contact](ContactTable &t) { QVERIFY(!t.appendRecord(contact(2300001))); }) << false;
    QTest::newRow("delete of contacts not there")
        << Change([](ContactTable &t) { QCOMPARE(t.removeIds({2399999}), 0); }) << false;
    QTest::newRow("moving through the list") << Change([](ContactTable &t) {
        t.first();
        t.next();
    }) << false;
}

void TestDataModule::everyChangeOfTheListCounts()
{
    QFETCH(std::function<void(ContactTable &)>, change);
    QFETCH(bool, modified);
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    QVERIFY(!dm.contactsModified());
    for (const qint32 id : {2300001, 2300002}) {
        Contact contact;
        contact.id = id;
        QVERIFY(dm.contacts.appendRecord(contact));
    }
    QVERIFY(dm.contactsModified());
    // Filling the list set the mark, so it is cleared here; otherwise the rows that expect no
    // change could not tell. The first contact is then made current, the one that the edit and
    // delete rows work on.
    dm.markContactsSaved();
    dm.contacts.first();
    change(dm.contacts);
    QCOMPARE(dm.contactsModified(), modified);
    // Saving clears the mark whether or not the change had set it.
    dm.markContactsSaved();
    QVERIFY(!dm.contactsModified());
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
