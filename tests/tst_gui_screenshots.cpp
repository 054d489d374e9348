// Shows the main window as a user sees it, with a few hundred contacts, in English and in Czech, and while it
// writes a few thousand to a simulated radio, the user list page, the web window over a user table served
// from the loopback interface, the settings dialog in both languages, the Fit to Radio dialog over a list
// larger than the radio holds, the Update From dialog and the message after a verified write. With
// VELMORA_SCREENSHOT_DIR set it also saves the pictures there (the README shows them from docs/).
#include "LoopbackHttpServer.h"
#include "ModalDriver.h"
#include "RadioSimulator.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/grid/ColumnFilter.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "core/settings/ConnectionSettingsCommands.h"
#include "core/transfer/RadioTransferCommands.h"
#include "gui/dialogs/SettingsDialog.h"
#include "gui/grid/ColumnFilterPopup.h"
#include "gui/grid/ColumnValueListModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridHeader.h"
#include "gui/mainwindow/ElidingLabel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/QtInteraction.h"
#include "gui/userlist/UserListPage.h"
#include "gui/web/BrowserProfileFolder.h"
#include "gui/web/WebBrowserWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {
// `count` contacts, their IDs `idStep` apart.
void fillContacts(ContactTable &table, int count = 320, int idStep = 37)
{
    // The lists differ in length and are stepped through at different rates, so the combinations
    // vary while each run gives the same contacts. Other tests count on that: with 320 contacts
    // exactly 42 are named Novák.
    const QStringList first{"Jan",    "Petr",  "Zdeněk", "Jiří",  "Hana",
                            "Martin", "Tomáš", "Eva",    "Pavel", "Lukáš"};
    const QStringList last{"Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák"};
    const QStringList cities{"Praha", "Brno", "Ostrava", "Plzeň", "Liberec", "Olomouc", "České Budějovice"};
    const QStringList states{"Praha", "Jihomoravský", "Moravskoslezský", "Plzeňský", "Liberecký"};
    const QStringList skCities{"Bratislava", "Košice", "Žilina", "Nitra"};
    table.suspendListeners();
    for (int i = 0; i < count; ++i) {
        Contact c;
        // One contact in five is Slovak: i = 4, 9, 14 and so on.
        const bool slovak = i % 5 == 4;
        // With a step of 37, i = 5 gives 2300196 and i = 4, a Slovak, gives 2310159. A Czech and a
        // Slovak ID could meet only if some multiple of the step were exactly 10000, which neither
        // 37 nor 3 allows. Check this before using another step.
        const qint32 id = (slovak ? 2310000 : 2300000) + idStep * i + 11;
        c.id = id;
        c.group = GroupRule::fromId(id);
        c.firstName = first[i % first.size()];
        // Three contacts in a row share a surname before the next one comes, and after 24 contacts
        // the eight surnames start again.
        c.lastName = last[(i / 3) % last.size()];
        c.city = slovak ? skCities[i % skCities.size()] : cities[i % cities.size()];
        c.state = slovak ? QString() : states[i % states.size()];
        // The sign is worked out from i alone. For i = 5 it is OK, the digit 6, then F, J (35 % 26
        // = 9) and P, so OK6FJP.
        c.callSign = (slovak ? QStringLiteral("OM") : QStringLiteral("OK")) + QString::number(1 + i % 9) +
                     QChar(u'A' + i % 26) + QChar(u'A' + (i * 7) % 26) + QChar(u'A' + (i * 3) % 26);
        c.country = slovak ? QStringLiteral("Slovakia") : QStringLiteral("Czech Republic");
        c.callType = 0;
        // Contacts 0, 17, 34 and so on carry the alert. The Update From test relies on it being
        // set for some of them.
        c.callAlert = i % 17 == 0 ? 1 : 0;
        (void)table.appendRecord(c);
    }
    table.resumeListeners();
}
// A downloaded user list of a few hundred users in eight countries, in ID order.
void fillUsers(ContactTable &table)
{
    struct Country
    {
        qint32 code;
        const char *country;
        QStringList first;
        QStringList last;
        QStringList cities;
    };
    // The countries stand in ascending order of their codes, which is what puts the finished list
    // in ID order. The first names matter too, as the user list test counts those that begin with
    // J.
    const QList<Country> countries = {
        {230,
         "Czech Republic",
         {"Jan", "Petr", "Jiří", "Pavel", "Tomáš"},
         {"Novák", "Dvořák", "Černý", "Veselý"},
         {"Praha", "Brno", "Ostrava"}},
        {231, "Slovakia", {"Peter", "Marek", "Ján"}, {"Kováč", "Horváth", "Tóth"}, {"Bratislava", "Košice"}},
        {234,
         "United Kingdom",
         {"John", "David", "Mark", "Paul"},
         {"Smith", "Jones", "Taylor"},
         {"London", "Leeds", "Bristol"}},
        {262,
         "Germany",
         {"Hans", "Peter", "Jürgen", "Michael"},
         {"Müller", "Schmidt", "Weber"},
         {"Berlin", "München", "Hamburg"}},
        {310,
         "United States",
         {"John", "Mike", "David", "James"},
         {"Johnson", "Brown", "Miller"},
         {"Denver", "Austin", "Boston"}},
        {460, "China", {"Wei", "Jun", "Lei"}, {"Wang", "Li", "Zhang"}, {"Beijing", "Shanghai"}},
        {505, "Australia", {"Jack", "Liam", "Noah"}, {"Wilson", "Taylor", "White"}, {"Sydney", "Perth"}},
        {724, "Brazil", {"João", "Pedro", "Lucas"}, {"Silva", "Santos", "Souza"}, {"São Paulo", "Recife"}},
    };
    // The table is emptied first, so the counts expected later do not depend on what it held.
    table.clear();
    table.suspendListeners();
    for (const Country &country : countries) {
        for (int i = 0; i < 60; ++i) {
            Contact c;
            // Sixty users reach at most 11 + 59 * 37 = 2194 above the country's base, well under
            // the 10000 between one code and the next, so the IDs stay unique and ascending.
            c.id = country.code * 10000 + 11 + i * 37;
            c.group = country.code;
            c.firstName = country.first[i % country.first.size()];
            // Halving i gives two neighbours the same surname, so first name and surname do not
            // move in step.
            c.lastName = country.last[(i / 2) % country.last.size()];
            c.city = country.cities[i % country.cities.size()];
            // The letter comes from the country code and the number from i: for code 230 the
            // remainder is 22, so the first user is W1000.
            c.callSign = QStringLiteral("%1%2").arg(QChar(u'A' + country.code % 26)).arg(1000 + i * 7);
            c.country = QString::fromUtf8(country.country);
            c.callType = 0;
            c.callAlert = 0;
            (void)table.appendRecord(c);
        }
    }
    table.resumeListeners();
}

// The main window over the shipped data files with Config.xml's language set to `language` ("0" or "1").
struct WindowInLanguage
{
    // The language has to be in Config.xml before the data module is built over the folder, so the
    // folder is prepared in the first initializer. The window is neither filled nor shown here;
    // that is left to the test.
    explicit WindowInLanguage(const QByteArray &language)
        : dir(withLanguage(language)), dm(DataFolder(dir->path()), ui), window(dm, ui, QString())
    {
    }
    // Static because it runs while the object is still being built, when no other member exists
    // yet.
    static std::unique_ptr<ShippedDataFolder> withLanguage(const QByteArray &language)
    {
        auto folder = std::make_unique<ShippedDataFolder>();
        // The text is exchanged as it stands in the shipped file, so that file must hold the
        // element in just this form. For "0" the exchange leaves the content as it was.
        folder->replace("Config.xml", "<Language>0</Language>", "<Language>" + language + "</Language>");
        return folder;
    }
    // Members are built in this order and destroyed in reverse: the folder must be there before
    // the data module reads it, and may go only after the window and the module have gone.
    std::unique_ptr<ShippedDataFolder> dir;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
};

// The window with its pop-ups where the screen shows them (a pop-up is a window of its own).
QImage windowWithPopups(QWidget &window)
{
    // Grabbing a widget draws it and its children but no other top-level window, so pop-ups have
    // to be painted in afterwards.
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    for (QWidget *popup : QApplication::topLevelWidgets()) {
        // The test asks for all the bits of Qt::Popup. Qt::Tool and Qt::ToolTip contain those bits
        // as well, so a visible tool tip would also be drawn.
        if (popup != &window && popup->isVisible() && popup->windowFlags().testFlag(Qt::Popup))
            painter.drawImage(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))),
                              popup->grab().toImage());
    }
    return picture;
}

// The window with the modal dialog drawn where the screen shows it.
QImage windowWithDialog(QWidget &window, QWidget &dialog)
{
    // The dialog is passed in, as its window type would not pass the pop-up test above. What
    // reaches beyond the window's own rectangle is cut off, because the picture keeps the window's
    // size.
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(window.mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0))), dialog.grab().toImage());
    return picture;
}

// A failed check returns from this helper only. The test is marked as failed, but its remaining
// lines still run.
void saveScreenshot(const QImage &picture, const QString &file)
{
    QVERIFY(!picture.isNull());
    // An unset variable gives an empty string, and the picture is then checked but not written.
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}
} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow_data();
    void mainWindow();
    void quickFilter_data();
    void quickFilter();
    void writingToRadio();
    void userListPage_data();
    void userListPage();
    void webWindow();
    void settingsDialog_data();
    void settingsDialog();
    void fitToRadio();
    void updateFrom();
};

void TestScreenshots::mainWindow_data()
{
    // The language is a byte array because it is put into the bytes of Config.xml.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("grouped");
    // A menu of the bar to open; then only the bar, the toolbar and the menu are kept.
    QTest::addColumn<QString>("menu");
    // Two contacts deleted first, so that Undo names a step.
    QTest::addColumn<bool>("edited");
    QTest::newRow("English") << QByteArray("0") << "main-window-en.png"
                             << "Count: 320" << false << QString() << false;
    QTest::newRow("Czech") << QByteArray("1") << "main-window-cs.png"
                           << "Počet: 320" << false << QString() << false;
    QTest::newRow("English, grouped by city") << QByteArray("0") << "main-window-grouped-en.png"
                                              << "Count: 320" << true << QString() << false;
    QTest::newRow("English, File menu") << QByteArray("0") << "menu-bar-en.png"
                                        << "Count: 320" << false << "mnuFile" << false;
    QTest::newRow("Czech, File menu") << QByteArray("1") << "menu-bar-cs.png"
                                      << "Počet: 320" << false << "mnuFile" << false;
    // Two of the 320 contacts are deleted before the picture, so the footer expects 318.
    QTest::newRow("English, Edit menu with Undo named") << QByteArray("0") << "undo-menu-en.png"
                                                        << "Count: 318" << false << "mnuEdit" << true;
}

void TestScreenshots::mainWindow()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, file);
    QFETCH(QString, footer);
    QFETCH(bool, grouped);
    QFETCH(QString, menu);
    QFETCH(bool, edited);
    WindowInLanguage in(language);
    ScriptedInteraction &ui = in.ui;
    DataModule &dm = in.dm;
    MainWindow &window = in.window;
    fillContacts(dm.contacts);
    window.resize(1393, 721);
    // Where the screen holds the window's left edge: a menu is kept on the screen.
    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This is the contact made with i = 5, ID 2300196. It exists because 5 is not one of the
    // Slovak places, whose IDs start from 2310000.
    window.contactGrid()->setCurrentId(2300011 + 37 * 5);
    if (grouped) {
        // The current contact's group (Olomouc) opens; the others stay closed.
        window.contactGrid()->groupBy(ContactField::City);
        // Grouping rearranges the rows, but the current contact must stay the same one.
        QCOMPARE(window.contactGrid()->currentId(), std::optional<qint32>(2300011 + 37 * 5));
    }
    if (edited) {
        // The contacts made with i = 2 and i = 3, both Czech, so the two IDs are in the list.
        window.contactGrid()->selectIds({2300011 + 37 * 2, 2300011 + 37 * 3});
        // The deletion asks first, and the answer must be waiting when the action is triggered.
        ui.yesAnswers.enqueue(true);
        window.commandAction(MainWindow::Command::DeleteSelected)->trigger();
        QTRY_COMPARE(dm.contacts.count(), 318);
        QVERIFY(window.isWindowModified());
        // The question about the deletion has been recorded by now. It is cleared so that the
        // check below, which expects no texts, covers only what comes unasked.
        ui.shown.clear();
        ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
    }
    QCOMPARE(window.contactGrid()->footerText(), footer);
    QCOMPARE(ui.texts(), QStringList());

    QImage picture = window.grab().toImage();
    // With no menu named in the row, the picture of the whole window stays.
    if (auto *opened = menu.isEmpty() ? nullptr : window.findChild<QMenu *>(menu)) {
        // Making the menu's entry active in the bar opens it, as a click there would.
        window.menuBar()->setActiveAction(opened->menuAction());
        QTRY_VERIFY(opened->isVisible());
        // The menu is a window of its own, so its place is carried over through screen coordinates
        // into those of the main window.
        const QRect place(window.mapFromGlobal(opened->mapToGlobal(QPoint(0, 0))), opened->size());
        // The cut starts at the window's top left corner, ends 24 pixels below the menu and is at
        // least 560 wide. A menu whose right edge is at 339 would ask for 379 and gets 560; one
        // ending at 600 gets 640.
        picture = windowWithPopups(window).copy(
            QRect(0, 0, std::max(560, place.right() + 40), place.bottom() + 24));
        opened->close();
    }
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}

void TestScreenshots::quickFilter_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("footer");
    // The surname changes after every third contact and the eight surnames repeat after 24, so
    // Novák falls on i = 0 to 2, 24 to 26 and so on up to 312 to 314: 14 runs of three, which is
    // 42.
    QTest::newRow("English") << QByteArray("0") << "quick-filter-en.png"
                             << "Count: 42 of 320";
    QTest::newRow("Czech") << QByteArray("1") << "quick-filter-cs.png"
                           << "Počet: 42 z 320";
}

void TestScreenshots::quickFilter()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, file);
    QFETCH(QString, footer);
    ShippedDataFolder dir;
    // Done before the data module is built over the folder, so that the window comes up in this
    // language.
    dir.replace("Config.xml", "<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    fillContacts(dm.contacts);
    window.resize(1280, 1024);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.contactGrid()->sortBy(ContactField::LastName, Qt::AscendingOrder);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("edQuickFilter"));
    QVERIFY(box);
    QTest::keyClicks(box, QStringLiteral("novak"));
    QTRY_COMPARE(window.contactGrid()->footerText(), footer);
    QCOMPARE(ui.texts(), QStringList());

    const QImage picture = window.grab().toImage();
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));

    // Nothing is cut off without a hint that shows it whole: status panels and header captions.
    for (int panel = 0; panel < MainWindow::StatusPanelCount; ++panel) {
        // The cast gives null for a label of another kind, and the next check then fails instead
        // of the test reading through a null pointer.
        auto *label = qobject_cast<ElidingLabel *>(window.statusPanel(MainWindow::StatusPanel(panel)));
        QVERIFY(label);
        QVERIFY2(label->geometry().right() <= window.width(), qPrintable(label->text()));
        // Only a shortened text needs a hint, and the hint must give the text in full.
        if (label->shownText() != label->text())
            QCOMPARE(label->toolTip(), label->text());
    }
    ContactGridHeader *header = window.contactGrid()->header();
    for (int section = 0; section < header->count(); ++section) {
        // A hidden section has nothing to point at, and a caption that fits needs no hint.
        if (header->isSectionHidden(section) || !header->isCaptionElided(section))
            continue;
        // The point is in the coordinates of the header's viewport, where the help event is sent;
        // the event also needs the same point on the screen.
        const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
        QHelpEvent hint(QEvent::ToolTip, middle, header->viewport()->mapToGlobal(middle));
        QApplication::sendEvent(header->viewport(), &hint);
        const ContactField field = window.contactGrid()->model()->fieldAt(section);
        // The tool tip's text is shared by the whole application, so it may still be that of the
        // section before. Polling waits until it changes to this column's caption.
        QTRY_COMPARE(QToolTip::text(), window.contactGrid()->columnCaptionLine(field));
    }
}

void TestScreenshots::writingToRadio()
{
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    // Enough rows that the gauge is seen part-way.
    fillContacts(dm.contacts, 2000, 3);
    // The simulator offers a pseudo terminal in place of a serial port. Where none can be had, the
    // test fails with the reason.
    RadioSimulator radio;
    if (!radio.start())
        QFAIL(qPrintable(u"no pty: "_qs + radio.errorText()));
    // The simulator's port is the only name handed over, so the write cannot go to another port of
    // the machine.
    window.transferCommands().setPortNames(QStringList{radio.portPath()});
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.contactGrid()->setCurrentId(2300011 + 3 * 5);

    // Taken from inside the write, once the gauge of the contact rows is about half full.
    const auto *gauge = window.findChild<QProgressBar *>(QStringLiteral("Gauge"));
    QVERIFY(gauge);
    const QString writing = dm.texts.writingDeviceStatus;
    QImage picture;
    QString phase;
    // The write runs inside the trigger below, so the picture has to be taken from a signal sent
    // meanwhile. The window is the context object, which makes the function run in the window's
    // thread, where widgets may be drawn. It refers to local variables, so they have to outlive
    // the transfer.
    connect(&radio, &RadioSimulator::frameReceived, &window, [&](const QByteArray &frame) {
        // A picture already taken ends the matter, so the first fitting frame wins. The limit of
        // 1000 passes over stages with a shorter gauge. With a maximum of 2000, the frame that
        // finds the value at 1000 or above is used.
        if (!picture.isNull() || !frame.startsWith('W') || !gauge->isVisible() || gauge->maximum() < 1000 ||
            gauge->value() * 2 < gauge->maximum())
            return;
        // The status text is kept from the same moment as the picture, to prove afterwards that
        // the window was writing and not reading back.
        phase = window.statusPanel(MainWindow::StatusPanel::Activity)->text();
        picture = window.grab().toImage();
    });
    auto *write = window.findChild<QAction *>(QStringLiteral("actDclWriteDevice"));
    QVERIFY(write);
    // The trigger returns only when the write and the reading back are over, which is why the
    // message can be compared on the next line without waiting.
    write->trigger();
    // The window reads every write back unless told not to.
    QCOMPARE(ui.texts(), QStringList{u"Verified: 2,000 of 2,000 contacts read back as written."_qs});
    // An empty picture means that no frame met the conditions above during the write.
    QVERIFY(!picture.isNull());
    QVERIFY2(phase.startsWith(writing), qPrintable(phase));

    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(QStringLiteral("transfer-write.png"))));

    // The message the window gives after that write, in the box a user sees.
    QImage message;
    // Showing the message blocks until its box is closed, so the driver must exist beforehand. It
    // takes the picture while the box is open and then accepts it, which lets the call below
    // return.
    ModalDriver driver([&](QDialog *box) {
        message = windowWithDialog(window, *box);
        box->accept();
    });
    // The scripted interaction only recorded the text. The real one is used here to put that same
    // text in a box over the window.
    QtInteraction(&window).showMessage(ui.texts().constFirst(), Interaction::MessageKind::Information);
    // Without this check, a box that never opened would go unnoticed until the picture turned out
    // empty.
    QVERIFY(driver.opened());
    saveScreenshot(message, QStringLiteral("verify-en.png"));
}

void TestScreenshots::userListPage_data()
{
    QTest::addColumn<bool>("popup");
    QTest::addColumn<QString>("file");
    QTest::newRow("region") << false << "userlist-region.png";
    QTest::newRow("header filter") << true << "userlist-header-filter.png";
}

void TestScreenshots::userListPage()
{
    QFETCH(bool, popup);
    QFETCH(QString, file);
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    fillUsers(dm.userList);
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showUserListPage();
    // Europe; for the pop-up, first names that begin with "J" as well.
    window.selectRegionFilter(1002);
    UserListPage *page = window.userListPage();
    // Four of the eight countries lie in Europe, those with the codes 230, 231, 234 and 262, and
    // each has 60 users: 240.
    QCOMPARE(page->grid()->footerText(), QStringLiteral("Count: 240"));
    if (popup) {
        ColumnFilter names;
        names.setTextCondition(ColumnFilter::TextMatch::BeginsWith, QStringLiteral("j"));
        page->setColumnFilter(ContactField::FirstName, names);
        // Names beginning with J, whatever the case: Jan and Jiří are 24 of the 60 Czechs, Ján 20
        // of the Slovaks, John 15 of the British and Jürgen 15 of the Germans, together 74.
        QCOMPARE(page->grid()->footerText(), QStringLiteral("Count: 74"));
        page->openColumnFilter(ContactField::FirstName);
        // Asked for only after the filter has been opened, and checked for null before it is used.
        ColumnFilterPopup *filter = page->columnFilterPopup();
        QVERIFY(filter);
        QVERIFY(QTest::qWaitForWindowExposed(filter));
        // One name taken off the list, so the check boxes show both states.
        ColumnValueListModel *values = filter->valueList();
        // The name is searched for by its text, so the step does not depend on the order in which
        // the names are listed.
        for (int row = 1; row < values->rowCount(); ++row) {
            if (values->index(row).data(Qt::EditRole).toString() == QLatin1String("Hans"))
                QVERIFY(values->setData(values->index(row), Qt::Unchecked, Qt::CheckStateRole));
        }
    }
    QCOMPARE(ui.texts(), QStringList());

    // The filter is a top-level window, so grabbing the main window alone would leave it out of
    // the picture.
    const QImage picture = windowWithPopups(window);
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}

// A user table as the Odska site shows it once the user has logged in.
QByteArray odskaUserPage()
{
    struct User
    {
        // The fields stand in the order of the table's columns, and the rows below are written in
        // that order too. A field moved here must be moved in the heading and in the list as well.
        const char *id, *name, *city, *sign, *country, *radio, *state;
    };
    const User users[] = {
        {"2300011", "Jan", "Praha", "OK1JAN", "Czech Republic", "AnyTone 878", "Hlavní město Praha"},
        {"2300048", "Petr", "Brno", "OK2PTR", "Czech Republic", "TYT MD-380", "Jihomoravský kraj"},
        {"2300085", "Zdeněk", "Ostrava", "OK2ZDN", "Czech Republic", "RT-4D", "Moravskoslezský kraj"},
        {"2300122", "Jiří", "Plzeň", "OK1JRI", "Czech Republic", "AnyTone 578", "Plzeňský kraj"},
        {"2300159", "Hana", "Liberec", "OK1HNA", "Czech Republic", "Hytera PD785", "Liberecký kraj"},
        {"2300196", "Martin", "Olomouc", "OK2MRT", "Czech Republic", "AnyTone 878", "Olomoucký kraj"},
        {"2300233", "Tomáš", "České Budějovice", "OK1TMS", "Czech Republic", "Baofeng DM-1701",
         "Jihočeský kraj"},
        {"2300270", "Eva", "Hradec Králové", "OK1EVA", "Czech Republic", "TYT MD-UV390",
         "Královéhradecký kraj"},
        {"2310014", "Ján", "Bratislava", "OM1JAN", "Slovakia", "AnyTone 878", "Bratislavský kraj"},
        {"2310051", "Peter", "Košice", "OM8PTR", "Slovakia", "RT-4D", "Košický kraj"},
        {"2310088", "Marek", "Žilina", "OM5MRK", "Slovakia", "Motorola DP4800", "Žilinský kraj"},
    };
    QByteArray rows;
    for (const User &u : users) {
        // Starting from a QByteArray makes each plus sign join bytes, where two plain character
        // pointers could not be added. The values go in without escaping, so they must not contain
        // markup characters.
        rows += QByteArray("<tr><td>") + u.id + "</td><td>" + u.name + "</td><td>" + u.city + "</td><td>" +
                u.sign + "</td><td>" + u.country + "</td><td>" + u.radio + "</td><td>" + u.state +
                "</td></tr>";
    }
    // The web window test waits for this title and for the header's background colour, so neither
    // can be changed here alone. The page declares UTF-8, the encoding in which the accented
    // literals must reach the browser.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Odska – seznam uživatelů "
           "DMR</title><style>"
           "body { font-family: sans-serif; margin: 0; color: #222; }"
           "header { background: #1f4e79; color: white; padding: 10px 24px; font-size: 20px; }"
           "header span { float: right; font-size: 14px; padding-top: 4px; }"
           "main { padding: 12px 24px; } h1 { font-size: 18px; margin: 4px 0 12px; }"
           "table { border-collapse: collapse; width: 100%; font-size: 14px; }"
           "th, td { text-align: left; padding: 6px 10px; border-bottom: 1px solid #ddd; }"
           "th { background: #f2f2f2; } .table-hover tr:hover td { background: #eef5fc; }"
           "</style></head><body><header>Odska<span>OK1XYZ · Odhlásit</span></header><main>"
           "<h1>Uživatelé DMR</h1><table class=\"table table-hover\"><thead><tr><th>DMR ID</th><th>Jméno</th>"
           "<th>Město</th><th>Značka</th><th>Země</th><th>Rádio</th><th>Kraj</th></tr></thead><tbody>" +
           rows + "</tbody></table></main></body></html>";
}

void TestScreenshots::webWindow()
{
    // Declared first, so the server goes on answering until the windows below have been destroyed.
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.setPage("/uzivatele.php", odskaUserPage());
    ShippedDataFolder dir;
    // The address in the configuration is exchanged for the loopback one before the data module is
    // built over the folder, and after the server has started, when its own address is known.
    dir.replace("Config.xml", "https://odska.example/login.php", server.url("/uzivatele.php").toUtf8());
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    fillContacts(dm.contacts);
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui.yesAnswers.enqueue(true); // the list is not empty
    window.findChild<QAction *>(QStringLiteral("actDclWebOdska"))->trigger();
    WebBrowserWindow *web = window.webWindow();
    QVERIFY(web);
    QVERIFY(QTest::qWaitForWindowExposed(web));
    // The view may not exist yet when the window is exposed, so it is tested first. The title
    // alone is not enough either, as it can arrive while the page is still loading.
    QTRY_VERIFY_WITH_TIMEOUT(web->view() && web->statusPanel(2)->text() == u"Odska – seznam uživatelů DMR" &&
                                 !web->page()->isLoading(),
                             30000);
    // The page has painted once the view's picture is no longer blank.
    QImage picture;
    // The comma expression takes a new picture at each poll and then looks at one point of it, so
    // the last picture taken is the one saved. The point lies in the page's header band, whose
    // background is #1f4e79, and is given in the view's coordinates, hence the mapping to the
    // window's. The extra parentheses keep the macro from splitting the expression at its commas.
    QTRY_VERIFY_WITH_TIMEOUT(
        (picture = web->grab().toImage(),
         picture.pixelColor(web->view()->mapTo(web, QPoint(40, 20))) == QColor(0x1f, 0x4e, 0x79)),
        30000);
    // The question about adding to a list that is not empty must be the only text that came up.
    QCOMPARE(ui.texts(), QStringList{dm.texts.addToListQuestion});

    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(QStringLiteral("web-import.png"))));
    // Closed, and its profile folder cleared away before the data folder goes.
    web->close();
    // The window and its folder go some time after the close, so both are polled. The data folder
    // is removed when this test returns, and by then nothing may still be working in it.
    QTRY_VERIFY_WITH_TIMEOUT(!window.webWindow() && !window.browserProfileFolder().isWatching(), 30000);
    QVERIFY(!QFileInfo::exists(BrowserProfileFolder::path(dm.dataFolder())));
}

void TestScreenshots::settingsDialog_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << QByteArray("0") << "settings-en.png"
                             << "Settings";
    QTest::newRow("Czech") << QByteArray("1") << "settings-cs.png"
                           << "Nastavení";
}

void TestScreenshots::settingsDialog()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, file);
    QFETCH(QString, title);
    WindowInLanguage in(language);
    // The commands are built from the same data module and interaction as the window, so the
    // dialog works on the data the window has. The main window itself is never shown in this test.
    ConnectionSettingsCommands commands(in.dm, in.ui, in.window.userListCommands());
    SettingsDialog dialog(in.dm, in.ui, commands, QStringLiteral("/etc/ssl/company-proxy-ca.pem"),
                          &in.window);
    // Shown and not executed, so the call returns at once and no driver is needed to close the
    // dialog.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The title proves that the language put into Config.xml has reached the dialog.
    QCOMPARE(dialog.windowTitle(), title);

    const QImage picture = dialog.grab().toImage();
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}

void TestScreenshots::fitToRadio()
{
    WindowInLanguage in("0");
    DataModule &dm = in.dm;
    MainWindow &window = in.window;
    fillContacts(dm.contacts, 3000, 3);
    // The made-up list is marked as saved, so the test starts without unsaved changes.
    dm.markContactsSaved();
    // A radio that holds a third of them.
    dm.profile.maxRecords = 1000;
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString figure;
    QImage picture;
    // The trigger below does not return while the dialog is open, so what is to be done with it is
    // laid down first. The results go into variables outside the function, because the dialog is
    // closed by the time they are checked.
    ModalDriver driver([&](QDialog *d) {
        auto *shown = d->findChild<QLabel *>(QStringLiteral("lbFitFigure"));
        QVERIFY(shown);
        // The figure can come later than the dialog, so its text is polled before it is read and
        // the picture taken.
        QTRY_VERIFY(shown->text().contains(QStringLiteral("left out")));
        figure = shown->text();
        picture = windowWithDialog(window, *d);
        // Rejecting the dialog must leave the list alone, which the count of 3000 confirms further
        // down.
        d->reject();
    });
    window.findChild<QAction *>(QStringLiteral("actRadioFitToRadio"))->trigger();
    QVERIFY(driver.opened());
    QCOMPARE(driver.name(), QStringLiteral("FFitToRadio"));
    // With room for 1000 of the 3000 contacts, 2000 are left out. Only the start is compared, so
    // the label may say more.
    QVERIFY2(figure.startsWith(QStringLiteral("1,000 of 3,000 fit; 2,000 left out")), qPrintable(figure));
    QCOMPARE(dm.contacts.count(), 3000);
    saveScreenshot(picture, QStringLiteral("fit-to-radio-en.png"));
}

void TestScreenshots::updateFrom()
{
    WindowInLanguage in("0");
    DataModule &dm = in.dm;
    MainWindow &window = in.window;
    // Forty contacts, made with i = 0 to 39; the new IDs further down continue the same series.
    fillContacts(dm.contacts, 40, 37);
    dm.markContactsSaved();
    // The downloaded list: the same users, a few moved, two gone, three new and one ID given to another
    // person.
    for (int row = 0; row < dm.contacts.count(); ++row) {
        // A copy, so the changes below go into the downloaded list and leave the contact list as
        // it is.
        Contact user = dm.contacts.record(row);
        // These two stay out of the downloaded list and so count as gone.
        if (row == 6 || row == 21)
            continue;
        // True for rows 2, 11, 20, 29 and 38. Pardubice is not among the cities handed out, so
        // each of the five really changes.
        if (row % 9 == 2)
            user.city = QStringLiteral("Pardubice");
        // Call sign and both names change together under the same ID, which is to be taken for
        // another person and not for an edited one.
        if (row == 13) {
            user.callSign = QStringLiteral("OK5ZZ");
            user.firstName = QStringLiteral("Karel");
            user.lastName = QStringLiteral("Malý");
        }
        // The call alert is set for three of the contacts and is cleared in the downloaded copies.
        // The total expected below has no room for these three, so such a difference must not be
        // listed as a change.
        user.callType = 0;
        user.callAlert = 0;
        user.remarks.clear();
        QVERIFY(dm.userList.appendRecord(user));
    }
    // The series continued with 40, 41 and 42 gives 2301491, 2301528 and 2301565, which no contact
    // has. Their call signs end in the last two digits of the ID, as in OK1N91.
    for (const qint32 id : {2300011 + 37 * 40, 2300011 + 37 * 41, 2300011 + 37 * 42})
        QVERIFY(dm.userList.appendRecord(TestContacts::user(
            id, QStringLiteral("OK1N%1").arg(id % 100), QStringLiteral("Ota"), QStringLiteral("Kříž"),
            QStringLiteral("Zlín"), QStringLiteral("Zlínský"), QStringLiteral("Czech Republic"))));
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showUserListPage();
    auto *update = window.findChild<QPushButton *>(QStringLiteral("btnBMUpdateFrom"));
    QVERIFY(update);
    // The button belongs to the page that was just opened, so the test waits until it can be seen
    // before clicking it.
    QTRY_VERIFY(update->isVisible());

    QStringList kinds;
    QImage picture;
    // The click below stays inside the dialog until it is closed, so the driver is set up first.
    // It reads the first column of the rows, takes the picture and rejects the dialog.
    ModalDriver driver([&](QDialog *d) {
        d->resize(1100, 560);
        auto *rows = d->findChild<QTableView *>(QStringLiteral("tvUpdRows"));
        QVERIFY(rows);
        for (int row = 0; row < rows->model()->rowCount(); ++row)
            kinds << rows->model()->index(row, 0).data().toString();
        QTRY_VERIFY(rows->isVisible());
        picture = windowWithDialog(window, *d);
        d->reject();
    });
    update->click();
    QVERIFY(driver.opened());
    QCOMPARE(driver.name(), QStringLiteral("FUpdateFrom"));
    // Three new, two gone and six changed: the five who moved and the one whose ID went to another
    // person.
    QCOMPARE(kinds.size(), 3 + 2 + 6);
    QCOMPARE(kinds.filter(QStringLiteral("reassigned")).size(), 1);
    // The dialog was rejected, so neither the new users nor the missing ones may have altered the
    // list.
    QCOMPARE(dm.contacts.count(), 40);
    saveScreenshot(picture, QStringLiteral("update-from-en.png"));
}

// Written out in place of the usual test macro, because the attribute for sharing contexts has to
// be set before the application object exists.
int main(int argc, char *argv[])
{
    // The web window's browser engine shares its OpenGL contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Fonts are laid out for 96 dots per inch whatever the screen reports, so text takes up
    // comparable room in the pictures from different machines.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScreenshots test;
    // Tells the test library where this source file lies, as its own main macro would, so that it
    // can look for test data beside it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gui_screenshots.moc"
