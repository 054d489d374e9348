// Shows the main window as a user sees it, with a few hundred contacts, in English and in Czech, and while it
// writes a few thousand to a simulated radio. With VELMORA_SCREENSHOT_DIR set it also saves the pictures
// there (the README shows them from docs/).
#include "RadioSimulator.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QLabel>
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
} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow_data();
    void mainWindow();
    void writingToRadio();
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

QTEST_MAIN(TestScreenshots)
#include "tst_gui_screenshots.moc"
