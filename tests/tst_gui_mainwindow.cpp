/*
 * Drives the real main window from outside: it clicks navigation items, triggers actions, and
 * compares the resulting panels, captions, marks, data module state and configuration file. Each
 * test copies the shipped data into its own folder, may rewrite files there, and then builds a
 * fixture whose constructor runs the whole startup. Dialogs are replaced by a scripted
 * interaction: answers are queued before the step that asks for them, and whatever was shown is
 * read back afterwards. Changes to the data files therefore have to come before the fixture when
 * startup should see them, and after it when only a later save should be affected. Slots ending in
 * _data supply the rows for the slot of the same name.
 */
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/RecentFilesMenu.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include <algorithm>

namespace {
using Panel = MainWindow::StatusPanel;

// Expected header colour of a field that belongs to the selected family; fields outside it are
// compared with the palette's button colour instead.
const QColor highlight(0xCA, 0xF7, 0xDC);

// Builds one Profile element. The serial text goes in verbatim, so a caller can pass a whole
// Serial element, one with attributes left out, or nothing at all. The name is not escaped either
// and must be plain XML text. The hint is derived from it: "NoParity" gives "hint NoParity".
QByteArray profile(int tag, const char *name, const QByteArray &serial)
{
    return "<Profile Tag=\"" + QByteArray::number(tag) + "\" Name=\"" + name + "\" Hint=\"hint " + name +
           "\">" + serial +
           "<Limitations MaxRec=\"1000\"/><CsvHeader Value1=\"No.\" Value2=\"Radio ID\"/></Profile>";
}

// Builds a complete small configuration: language 0, diacritics off, length limit on (-1) with the
// value 16. The selDevice argument is the entire element, not just its number.
QByteArray config(const QByteArray &selDevice, const QByteArray &profiles)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n<Global><Language>0</Language>"
           "<Diacritics>0</Diacritics><LenStringLimit>-1</LenStringLimit>"
           "<LenStringLimitValue>16</LenStringLimitValue>" +
           selDevice + "</Global>\n<Device>" + profiles + "</Device>\n</Config>\n";
}

// The main window over its own data module, with scripted answers.
struct Fixture
{
    // Construction runs the window's startup, so messages about faulty data files are already in
    // ui when this returns and tests can compare them on the next line.
    explicit Fixture(const ShippedDataFolder &dir, const QString &startupCsv = {})
        : dm(DataFolder(dir.path()), ui), window(dm, ui, startupCsv)
    {
    }
    // The order of these three members matters. The data module takes ui, and the window takes
    // both, so they must be constructed in this sequence; destruction then runs in reverse and the
    // window goes first.
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    // Looks the bar up by its object name. Callers use the result without a null check, so that
    // name must stay in step with the window.
    NavBar *nav() const { return window.findChild<NavBar *>("dxNavBar1"); }
    QString panel(Panel panel) const { return window.statusPanel(panel)->text(); }
    // Clicks the centre of a navigation item found by object name, showing the window first if the
    // test has not. A failed check in here records the failure and leaves this helper, but the
    // calling test continues with its next statement.
    void click(const char *item)
    {
        if (!window.isVisible())
            window.show();
        // Mouse events need a window that is really on screen, so wait for the platform to expose
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *widget = window.findChild<QWidget *>(QLatin1String(item));
        QVERIFY2(widget, item);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. No test relies on an earlier one, because data folder and fixture are local to each.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandKeys();
    void keysWaitWhileAnOperationRuns();
    void recentFilesAndLastFolder();
    void startsWithShippedSettings();
    void switchesAndTheirConfig();
    void readOnlyConfigKeepsNewSettingForTheRun();
    void limitValue_data();
    void limitValue();
    void profileSelectionCarriesSerialGroup();
    void elevenProfilesOfferTen();
    void selDeviceNamingNoProfile();
    void missingSelDeviceOffersNothing();
    void headerColoursFollowFamily_data();
    void headerColoursFollowFamily();
    void languageSwitchRewritesTexts();
    void everyCaptionHasText_data();
    void everyCaptionHasText();
    void captionWordRules();
    void nameCaptionsFallBackToEnglish_data();
    void nameCaptionsFallBackToEnglish();
    void partialCountryFileNamesItsCountries();
    void selDeviceSaveFailureFollowsLanguage_data();
    void selDeviceSaveFailureFollowsLanguage();
    void storedLimitOutOfRange_data();
    void storedLimitOutOfRange();
    void closeKeepsAListNotSaved();
    void firstRunOpensInsideTheScreen();
    void popupMenuInOrder();
    void navBarInOrder();
    void startupOpen_data();
    void startupOpen();
};

// Pins the state after an untouched start: no dialog, English texts, the first profile selected,
// and the limit switched on at 16.
void TestMainWindow::startsWithShippedSettings()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // Checked first, since a message during startup would explain most failures further down.
    QCOMPARE(f.ui.texts(), QStringList());
    QCOMPARE(f.window.windowTitle(), InterfaceTexts::englishTitle());
    QCOMPARE(f.panel(Panel::Activity), QStringLiteral(" Digital Contact List Database"));
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: D878UV"));
    QCOMPARE(f.panel(Panel::Diacritics), QStringLiteral(" Outputs with diacritics : No"));
    QCOMPARE(f.panel(Panel::LengthLimitOn), QStringLiteral(" Outputs with length limits: Yes"));
    QCOMPARE(f.panel(Panel::LengthLimit), QStringLiteral(" Letter limit: 16"));
    QCOMPARE(f.nav()->itemMark("itSelDevice1"), NavMark::Selected);
    QCOMPARE(f.nav()->itemMark("itDclLenStrLimit"), NavMark::SwitchedOn);
    QCOMPARE(f.nav()->itemMark("itDclDiacritics"), NavMark::None);
    QCOMPARE(f.nav()->itemMark("itFSetNone"), NavMark::Selected);
    // Without filter data in use the Czech and Slovak filter cannot be chosen, and the whole
    // filter group starts collapsed.
    QVERIFY(!f.nav()->isItemEnabled("itFSetCzSk"));
    QVERIFY(!f.nav()->isGroupExpanded("grFilter"));
    QCOMPARE(f.dm.profile.tag, 10);
    QCOMPARE(f.dm.profile.maxRecords, 200000);
    // The profile holds the expected csv header word in lower case, so this text must be lower
    // case too.
    QCOMPARE(f.dm.profile.csvHeader2, QStringLiteral("radio id"));
}

// Flips both output switches and follows each one from the click to the data module, the panel and
// the saved file. The second half makes sure that saving two values did not disturb the rest of
// the configuration.
void TestMainWindow::switchesAndTheirConfig()
{
    ShippedDataFolder dir;
    const QByteArray before = TestFiles::read(dir.file("Config.xml"));
    Fixture f(dir);
    f.window.show();
    f.click("itDclDiacritics");
    QCOMPARE(f.dm.keepDiacritics, true);
    QCOMPARE(f.nav()->itemMark("itDclDiacritics"), NavMark::SwitchedOn);
    QCOMPARE(f.panel(Panel::Diacritics), QStringLiteral(" Outputs with diacritics : Yes"));
    f.click("itDclLenStrLimit");
    QCOMPARE(f.dm.limitLength, false);
    QCOMPARE(f.panel(Panel::LengthLimitOn), QStringLiteral(" Outputs with length limits: No"));

    const QByteArray after = TestFiles::read(dir.file("Config.xml"));
    // A switch that is on is stored as -1 and one that is off as 0. The two clicks go in opposite
    // directions, so both forms are covered.
    QVERIFY(after.contains("<Diacritics>-1</Diacritics>"));
    QVERIFY(after.contains("<LenStringLimit>0</LenStringLimit>"));
    // Everything else is written back as it was (the line layout may differ).
    AppConfig reread;
    QVERIFY(reread.load(dir.file("Config.xml")));
    AppConfig original;
    // The copy in the test folder has just been rewritten, so the reference values come from the
    // untouched file in the source tree.
    QVERIFY(original.load(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Config.xml")));
    QCOMPARE(reread.profiles().size(), original.profiles().size());
    QCOMPARE(reread.profiles().last().hint, original.profiles().last().hint);
    QCOMPARE(reread.read(GlobalSettings::SelectedDevice), original.read(GlobalSettings::SelectedDevice));
    QCOMPARE(reread.read(GlobalSettings::LengthLimit), 16);
    QCOMPARE(reread.webAddress("BrandMeister"), original.webAddress("BrandMeister"));
    QCOMPARE(reread.filterList("FEurope"), original.filterList("FEurope"));
    QVERIFY(after.contains("<!--"));
    // Counts opening brackets instead of comparing bytes: each tag and comment contributes one, so
    // a lost or added element changes the count while different whitespace does not.
    QCOMPARE(after.count("<"), before.count("<"));
    QCOMPARE(f.ui.texts(), QStringList());
}

// A setting that cannot be written still takes effect in memory and on the panel; the user gets
// one message and the file keeps its bytes.
void TestMainWindow::readOnlyConfigKeepsNewSettingForTheRun()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    // Write permission is removed after startup, so loading succeeds normally and it is the save
    // caused by the click that fails.
    QFile::setPermissions(dir.file("Config.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = TestFiles::read(dir.file("Config.xml"));
    f.click("itDclDiacritics");
    QCOMPARE(f.ui.messages(), QStringList{"Incorrect structure of the Config.xml file. Diacritic information "
                                          "cannot be saved."});
    QCOMPARE(f.dm.keepDiacritics, true);
    QCOMPARE(f.panel(Panel::Diacritics), QStringLiteral(" Outputs with diacritics : Yes"));
    QCOMPARE(TestFiles::read(dir.file("Config.xml")), before);
}

// The range is inclusive: 8 and 40 pass, while their neighbours 7 and 41 are refused. Text that is
// no number and an empty answer are refused in the same way.
void TestMainWindow::limitValue_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("7") << "7" << false;
    QTest::newRow("8") << "8" << true;
    QTest::newRow("40") << "40" << true;
    QTest::newRow("41") << "41" << false;
    QTest::newRow("word") << "twelve" << false;
    QTest::newRow("empty") << "" << false;
}

// Runs the limit prompt with one scripted answer. An accepted value must reach the data module,
// the panel and the file; a refused one must leave 16 in all three.
void TestMainWindow::limitValue()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    // The prompt appears and is answered while the click is being handled, so the answer has to be
    // queued beforehand.
    f.ui.inputAnswers.enqueue(answer);
    f.click("itDclSetLenStrLimitValue");
    // The first entry in shown is the prompt itself. A refusal adds its message after it.
    QCOMPARE(f.ui.shown.first().text, QStringLiteral("New value (usually 16):"));
    QCOMPARE(f.ui.shown.first().detail, QStringLiteral("Enter a text length limit between 8 and 40"));
    const QByteArray written = TestFiles::read(dir.file("Config.xml"));
    if (accepted) {
        QCOMPARE(f.ui.messages(), QStringList());
        QCOMPARE(f.dm.lengthLimit, answer.toInt());
        QCOMPARE(f.panel(Panel::LengthLimit), " Letter limit: " + answer);
        QVERIFY(written.contains(
            QByteArray("<LenStringLimitValue>" + answer.toLatin1() + "</LenStringLimitValue>")));
    } else {
        QCOMPARE(f.ui.messages(), QStringList{"You must enter a number between 8 and 40."});
        QCOMPARE(f.dm.lengthLimit, 16);
        QCOMPARE(f.panel(Panel::LengthLimit), QStringLiteral(" Letter limit: 16"));
        QVERIFY(written.contains("<LenStringLimitValue>16</LenStringLimitValue>"));
    }
    // Cancel changes nothing and says nothing.
    f.ui.shown.clear();
    f.click("itDclSetLenStrLimitValue");
    QCOMPARE(f.ui.messages(), QStringList());
}

// Switches from a profile with a full Serial element to one that has no Parity attribute, and pins
// how the serial values come out of such an incomplete group.
void TestMainWindow::profileSelectionCarriesSerialGroup()
{
    ShippedDataFolder dir;
    dir.write(
        "Config.xml",
        config(
            "<SelDevice>10</SelDevice>",
            profile(10, "Full", "<Serial BaudRate=\"115200\" DataBits=\"5\" Parity=\"1\" StopBits=\"1\"/>") +
                profile(60, "NoParity", "<Serial BaudRate=\"9600\" DataBits=\"4\" StopBits=\"3\"/>")));
    Fixture f(dir);
    f.window.show();
    QCOMPARE(f.dm.profile.baudRate, 115200);
    f.click("itSelDevice2");
    QCOMPARE(f.dm.profile.tag, 60);
    QCOMPARE(f.dm.profile.name, QStringLiteral("NoParity"));
    // Expected after the switch: the baud rate is 0 rather than the stated 9600, data bits are the
    // new 4, and parity and stop bits are both 1 as in the first profile, although the second one
    // states StopBits 3.
    QCOMPARE(f.dm.profile.baudRate, 0);
    QCOMPARE(f.dm.profile.dataBits, 4);
    QCOMPARE(f.dm.profile.parity, 1);
    QCOMPARE(f.dm.profile.stopBits, 1);
    QCOMPARE(f.nav()->itemMark("itSelDevice1"), NavMark::None);
    QCOMPARE(f.nav()->itemMark("itSelDevice2"), NavMark::Selected);
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: NoParity"));
    // The stored selection is the profile's tag, 60, and not its position in the list, 2.
    QVERIFY(TestFiles::read(dir.file("Config.xml")).contains("<SelDevice>60</SelDevice>"));
    QCOMPARE(f.nav()->itemHint("itSelDevice2"), QStringLiteral("hint NoParity"));
    QCOMPARE(f.ui.texts(), QStringList());
}

// The bar has ten device items. With eleven profiles the first ten are still offered and usable,
// and startup reports the surplus through the general device message.
void TestMainWindow::elevenProfilesOfferTen()
{
    ShippedDataFolder dir;
    QByteArray profiles;
    // Tags run from 100 to 1100, so the selected tag 1000 belongs to P10, the last profile that
    // still gets an item.
    for (int i = 1; i <= 11; ++i)
        profiles += profile(i * 100, QByteArray("P" + QByteArray::number(i)).constData(), QByteArray());
    dir.write("Config.xml", config("<SelDevice>1000</SelDevice>", profiles));
    Fixture f(dir);
    QCOMPARE(f.ui.messages(),
             QStringList{"Incorrect structure of the Config.xml file. Device information cannot "
                         "be retrieved."});
    for (int i = 1; i <= 10; ++i)
        QVERIFY(f.nav()->isItemVisible(QStringLiteral("itSelDevice%1").arg(i)));
    QCOMPARE(f.nav()->itemMark("itSelDevice10"), NavMark::Selected);
    QCOMPARE(f.dm.profile.name, QStringLiteral("P10"));

    // Selecting another profile works without a further error.
    f.window.show();
    // Drops the startup message, so the final check proves that the click itself raised nothing.
    f.ui.shown.clear();
    f.click("itSelDevice3");
    QCOMPARE(f.dm.profile.tag, 300);
    QCOMPARE(f.ui.texts(), QStringList());
}

// A SelDevice value that matches no profile is accepted silently: the devices are offered, none is
// marked, and the profile stays empty with tag 0.
void TestMainWindow::selDeviceNamingNoProfile()
{
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<SelDevice>10</SelDevice>", "<SelDevice>12345</SelDevice>");
    Fixture f(dir);
    QCOMPARE(f.ui.texts(), QStringList());
    QVERIFY(f.nav()->isItemVisible("itSelDevice1"));
    for (const QString &item : f.nav()->itemNames("grDevice"))
        QCOMPARE(f.nav()->itemMark(item), NavMark::None);
    QCOMPARE(f.dm.profile.tag, 0);
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: "));
    // With tag 0 no family applies, so even the Id column, which is highlighted for every family
    // in the colour test, has the neutral colour.
    QCOMPARE(f.window.contactGrid()->headerColor(ContactField::Id),
             f.window.palette().color(QPalette::Button));
}

// Unlike an unknown tag, a missing SelDevice element counts as a broken file: startup reports it
// and hides every device item.
void TestMainWindow::missingSelDeviceOffersNothing()
{
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<SelDevice>10</SelDevice>", "");
    Fixture f(dir);
    QCOMPARE(f.ui.messages(),
             QStringList{"Incorrect structure of the Config.xml file. Device information cannot "
                         "be retrieved."});
    for (const QString &item : f.nav()->itemNames("grDevice"))
        QVERIFY(!f.nav()->isItemVisible(item));
}

// One row per header family, keyed by profile tag. AT leaves out the last name. BlueDV and Baofeng
// share one set, without call alert, call type and remarks. RT-4D has remarks but neither last
// name, call alert nor call type. Tag 0 highlights nothing.
void TestMainWindow::headerColoursFollowFamily_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<ContactField>>("highlighted");
    using F = ContactField;
    QTest::newRow("AT") << 20
                        << QList<F>{F::Group,        F::Id,       F::CallAlertName, F::FirstName, F::City,
                                    F::CallTypeName, F::CallSign, F::State,         F::Country,   F::Remarks};
    QTest::newRow("BlueDV") << 30 << QList<F>{F::Group, F::Id,       F::FirstName, F::LastName,
                                              F::City,  F::CallSign, F::State,     F::Country};
    QTest::newRow("Baofeng") << 40 << QList<F>{F::Group, F::Id,       F::FirstName, F::LastName,
                                               F::City,  F::CallSign, F::State,     F::Country};
    QTest::newRow("RT-4D") << 60 << QList<F>{F::Group,    F::Id,    F::FirstName, F::City,
                                             F::CallSign, F::State, F::Country,   F::Remarks};
    QTest::newRow("none") << 0 << QList<F>{};
}

// Passes the tag straight to colourHeaders, so the row does not depend on which profile the
// configuration selects.
void TestMainWindow::headerColoursFollowFamily()
{
    QFETCH(int, tag);
    QFETCH(QList<ContactField>, highlighted);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.colourHeaders(tag);
    // Taken from the window's own palette at run time, because the neutral colour depends on the
    // platform style.
    const QColor neutral = f.window.palette().color(QPalette::Button);
    // Walks through all eleven fields, not just the highlighted ones. Startup has already coloured
    // the headers for tag 10, so a field left over from that family would be noticed here.
    for (ContactField field :
         {ContactField::Group, ContactField::Id, ContactField::CallAlertName, ContactField::FirstName,
          ContactField::LastName, ContactField::City, ContactField::CallTypeName, ContactField::CallSign,
          ContactField::State, ContactField::Country, ContactField::Remarks}) {
        const QColor expected = highlighted.contains(field) ? highlight : neutral;
        QCOMPARE(f.window.contactGrid()->headerColor(field), expected);
    }
}

// Switches to Czech and back within one window, so texts must be replaced in both directions and
// not merely set once at startup.
void TestMainWindow::languageSwitchRewritesTexts()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.show();
    f.click("itLangCz");
    QCOMPARE(f.window.windowTitle(), InterfaceTexts::czechTitle());
    QCOMPARE(f.dm.language, 1);
    QVERIFY(TestFiles::read(dir.file("Config.xml")).contains("<Language>1</Language>"));
    // The Czech wording is read from the loaded texts instead of being spelled out here. The next
    // check that it differs from English is needed, since otherwise the panel comparison would
    // also pass with untranslated texts.
    const QString czDevice = f.dm.texts.deviceStatus;
    QVERIFY(czDevice != QStringLiteral(" Device: "));
    QCOMPARE(f.panel(Panel::Device), czDevice + QStringLiteral("D878UV"));
    QCOMPARE(f.panel(Panel::Activity), f.dm.texts.contactListStatus);
    QCOMPARE(f.panel(Panel::Diacritics), f.dm.texts.diacriticsStatus + f.dm.texts.noText);
    QVERIFY(f.nav()->itemCaption("itDclDiacritics") != QStringLiteral("Diacritics"));
    QCOMPARE(f.window.contactGrid()->columnCaption(ContactField::FirstName), QStringLiteral("Jméno"));
    // The same action object is checked after both switches: the language change has to give
    // existing actions new text.
    QAction *open = f.window.findChild<QAction *>("actDclOpenCsv");
    QVERIFY(open);
    QVERIFY(open->text() != QStringLiteral("Open csv File"));

    f.click("itLangEn");
    QCOMPARE(f.window.windowTitle(), InterfaceTexts::englishTitle());
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: D878UV"));
    QCOMPARE(open->text(), QStringLiteral("Open csv File"));
    // Two-word grid captions contain a carriage return and line feed, which puts the second word
    // on its own header line.
    QCOMPARE(f.window.contactGrid()->columnCaption(ContactField::CallAlertName),
             QStringLiteral("Call\r\nAlert"));
    QCOMPARE(f.window.contactGrid()->columnCaption(ContactField::FirstName), QStringLiteral("First\r\nName"));
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestMainWindow::everyCaptionHasText_data()
{
    QTest::addColumn<bool>("withLanguagesFile");
    QTest::addColumn<int>("language");
    QTest::newRow("English") << true << 0;
    QTest::newRow("Czech") << true << 1;
    // Then every caption is the built-in text of its key, so a key the table lacks shows up blank.
    QTest::newRow("no Languages.xml") << false << 0;
}

// Visits menu entries, submenu titles, navigation items and the headers of both grids, looking for
// captions that are empty or consist of spaces.
void TestMainWindow::everyCaptionHasText()
{
    QFETCH(bool, withLanguagesFile);
    QFETCH(int, language);
    ShippedDataFolder dir;
    if (!withLanguagesFile)
        QVERIFY(QFile::remove(dir.file("Languages.xml")));
    Fixture f(dir);
    f.window.setLanguage(language);

    // Names are collected and reported together at the end, so one run lists all blank captions
    // instead of stopping at the first.
    QStringList blank;
    for (const QAction *action : f.window.findChildren<QAction *>()) {
        // Limits the check to actions that carry a menuItem property; other actions found under
        // the window may have no text for good reason.
        if (!action->property("menuItem").toString().isEmpty() && action->text().trimmed().isEmpty())
            blank << action->objectName();
    }
    for (const QMenu *menu : f.window.findChildren<QMenu *>()) {
        // A submenu shows its title as an item of the menu that holds it.
        const QList<QObject *> holders = menu->menuAction()->associatedObjects();
        // The menu's own action is associated with the widgets that display it. If one of those is
        // a menu, this is a submenu; a context menu opened on its own is not, and its title is not
        // checked.
        const bool isSubmenu = std::any_of(holders.cbegin(), holders.cend(),
                                           [](QObject *o) { return qobject_cast<QMenu *>(o); });
        if (isSubmenu && menu->title().trimmed().isEmpty())
            blank << menu->objectName();
    }
    for (const QString &group : f.nav()->groupNames()) {
        if (f.nav()->groupCaption(group).trimmed().isEmpty())
            blank << group;
        for (const QString &item : f.nav()->itemNames(group)) {
            // Device items without a profile are hidden and may have no caption, so only visible
            // ones count.
            if (f.nav()->isItemVisible(item) && f.nav()->itemCaption(item).trimmed().isEmpty())
                blank << item;
        }
    }
    for (const char *gridName : {"gridDCL", "gridBM"}) {
        const auto *grid = f.window.findChild<ContactGrid *>(QLatin1String(gridName));
        QVERIFY2(grid, gridName);
        // Reads headers through the view's model, by column number, so a column is checked even if
        // this test knows nothing about its field.
        const QAbstractItemModel *model = grid->view()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString().trimmed().isEmpty())
                blank << QStringLiteral("%1 column %2").arg(QLatin1String(gridName)).arg(column);
        }
    }
    QVERIFY2(blank.isEmpty(), qPrintable(blank.join(u", ")));
}

// Pins how a language file's caption is turned into a grid header. The rules differ between
// columns and depend on the number of words, where a quoted part counts as one word.
void TestMainWindow::captionWordRules()
{
    ShippedDataFolder dir;
    dir.write("Config.xml", config("<SelDevice>10</SelDevice>", profile(10, "R", QByteArray())));
    // The English section is empty, so English captions come from the built-in texts. The Czech
    // entries are made up to hit one word rule each.
    dir.write("Languages.xml", "<Languages><English/><Czech><Grid>"
                               "<GridDclCAlert>Upozornění na volání</GridDclCAlert>"
                               "<GridDclName1>Křestní \"druhé jméno\" navíc</GridDclName1>"
                               "<GridDclName2>Příjmení</GridDclName2>"
                               "<GridDclCType>Typ</GridDclCType>"
                               "<GridDclCSign>Volací   značka stanice</GridDclCSign>"
                               "<GridNoDataText>Žádná data</GridNoDataText>"
                               "</Grid></Czech></Languages>");
    Fixture f(dir);
    f.window.show();
    ContactGrid *grid = f.window.contactGrid();
    QCOMPARE(grid->columnCaption(ContactField::FirstName), QStringLiteral("First\r\nName"));
    f.click("itLangCz");
    // The call alert caption breaks after its first word and keeps the remainder together, so
    // three words give two lines.
    QCOMPARE(grid->columnCaption(ContactField::CallAlertName), QStringLiteral("Upozornění\r\nna volání"));
    // The quoted pair counts as one word, which makes three in total. Name columns do not accept
    // three words, so the caption from before the switch remains.
    QCOMPARE(grid->columnCaption(ContactField::FirstName),
             QStringLiteral("First\r\nName")); // three words: kept
    // A single word is fine for a name column and is used without a line break.
    QCOMPARE(grid->columnCaption(ContactField::LastName), QStringLiteral("Příjmení"));
    // Here a single word is not enough: "Typ" is not used and the previous two-line caption stays.
    QCOMPARE(grid->columnCaption(ContactField::CallTypeName), QStringLiteral("Call\r\nType"));
    // The run of spaces counts as one gap, the first two words are used, and the third, "stanice",
    // is dropped.
    QCOMPARE(grid->columnCaption(ContactField::CallSign), QStringLiteral("Volací\r\nznačka"));
}

// Both name captions have three words, the second one by way of a quoted pair. The Czech row
// leaves the English section empty.
void TestMainWindow::nameCaptionsFallBackToEnglish_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("languages");
    const QByteArray threeWords = "<Grid><GridDclName1>Given name here</GridDclName1>"
                                  "<GridDclName2>Family \"name of\" contact</GridDclName2></Grid>";
    QTest::newRow("English") << QByteArray("0")
                             << QByteArray("<Languages><English>" + threeWords + "</English></Languages>");
    QTest::newRow("Czech") << QByteArray("1")
                           << QByteArray("<Languages><English/><Czech>" + threeWords +
                                         "</Czech></Languages>");
}

void TestMainWindow::nameCaptionsFallBackToEnglish()
{
    // The first language applied has name captions of three words: they keep the captions the grid shows
    // before any language, the English ones, never a field's own name.
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, languages);
    ShippedDataFolder dir;
    // The language is set in the file before the window exists, so no other language has been
    // applied that could have left usable captions behind.
    dir.replace("Config.xml", "<Language>0</Language>", "<Language>" + language + "</Language>");
    dir.write("Languages.xml", languages);
    Fixture f(dir);
    QCOMPARE(f.ui.texts(), QStringList());
    for (const char *gridName : {"gridDCL", "gridBM"}) {
        const auto *grid = f.window.findChild<ContactGrid *>(QLatin1String(gridName));
        QVERIFY2(grid, gridName);
        QCOMPARE(grid->columnCaption(ContactField::FirstName), QStringLiteral("First\r\nName"));
        QCOMPARE(grid->columnCaption(ContactField::LastName), QStringLiteral("Last\r\nName"));
    }
}

// A country file with a bad entry in the middle is used up to that entry, and startup reports
// where reading stopped.
void TestMainWindow::partialCountryFileNamesItsCountries()
{
    ShippedDataFolder dir;
    dir.write("CountryCode.xml", "<CountryCode><C Code=\"230\" Country=\"Czech Republic\"/>"
                                 "<C Code=\"2x\" Country=\"Broken\"/><C Code=\"262\" Country=\"Germany\"/>"
                                 "</CountryCode>");
    Fixture f(dir);
    // The root tag takes 13 characters and the first entry 40, so column 54 is where the element
    // with the bad code begins.
    QCOMPARE(f.ui.messages(),
             QStringList{CountryCodeTable::loadErrorText() +
                         "\nCountryCode.xml: the code \"2x\" is not a number (line 1, column 54)"});
    for (qint32 id : {2300001, 2620001}) {
        Contact contact;
        contact.id = id;
        // The group is the leading part of the radio ID: 2300001 / 10000 gives 230 and 2620001 /
        // 10000 gives 262, the two valid codes in the file.
        contact.group = id / 10000;
        QVERIFY(f.dm.contacts.appendRecord(contact));
    }
    const ContactGridModel *model = f.window.contactGrid()->model();
    // Finds the contact's row by ID and asks the model for the tooltip of its group cell. The
    // result of locate is dereferenced directly, so the ID must be one of those appended above.
    const auto hint = [&](qint32 id) {
        return model->indexOfTableRow(*f.dm.contacts.locate(id), model->columnOf(ContactField::Group))
            .data(Qt::ToolTipRole);
    };
    // The entry before the bad code names its country; the one after it was never read.
    QCOMPARE(hint(2300001), QVariant(QStringLiteral("Czech Republic")));
    // A code without a known country falls back to its own number as the hint.
    QCOMPARE(hint(2620001), QVariant(QStringLiteral("262")));
}

void TestMainWindow::selDeviceSaveFailureFollowsLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << QByteArray("0")
                             << QStringLiteral(
                                    "Config.xml could not be saved: the selected device (SelDevice) "
                                    "was not written.");
    QTest::newRow("Czech") << QByteArray("1")
                           << QStringLiteral("Soubor Config.xml se nepodařilo uložit: zvolené zařízení "
                                             "(SelDevice) nebylo zapsáno.");
}

// The failure message must follow the active language, and the clicked device stays selected even
// though the file could not be updated.
void TestMainWindow::selDeviceSaveFailureFollowsLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", "<Language>" + language + "</Language>");
    Fixture f(dir);
    f.window.show();
    // Done after startup, so that the language and the old selection are read first and just the
    // save of SelDevice fails.
    QFile::setPermissions(dir.file("Config.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    f.click("itSelDevice2");
    QCOMPARE(f.ui.messages(), QStringList{message});
    QCOMPARE(f.nav()->itemMark("itSelDevice2"), NavMark::Selected);
}

// Covers what a hand-edited limit may contain. Both hexadecimal spellings are understood, so "$10"
// is 16 and "0x28" is 40. Numbers outside 8 to 40 fall back to 16 with a message in the configured
// language.
void TestMainWindow::storedLimitOutOfRange_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("used");
    QTest::addColumn<QStringList>("messages");
    const QStringList english{"The text length limit in Config.xml is not between 8 and 40; 16 is used."};
    const QStringList czech{
        "Omezení délky textu v souboru Config.xml není v rozsahu 8 až 40; použije se 16."};
    QTest::newRow("8") << QByteArray("0") << QByteArray("8") << 8 << QStringList();
    QTest::newRow("40") << QByteArray("0") << QByteArray("40") << 40 << QStringList();
    QTest::newRow("$10 is 16") << QByteArray("0") << QByteArray("$10") << 16 << QStringList();
    QTest::newRow("0x28 is 40") << QByteArray("0") << QByteArray("0x28") << 40 << QStringList();
    QTest::newRow("0") << QByteArray("0") << QByteArray("0") << 16 << english;
    QTest::newRow("7") << QByteArray("0") << QByteArray("7") << 16 << english;
    QTest::newRow("41") << QByteArray("0") << QByteArray("41") << 16 << english;
    QTest::newRow("negative") << QByteArray("0") << QByteArray("-20") << 16 << english;
    QTest::newRow("huge") << QByteArray("0") << QByteArray("1000000") << 16 << english;
    QTest::newRow("huge hexadecimal") << QByteArray("0") << QByteArray("$7FFFFFFF") << 16 << english;
    QTest::newRow("all bits set") << QByteArray("0") << QByteArray("0xFFFFFFFF") << 16 << english;
    // Too large for a 32-bit integer, yet still a number: it is reported as out of range and not
    // passed over like a word.
    QTest::newRow("beyond 32 bits") << QByteArray("0") << QByteArray("99999999999") << 16 << english;
    QTest::newRow("in Czech") << QByteArray("1") << QByteArray("0") << 16 << czech;
    // Not a number at all: the default, silently, as for a missing value.
    QTest::newRow("word") << QByteArray("0") << QByteArray("sixteen") << 16 << QStringList();
    QTest::newRow("empty") << QByteArray("0") << QByteArray("") << 16 << QStringList();
}

// Checks that the limit chosen at startup is the one in use everywhere: in the data module, on the
// panel and in the text transformation for csv output.
void TestMainWindow::storedLimitOutOfRange()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, stored);
    QFETCH(int, used);
    QFETCH(QStringList, messages);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", "<Language>" + language + "</Language>");
    dir.replace("Config.xml", "<LenStringLimitValue>16</LenStringLimitValue>",
                "<LenStringLimitValue>" + stored + "</LenStringLimitValue>");
    // Read after the replacements and before startup, so the last comparison shows whether startup
    // wrote the fallback value back.
    const QByteArray before = TestFiles::read(dir.file("Config.xml"));
    Fixture f(dir);
    QCOMPARE(f.ui.messages(), messages);
    QCOMPARE(f.dm.lengthLimit, used);
    QCOMPARE(f.panel(Panel::LengthLimit), f.dm.texts.lengthLimitStatus + QString::number(used));
    // Diacritics are off in the shipped settings, so the accents go before the cut. The plain text
    // has 28 characters: longer than the limits 8 and 16, shorter than 40, which exercises both a
    // cut and a text that fits.
    QCOMPARE(f.window.csvCommands().outputTransform().text(u"Jiří Dvořák, Česká republika"),
             OutputTransform::cut(u"Jiri Dvorak, Ceska republika", used));
    // The stored value stays as the user wrote it until a new value is set.
    QCOMPARE(TestFiles::read(dir.file("Config.xml")), before);
}

// With an empty memory there is no stored geometry, so the window has to choose a place and size
// that fit the screen.
void TestMainWindow::firstRunOpensInsideTheScreen()
{
    // The test screen is smaller than the window's first size; no window manager moves the window there.
    ShippedDataFolder dir;
    QTemporaryDir home;
    WindowMemory memory(home.filePath(u"window.ini"_qs));
    Fixture f(dir);
    // The window is not shown in this test; handing over the memory is what has to bring its
    // geometry within the screen.
    f.window.setMemory(&memory);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A precondition of the test: on a screen of at least 1393 by 721 the window would fit without
    // any adjustment, and the check below would prove nothing.
    QVERIFY2(screen.width() < 1393 || screen.height() < 721, "the screen holds the whole window anyway");
    QVERIFY2(screen.contains(f.window.geometry()),
             qPrintable(QStringLiteral("%1 outside %2")
                            .arg(QDebug::toString(f.window.geometry()), QDebug::toString(screen))));
}

// Goes through three runs over one data folder: closing an empty list, closing a list after
// cancelling and then saving, and discarding a list. It also follows the CustomCache folder, which
// a completed close removes and a refused one leaves.
void TestMainWindow::closeKeepsAListNotSaved()
{
    ShippedDataFolder dir;
    QDir(dir.path()).mkpath("CustomCache/Default");
    {
        // The inner block destroys the first window before the folder is checked and before the
        // next run starts on the same data.
        Fixture f(dir);
        f.window.show();
        f.window.close();
        QCOMPARE(f.ui.texts(), QStringList());
    }
    QVERIFY(!QDir(dir.path()).exists("CustomCache"));
    {
        Fixture f(dir);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // A profile folder of a web window used since the start; a cancelled close leaves it.
        QDir(dir.path()).mkpath("CustomCache/Default");
        Contact contact;
        contact.id = 2300001;
        QVERIFY(f.dm.contacts.appendRecord(contact));
        const QString question = QStringLiteral("The table is not empty. Save to csv file?");

        // Cancel, and a Save whose file dialog is cancelled, keep the window and the list.
        using Choice = Interaction::SaveChoice;
        // Two close attempts use one answer each. No file name is queued, so the save dialog
        // opened by the second attempt is cancelled and that close is refused as well.
        f.ui.saveChoices << Choice::Cancel << Choice::Save;
        QVERIFY(!f.window.close());
        QVERIFY(!f.window.close());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.dm.contacts.count(), 1);
        // The three entries are the question from the first attempt, the same question from the
        // second, and then the save dialog at index 2.
        QCOMPARE(f.ui.shown.size(), 3);
        QCOMPARE(f.ui.shown.at(0).kind, ScriptedInteraction::Shown::Kind::SaveDiscardCancel);
        QCOMPARE(f.ui.shown.at(0).text, question);
        QCOMPARE(f.ui.shown.at(2).kind, ScriptedInteraction::Shown::Kind::SaveFile);
        QVERIFY(QDir(dir.path()).exists("CustomCache"));

        // Saved, the list closes without a question.
        f.ui.fileAnswers.enqueue(dir.file("saved.csv"));
        f.window.saveCsv();
        QVERIFY(QFile::exists(dir.file("saved.csv")));
        f.ui.shown.clear();
        // The list still holds its contact; what suppresses the question is that it has been
        // saved, not that it is empty.
        QVERIFY(f.window.close());
        QCOMPARE(f.ui.texts(), QStringList());
        QTRY_VERIFY(!f.window.isVisible());
    }
    QVERIFY(!QDir(dir.path()).exists("CustomCache"));
    {
        Fixture f(dir);
        f.window.show();
        Contact contact;
        contact.id = 2300001;
        QVERIFY(f.dm.contacts.appendRecord(contact));
        // Discard closes the window although the contact was not saved, after asking exactly once.
        f.ui.saveChoices << Interaction::SaveChoice::Discard;
        QVERIFY(f.window.close());
        QCOMPARE(f.ui.texts(), QStringList{"The table is not empty. Save to csv file?"});
    }
}

// Compares the context menu as one list, with separators written as "-", so a moved, missing or
// additional entry shows up together with its surroundings.
void TestMainWindow::popupMenuInOrder()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    const auto *menu = f.window.findChild<QMenu *>("PopupDCL");
    QVERIFY(menu);
    QStringList items;
    for (QAction *action : menu->actions()) {
        if (action->isVisible()) // the recent files show once there are any
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(items,
             (QStringList{"Open csv File", "Read From Device", "-", "Download from Odska website",
                          "Download from HAM DMR cz website", "Import From BrandMeister",
                          "Trusted Certificate Authority", "-", "Search ID", "Insert Record", "Edit Record",
                          "Bulk writing", "Delete Selected Records", "Delete All Records", "-",
                          "Write To Device", "Fit to Radio…", "Save as csv File"}));
    // The submenu appears above as the single entry "Bulk writing", so its own entries are checked
    // separately.
    const auto *bulk = f.window.findChild<QMenu *>("pupDclBulkEdit");
    QVERIFY(bulk);
    QStringList bulkItems;
    for (QAction *action : bulk->actions())
        bulkItems << action->text();
    QCOMPARE(bulkItems, (QStringList{"City", "State*Prov", "Country", "Remarks", "Call Type", "Call Alert"}));
}

// Fixes the names, order, tags and English captions of the navigation bar. Device items are left
// out because their captions come from the configured profiles.
void TestMainWindow::navBarInOrder()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    const NavBar *nav = f.nav();
    // The tag is what a click reports as the item's group.
    QStringList groups;
    // Joins name, tag and caption into one text, for example "grFilter 2 Filters for BM", so a
    // single comparison covers all three along with the order.
    for (const QString &group : nav->groupNames())
        groups
            << QStringLiteral("%1 %2 %3").arg(group).arg(nav->groupTag(group)).arg(nav->groupCaption(group));
    QCOMPARE(groups, (QStringList{"grDevice 0 Device", "grLang 1 Language", "grFilter 2 Filters for BM",
                                  "grSetting 3 Output settings"}));
    const auto items = [nav](const char *group) {
        QStringList list;
        for (const QString &item : nav->itemNames(QLatin1String(group)))
            list << item + u' ' + nav->itemCaption(item);
        return list;
    };
    QCOMPARE(items("grLang"), (QStringList{"itLangEn English", "itLangCz Česky"}));
    QCOMPARE(items("grFilter"),
             (QStringList{"itFSetNone No", "itFSetCzSk CZ + SK", "itFSetEurope Europe", "itFSetUsa USA",
                          "itFSetNAmerica North America", "itFSetSAmerica South America", "itFSetAsia Asia",
                          "itFSetAfrica Africa", "itFSetAustralia Australia"}));
    QCOMPARE(items("grSetting"), (QStringList{"itDclDiacritics Diacritics", "itDclLenStrLimit Length limit",
                                              "itDclSetLenStrLimitValue Limit value"}));
    // Language items show their flag and the limit value item has its own symbol, regardless of
    // what is selected.
    QCOMPARE(nav->itemMark("itLangEn"), NavMark::FlagEnglish);
    QCOMPARE(nav->itemMark("itLangCz"), NavMark::FlagCzech);
    QCOMPARE(nav->itemMark("itDclSetLenStrLimitValue"), NavMark::LimitValue);
}

// The rows differ in selected device and file format. The AT file begins with a UTF-8 byte order
// mark and has ten quoted columns; the RT-4D file has seven unquoted ones. A mismatch between the
// two leads to a question.
void TestMainWindow::startupOpen_data()
{
    QTest::addColumn<QByteArray>("selDevice");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("contacts");
    const QByteArray at =
        "\xEF\xBB\xBF\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\","
        "\"Remarks\",\"Call Type\",\"Call Alert\"\r\n\"1\",\"2300001\",\"OK1AB\",\"Jan\",\"Brno\","
        "\"\",\"\",\"\",\"Group Call\",\"Ring\"\r\n";
    // The header decides the family here: the text contains no quotes, no record number and no
    // call columns.
    const QByteArray rt4d =
        "Radio ID,Callsign,Name,City,State,Country,Remarks\r\n2300001,OK1AB,Jan,Brno,,,\r\n"
        "2300002,OK1CD,Eva,Praha,,,\r\n";
    QTest::newRow("selected family") << QByteArray("10") << at << QList<bool>{} << QStringList{} << 1;
    QTest::newRow("RT-4D with RT-4D selected")
        << QByteArray("60") << rt4d << QList<bool>{} << QStringList{} << 2;
    QTest::newRow("another radio's file, Cancel")
        << QByteArray("10") << rt4d << QList<bool>{false}
        << QStringList{"Selected device: D878UV, the selected csv file is intended for the device RT-4D, "
                       "open "
                       "anyway?"}
        << 0;
}

// Starts the window with a csv file on its command line argument and checks the questions asked,
// the contacts loaded and the count in the footer.
void TestMainWindow::startupOpen()
{
    QFETCH(QByteArray, selDevice);
    QFETCH(QByteArray, file);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, texts);
    QFETCH(int, contacts);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<SelDevice>10</SelDevice>", "<SelDevice>" + selDevice + "</SelDevice>");
    dir.write("start.csv", file);
    Fixture f(dir, dir.file("start.csv"));
    // Answers are queued after construction and before the window is shown, so this relies on the
    // file being opened later, once events run.
    for (bool answer : answers)
        f.ui.yesAnswers.enqueue(answer);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The questions are awaited before the count. In the Cancel row the count is 0 from the
    // outset, so waiting for it alone would finish before the file had been looked at.
    QTRY_COMPARE(f.ui.texts(), texts);
    QTRY_COMPARE(f.dm.contacts.count(), contacts);
    QCOMPARE(f.window.contactGrid()->footerText(), QStringLiteral("Count: %1").arg(contacts));
    // Record 0 exists only if something was loaded. Both files have "Brno" in their first row,
    // which proves that the city column was found in either layout.
    if (contacts > 0)
        QCOMPARE(f.dm.contacts.record(0).city, QStringLiteral("Brno"));
    f.ui.yesAnswers.enqueue(false); // the save offer on closing
}

// Checks the shortcuts of the commands first, and then sends one real key press to prove that a
// shortcut reaches its command.
void TestMainWindow::commandKeys()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // Returns all keys of a command, found by object name, or an empty list if there is no such
    // action.
    const auto keysOf = [&f](const char *command) {
        const QAction *action = f.window.findChild<QAction *>(QLatin1String(command));
        return action ? action->shortcuts() : QList<QKeySequence>();
    };
    QCOMPARE(keysOf("actDclOpenCsv"), QList<QKeySequence>{QKeySequence(QKeySequence::Open)});
    // Ctrl+S saves into the file the list came from; the command that always asks has no key of its own.
    QCOMPARE(keysOf("actDclSaveCsv"), QList<QKeySequence>{});
    QCOMPARE(keysOf("actFileSave"), QList<QKeySequence>{QKeySequence(QKeySequence::Save)});
    QCOMPARE(keysOf("actDclFind"), QList<QKeySequence>{QKeySequence(QKeySequence::Find)});
    QCOMPARE(keysOf("actDCLInsert"), QList<QKeySequence>{QKeySequence(Qt::Key_Insert)});
    // F2 must come first, as the first shortcut is the one a menu displays; Return is an
    // additional key for the same command.
    QCOMPARE(keysOf("actDCLEdit").value(0), QKeySequence(Qt::Key_F2));
    QVERIFY(keysOf("actDCLEdit").contains(QKeySequence(Qt::Key_Return)));
    QCOMPARE(keysOf("actDclDelSelRec"), QList<QKeySequence>{QKeySequence(QKeySequence::Delete)});
    QVERIFY(f.window.findChild<QAction *>("actDclOpenCsv")->isShortcutVisibleInContextMenu());

    // A key reaches its command: Ctrl+O asks for the file to open.
    f.window.show();
    f.window.activateWindow();
    // Qt matches shortcuts against the active window, so a key sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.contactGrid()->setFocus();
    f.ui.fileAnswers.enqueue(QString()); // cancelled
    QTest::keyClick(f.window.contactGrid(), Qt::Key_O, Qt::ControlModifier);
    // One dialog and no more: the cancelled file dialog must not be followed by a question or an
    // error.
    QTRY_COMPARE(f.ui.shown.size(), 1);
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::OpenFile);
}

// While progress is running, commands are ignored without a dialog, and they work again as soon as
// it has ended.
void TestMainWindow::keysWaitWhileAnOperationRuns()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // A long operation lets events run; a command key pressed meanwhile must not start a second command.
    f.window.progress().begin(QStringLiteral("busy"), 10);
    // Triggers the actions directly, so the check covers every way to a command and not just its
    // key.
    f.window.findChild<QAction *>("actDclOpenCsv")->trigger();
    f.window.findChild<QAction *>("actDclFind")->trigger();
    QVERIFY(f.ui.shown.isEmpty());
    f.window.progress().end(QString());
    // An empty file name cancels the dialog, leaving one shown entry as proof that the command
    // ran.
    f.ui.fileAnswers.enqueue(QString());
    f.window.findChild<QAction *>("actDclOpenCsv")->trigger();
    QCOMPARE(f.ui.shown.size(), 1);
}

// Uses two runs that share one memory file: the first opens a csv file, the second must offer it
// again and start in its folder.
void TestMainWindow::recentFilesAndLastFolder()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString memoryFile = home.filePath(u"window.ini"_qs);
    const QString csv = home.filePath(u"list.csv"_qs);
    // The copy is placed outside the data folder, so the remembered folder can be told apart from
    // a default one.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_FIXTURES "/csv/bluedv-quotes-to-at/input"), csv));
    {
        Fixture f(dir);
        WindowMemory memory(memoryFile);
        f.window.setMemory(&memory);
        // With no remembered files the submenu is hidden; it appears after the first successful
        // open.
        QVERIFY(!f.window.recentFilesMenu()->menuAction()->isVisible());
        f.ui.fileAnswers.enqueue(csv);
        f.ui.yesAnswers.enqueue(true); // a BlueDV file while an AT radio is selected
        f.window.openCsv();
        QVERIFY2(f.dm.contacts.count() > 0, qPrintable(f.ui.texts().join(u'|')));
        QCOMPARE(f.window.csvCommands().startFolder, home.path());
        QVERIFY(f.window.recentFilesMenu()->menuAction()->isVisible());
        QCOMPARE(f.window.recentFilesMenu()->files(), QStringList{csv});
        // Only the end of the text is compared, which leaves the entry free to put something in
        // front of the path.
        QVERIFY(f.window.recentFilesMenu()->actions().first()->text().endsWith(csv));
    }
    // The next run offers the file again and starts its dialogs in its folder; opening it over a list asks
    // first.
    Fixture f(dir);
    // A new object on the same file, so the list below comes from disk and not from the first run.
    WindowMemory memory(memoryFile);
    QCOMPARE(memory.recentFiles(), QStringList{csv});
    f.window.setMemory(&memory);
    QCOMPARE(f.window.csvCommands().startFolder, home.path());
    Contact contact;
    // One contact is enough to make the list non-empty, which is what causes the question before a
    // recent file is opened.
    contact.id = 7;
    QVERIFY(f.dm.contacts.appendRecord(contact));
    // The refusal must stop the open at once: no further question follows and the single contact
    // is still there.
    f.ui.yesAnswers.enqueue(false);
    f.window.recentFilesMenu()->actions().first()->trigger();
    QCOMPARE(f.ui.texts(), QStringList{u"The table is not empty. Delete all existing items?"_qs});
    QCOMPARE(f.dm.contacts.count(), 1);
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_gui_mainwindow.moc"
