// Shows the main window as a user sees it, with a few hundred contacts, in English and in Czech, and while it
// writes a few thousand to a simulated radio. With VELMORA_SCREENSHOT_DIR set it also saves the pictures
// there (the README shows them from docs/).
#include "RadioSimulator.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/grid/ColumnFilter.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "gui/grid/ColumnFilterPopup.h"
#include "gui/grid/ColumnValueListModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/userlist/UserListPage.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTableView>
#include <QtTest>

namespace {
// `count` contacts, their IDs `idStep` apart.
void fillContacts(ContactTable &table, int count = 320, int idStep = 37)
{
    const QStringList first{"Jan",    "Petr",  "Zdeněk", "Jiří",  "Hana",
                            "Martin", "Tomáš", "Eva",    "Pavel", "Lukáš"};
    const QStringList last{"Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák"};
    const QStringList cities{"Praha", "Brno", "Ostrava", "Plzeň", "Liberec", "Olomouc", "České Budějovice"};
    const QStringList states{"Praha", "Jihomoravský", "Moravskoslezský", "Plzeňský", "Liberecký"};
    const QStringList skCities{"Bratislava", "Košice", "Žilina", "Nitra"};
    table.suspendListeners();
    for (int i = 0; i < count; ++i) {
        Contact c;
        const bool slovak = i % 5 == 4;
        const qint32 id = (slovak ? 2310000 : 2300000) + idStep * i + 11;
        c.id = id;
        c.group = GroupRule::fromId(id);
        c.firstName = first[i % first.size()];
        c.lastName = last[(i / 3) % last.size()];
        c.city = slovak ? skCities[i % skCities.size()] : cities[i % cities.size()];
        c.state = slovak ? QString() : states[i % states.size()];
        c.callSign = (slovak ? QStringLiteral("OM") : QStringLiteral("OK")) + QString::number(1 + i % 9) +
                     QChar(u'A' + i % 26) + QChar(u'A' + (i * 7) % 26) + QChar(u'A' + (i * 3) % 26);
        c.country = slovak ? QStringLiteral("Slovakia") : QStringLiteral("Czech Republic");
        c.callType = 0;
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
    table.clear();
    table.suspendListeners();
    for (const Country &country : countries) {
        for (int i = 0; i < 60; ++i) {
            Contact c;
            c.id = country.code * 10000 + 11 + i * 37;
            c.group = country.code;
            c.firstName = country.first[i % country.first.size()];
            c.lastName = country.last[(i / 2) % country.last.size()];
            c.city = country.cities[i % country.cities.size()];
            c.callSign = QStringLiteral("%1%2").arg(QChar(u'A' + country.code % 26)).arg(1000 + i * 7);
            c.country = QString::fromUtf8(country.country);
            c.callType = 0;
            c.callAlert = 0;
            (void)table.appendRecord(c);
        }
    }
    table.resumeListeners();
}

// The window with its pop-ups where the screen shows them (a pop-up is a window of its own).
QImage windowWithPopups(QWidget &window)
{
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    for (QWidget *popup : QApplication::topLevelWidgets()) {
        if (popup != &window && popup->isVisible() && popup->windowFlags().testFlag(Qt::Popup))
            painter.drawImage(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))),
                              popup->grab().toImage());
    }
    return picture;
}
} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow_data();
    void mainWindow();
    void writingToRadio();
    void userListPage_data();
    void userListPage();
};

void TestScreenshots::mainWindow_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("English") << QByteArray("0") << "main-window-en.png"
                             << "Count: 320" << false;
    QTest::newRow("Czech") << QByteArray("1") << "main-window-cs.png"
                           << "Počet: 320" << false;
    QTest::newRow("English, grouped by city") << QByteArray("0") << "main-window-grouped-en.png"
                                              << "Count: 320" << true;
}

void TestScreenshots::mainWindow()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, file);
    QFETCH(QString, footer);
    QFETCH(bool, grouped);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    fillContacts(dm.contacts);
    window.resize(1393, 721);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.contactGrid()->setCurrentId(2300011 + 37 * 5);
    if (grouped) {
        // The current contact's group (Olomouc) opens; the others stay closed.
        window.contactGrid()->groupBy(ContactField::City);
        QCOMPARE(window.contactGrid()->currentId(), std::optional<qint32>(2300011 + 37 * 5));
    }
    QCOMPARE(window.contactGrid()->footerText(), footer);
    QCOMPARE(ui.texts(), QStringList());

    const QImage picture = window.grab().toImage();
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}

void TestScreenshots::writingToRadio()
{
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    // Enough rows that the gauge is seen part-way.
    fillContacts(dm.contacts, 2000, 3);
    RadioSimulator radio;
    if (!radio.start())
        QFAIL(qPrintable(u"no pty: "_qs + radio.errorText()));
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
    connect(&radio, &RadioSimulator::frameReceived, &window, [&](const QByteArray &frame) {
        if (!picture.isNull() || !frame.startsWith('W') || !gauge->isVisible() || gauge->maximum() < 1000 ||
            gauge->value() * 2 < gauge->maximum())
            return;
        phase = window.statusPanel(2)->text();
        picture = window.grab().toImage();
    });
    auto *write = window.findChild<QAction *>(QStringLiteral("actDclWriteDevice"));
    QVERIFY(write);
    write->trigger();
    QCOMPARE(ui.texts(), QStringList());
    QVERIFY(!picture.isNull());
    QVERIFY2(phase.startsWith(writing), qPrintable(phase));

    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(QStringLiteral("transfer-write.png"))));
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
    QCOMPARE(page->grid()->footerText(), QStringLiteral("Count: 240"));
    if (popup) {
        ColumnFilter names;
        names.setTextCondition(ColumnFilter::TextMatch::BeginsWith, QStringLiteral("j"));
        page->setColumnFilter(ContactField::FirstName, names);
        QCOMPARE(page->grid()->footerText(), QStringLiteral("Count: 74"));
        page->openColumnFilter(ContactField::FirstName);
        ColumnFilterPopup *filter = page->columnFilterPopup();
        QVERIFY(filter);
        QVERIFY(QTest::qWaitForWindowExposed(filter));
        // One name taken off the list, so the check boxes show both states.
        ColumnValueListModel *values = filter->valueList();
        for (int row = 1; row < values->rowCount(); ++row) {
            if (values->index(row).data(Qt::EditRole).toString() == QLatin1String("Hans"))
                QVERIFY(values->setData(values->index(row), Qt::Unchecked, Qt::CheckStateRole));
        }
    }
    QCOMPARE(ui.texts(), QStringList());

    const QImage picture = windowWithPopups(window);
    QVERIFY(!picture.isNull());
    const QString target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        QVERIFY(picture.save(QDir(target).filePath(file)));
}

QTEST_MAIN(TestScreenshots)
#include "tst_gui_screenshots.moc"
