// "Read From Device" and "Write To Device" from the main window's menu, against a radio simulator on a pty in
// this process: what reaches the radio and comes back, the locked window while the radio works, and a radio
// that stops answering.
#include "PortHold.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "SimulatedRadio.h"
#include "TestContacts.h"
#include "UnprivilegedUser.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
using Panel = MainWindow::StatusPanel;
// What a write of the sample says once the radio has been read back: the window checks every write unless
// the user turned that off.
const QString verifiedSample = QStringLiteral("Verified: 3 of 3 contacts read back as written.");
using TransferTest::portIsFree;

// Short plain texts, so that the output settings (transliteration, length limit) leave them alone. One
// contact has no last name: the radio's single name field must not get a trailing blank.
QList<Contact> sampleContacts()
{
    using TestContacts::contact;
    QList<Contact> list = {
        contact(91, 1, 0, QStringLiteral("World"), {}, QStringLiteral("Praha")),
        contact(2300001, 0, 1, QStringLiteral("Jan"), QStringLiteral("Novak"), QStringLiteral("Brno")),
        contact(2300002, 0, 0, QStringLiteral("Eva"), QStringLiteral("Kral"), QStringLiteral("Plzen"))};
    list[1].callSign = QStringLiteral("OK1ABC");
    list[2].callSign = QStringLiteral("OK2XYZ");
    for (Contact &c : list) {
        c.state = QStringLiteral("Praha");
        c.country = QStringLiteral("Czech Republic");
        c.remarks = QStringLiteral("club");
    }
    return list;
}

// The sample as a radio of this family gives it back: one name field, and the RT-4D keeps no call type or
// alert.
QList<Contact> readBack(const QList<Contact> &written, RadioSimulator::Family family)
{
    QList<Contact> result;
    for (Contact c : written) {
        if (!c.lastName.isEmpty())
            c.firstName += u' ' + c.lastName;
        c.lastName.clear();
        if (family == RadioSimulator::Family::Rt4d) {
            c.callType.reset();
            c.callAlert.reset();
        }
        result << c;
    }
    return result;
}

QList<Contact> contactsOf(const ContactTable &table)
{
    QList<Contact> result;
    for (int row = 0; row < table.count(); ++row)
        result << table.record(row);
    return result;
}

// The shipped data folder with the profile of this tag selected.
void selectProfile(ShippedDataFolder &dir, const QByteArray &tag)
{
    dir.replace(QStringLiteral("Config.xml"), "<SelDevice>10</SelDevice>",
                "<SelDevice>" + tag + "</SelDevice>");
}

// The main window over its own data module, with scripted answers, shown, its transfers going to the
// simulator's port.
struct Fixture
{
    Fixture(const ShippedDataFolder &dir, const RadioSimulator &radio)
        : dm(DataFolder(dir.path()), ui), window(dm, ui, QString())
    {
        window.transferCommands().setPortNames(QStringList{radio.portPath()});
        window.show();
    }

    void fill(const QList<Contact> &contacts)
    {
        for (const Contact &c : contacts)
            QVERIFY(dm.contacts.appendRecord(c));
    }

    // Runs a command of the grid's menu to its end.
    void run(const char *command)
    {
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *action = window.findChild<QAction *>(QLatin1String(command));
        QVERIFY2(action, command);
        QVERIFY2(action->isEnabled(), command);
        action->trigger();
    }

    QProgressBar *gauge() const { return window.findChild<QProgressBar *>(QStringLiteral("Gauge")); }
    NavBar *nav() const { return window.findChild<NavBar *>(QStringLiteral("dxNavBar1")); }
    QString panel(Panel panel) const { return window.statusPanel(panel)->text(); }

    // Nothing locked, no gauge, and the activity panel back at the contact list.
    void verifyUnlocked() const
    {
        QVERIFY(window.contactGrid()->isEnabled());
        QVERIFY(nav()->isEnabled());
        QVERIFY(!gauge()->isVisible());
        QVERIFY(!window.progress().isRunning());
    }

    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
};

} // namespace

Q_DECLARE_METATYPE(RadioSimulator::Family)
Q_DECLARE_METATYPE(PortHold::Kind)

class TestGuiTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeThenReadBack_data();
    void writeThenReadBack();
    void readOverNonEmptyList_data();
    void readOverNonEmptyList();
    void writeLocksTheWindow();
    void silentRadio_data();
    void silentRadio();
    void devicePanelShowsTheRadioReached();
    void portProblemsAreShown_data();
    void portProblemsAreShown();
    void cancelStopsTheTransfer_data();
    void cancelStopsTheTransfer();
    void verifyAfterWriteIsRemembered();
};

void TestGuiTransfer::writeThenReadBack_data()
{
    QTest::addColumn<QByteArray>("profileTag");
    QTest::addColumn<RadioSimulator::Family>("family");
    QTest::addColumn<QString>("device"); // as the status names the radio written to
    QTest::newRow("AT-compatible") << QByteArray("10") << RadioSimulator::Family::AtCompatible
                                   << "ID878UV V100";
    QTest::newRow("RT-4D") << QByteArray("60") << RadioSimulator::Family::Rt4d << "RT-4D";
}

void TestGuiTransfer::writeThenReadBack()
{
    QFETCH(QByteArray, profileTag);
    QFETCH(RadioSimulator::Family, family);
    QFETCH(QString, device);
    ShippedDataFolder dir;
    selectProfile(dir, profileTag);
    RadioSimulator radio(family);
    START_RADIO(radio);

    {
        Fixture writer(dir, radio);
        writer.fill(sampleContacts());
        writer.run("actDclWriteDevice");
        QCOMPARE(writer.ui.texts(), QStringList{verifiedSample});
        writer.ui.shown.clear();
        QCOMPARE(contactsOf(writer.dm.contacts), sampleContacts());
        writer.verifyUnlocked();
        QCOMPARE(writer.panel(Panel::Activity), " 3 contacts written to " + device);
    }
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(portIsFree(radio.portPath()));

    Fixture reader(dir, radio);
    reader.run("actDclReadDevice");
    // An empty list goes without a question.
    QCOMPARE(reader.ui.texts(), QStringList());
    const QList<Contact> expected = readBack(sampleContacts(), family);
    QCOMPARE(contactsOf(reader.dm.contacts), expected);
    reader.verifyUnlocked();
    QCOMPARE(reader.panel(Panel::Activity), reader.dm.texts.contactListStatus);

    // The grid shows the new list, its first contact current.
    ContactGrid *grid = reader.window.contactGrid();
    const ContactGridModel *model = grid->model();
    QCOMPARE(model->rowCount(), expected.size());
    QCOMPARE(model->data(model->index(1, model->columnOf(ContactField::FirstName))).toString(),
             QStringLiteral("Jan Novak"));
    QCOMPARE(grid->footerText(), QStringLiteral("Count: 3"));
    QCOMPARE(grid->currentId(), std::optional<qint32>(91));
    QCOMPARE(reader.dm.contacts.currentRow(), 0);
    QVERIFY(portIsFree(radio.portPath()));
}

void TestGuiTransfer::readOverNonEmptyList_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Cancel keeps the list") << false;
    QTest::newRow("Yes takes the radio's list") << true;
}

void TestGuiTransfer::readOverNonEmptyList()
{
    QFETCH(bool, replace);
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    Fixture f(dir, radio);
    f.fill(sampleContacts());
    f.run("actDclWriteDevice");
    QCOMPARE(f.ui.texts(), QStringList{verifiedSample});
    f.ui.shown.clear();
    QTRY_VERIFY(!radio.isProgramming());

    // The list in the window has moved on since the radio got it.
    const Contact added = TestContacts::user(2300003, QStringLiteral("OK1IVO"), QStringLiteral("Ivo"), {},
                                             QStringLiteral("Kolin"), QStringLiteral("Praha"),
                                             QStringLiteral("Czech Republic"), QStringLiteral("club"));
    QVERIFY(f.dm.contacts.appendRecord(added));
    const QList<Contact> before = contactsOf(f.dm.contacts);
    f.window.contactGrid()->setCurrentId(2300003);
    const qsizetype framesBefore = radio.frames().size();

    f.ui.yesAnswers.enqueue(replace);
    f.run("actDclReadDevice");
    QCOMPARE(f.ui.texts(), QStringList{f.dm.texts.replaceListQuestion});
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::YesCancel);
    f.verifyUnlocked();
    ContactGrid *grid = f.window.contactGrid();
    if (replace) {
        const QList<Contact> expected = readBack(sampleContacts(), RadioSimulator::Family::AtCompatible);
        QCOMPARE(contactsOf(f.dm.contacts), expected);
        QCOMPARE(grid->model()->rowCount(), expected.size());
        QCOMPARE(grid->currentId(), std::optional<qint32>(91));
        QVERIFY(radio.frames().size() > framesBefore);
    } else {
        QCOMPARE(contactsOf(f.dm.contacts), before);
        QCOMPARE(grid->model()->rowCount(), before.size());
        QCOMPARE(grid->currentId(), std::optional<qint32>(2300003));
        QCOMPARE(radio.frames().size(), framesBefore);
    }
    QVERIFY(portIsFree(radio.portPath()));
}

void TestGuiTransfer::writeLocksTheWindow()
{
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    Fixture f(dir, radio);
    f.fill(sampleContacts());

    // What the window looks like while the radio takes the rows.
    struct Seen
    {
        int writeFrames = 0;
        bool gridEnabled = true;
        bool navEnabled = true;
        bool gaugeVisible = false;
        bool running = false;
        QString activity;
    } seen;
    connect(&radio, &RadioSimulator::frameReceived, &f.window, [&](const QByteArray &frame) {
        if (!frame.startsWith('W') || seen.writeFrames++ > 0)
            return;
        seen.gridEnabled = f.window.contactGrid()->isEnabled();
        seen.navEnabled = f.nav()->isEnabled();
        seen.gaugeVisible = f.gauge()->isVisible();
        seen.running = f.window.progress().isRunning();
        seen.activity = f.panel(Panel::Activity);
    });

    f.run("actDclWriteDevice");
    QCOMPARE(f.ui.texts(), QStringList{verifiedSample});
    f.ui.shown.clear();
    QVERIFY(seen.writeFrames > 0);
    QVERIFY(!seen.gridEnabled);
    QVERIFY(!seen.navEnabled);
    QVERIFY(seen.gaugeVisible);
    QVERIFY(seen.running);
    QCOMPARE(seen.activity, f.dm.texts.writingDeviceStatus + QStringLiteral("ID878UV V100"));

    f.verifyUnlocked();
    QCOMPARE(f.panel(Panel::Activity), QStringLiteral(" 3 contacts written to ID878UV V100"));
    QTRY_VERIFY(!radio.isProgramming());
    QVERIFY(portIsFree(radio.portPath()));
}

void TestGuiTransfer::silentRadio_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("radioHoldsList");
    // Frames of the transfer answered before the radio goes quiet.
    QTest::addColumn<int>("answered");
    QTest::newRow("write, at the first row") << QByteArray("actDclWriteDevice") << false << 3;
    QTest::newRow("read, at the identity") << QByteArray("actDclReadDevice") << false << 1;
    QTest::newRow("read, in the middle of the list") << QByteArray("actDclReadDevice") << true << 4;
}

void TestGuiTransfer::silentRadio()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, radioHoldsList);
    QFETCH(int, answered);
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    Fixture f(dir, radio);
    f.fill(sampleContacts());
    if (radioHoldsList) {
        f.run("actDclWriteDevice");
        QCOMPARE(f.ui.texts(), QStringList{verifiedSample});
        f.ui.shown.clear();
        QTRY_VERIFY(!radio.isProgramming());
    }
    RadioSimulator::Faults faults;
    faults.framesAnswered = int(radio.frames().size()) + answered;
    radio.setFaults(faults);
    f.window.transferCommands().setTimeouts(3000, 300);
    const QList<Contact> before = contactsOf(f.dm.contacts);

    f.ui.yesAnswers.enqueue(true); // a read may replace the list
    f.run(command.constData());
    // A write that broke off says so, not that a read failed.
    const bool write = command == "actDclWriteDevice";
    QCOMPARE(f.ui.messages(),
             QStringList{write ? f.dm.texts.writeErrorMessage : f.dm.texts.readErrorMessage});
    QCOMPARE(f.ui.unanswered, QStringList());
    // The list is what it was; a read that broke off replaces nothing.
    QCOMPARE(contactsOf(f.dm.contacts), before);
    QCOMPARE(f.window.contactGrid()->model()->rowCount(), before.size());
    f.verifyUnlocked();
    QVERIFY(portIsFree(radio.portPath()));
}

void TestGuiTransfer::devicePanelShowsTheRadioReached()
{
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    Fixture f(dir, radio);
    f.fill(sampleContacts());
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: D878UV"));

    f.run("actDclWriteDevice");
    QCOMPARE(f.ui.texts(), QStringList{verifiedSample});
    f.ui.shown.clear();
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: ID878UV V100"));
    // The radio stays named in another language.
    f.window.switchToCzech();
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Zařízení: ID878UV V100"));
    f.window.switchToEnglish();

    // Another profile: the panel names it again.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto *item = f.window.findChild<QWidget *>(QStringLiteral("itSelDevice2"));
    QVERIFY(item);
    QTest::mouseClick(item, Qt::LeftButton);
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: D878UV2"));

    // A transfer that finds no radio names none.
    QTemporaryDir nowhere;
    const QString missing = nowhere.filePath(QStringLiteral("ttyNone"));
    f.window.transferCommands().setPortNames(QStringList{missing});
    f.run("actDclWriteDevice");
    QCOMPARE(f.ui.messages(), QStringList{u"Failed to open port "_qs + missing +
                                          u": no such port. Check that the cable is plugged in and that the "
                                          "port's name is right."_qs});
    QCOMPARE(f.panel(Panel::Device), QStringLiteral(" Device: D878UV2"));
    f.verifyUnlocked();
}

void TestGuiTransfer::portProblemsAreShown_data()
{
    // PORT is the simulator's pty in the state of `hold`, or a path that does not exist (`missing`); a
    // second port, when named, is a path that does not exist.
    QTest::addColumn<bool>("missing");
    QTest::addColumn<PortHold::Kind>("hold");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("czech");
    QTest::addColumn<bool>("secondPort");
    QTest::addColumn<QString>("message");
    const auto none = PortHold::Kind::None;
    const QString dialout = u"On Linux only members of the dialout group may open serial ports: run sudo "
                            "adduser $USER dialout, then log out and log in again."_qs;
    const QString dialoutCs =
        u"V Linuxu smějí sériové porty otevírat jen členové skupiny dialout: spusťte sudo "
        "adduser $USER dialout, pak se odhlaste a znovu přihlaste."_qs;

    QTest::newRow("no such port")
        << true << none << false << false << false
        << u"Failed to open port PORT: no such port. Check that the cable is plugged "
           "in and that the port's name is right."_qs;
    QTest::newRow("permission denied") << false << PortHold::Kind::Refused << false << false << false
                                       << u"Failed to open port PORT: permission denied. "_qs + dialout;
    QTest::newRow("held by another program")
        << false << PortHold::Kind::LockFile << false << false << false
        << u"Failed to open port PORT: in use by another program. Close the program that holds the port and "
           "try again."_qs;
    QTest::newRow("radio does not answer") << false << none << true << false << false
                                           << u"Device D878UV not found. Ports tried: PORT: no answer. Check "
                                              u"that the radio is switched on and that "
                                              "its programming cable is plugged in firmly at both ends."_qs;
    QTest::newRow("permission denied, in Czech")
        << false << PortHold::Kind::Refused << false << true << false
        << u"Nepodařilo se otevřít port PORT: přístup odepřen. "_qs + dialoutCs;
    QTest::newRow("two ports, in Czech") << false << PortHold::Kind::Exclusive << false << true << true
                                         << u"Zařízení D878UV nebylo nalezeno. Vyzkoušené porty:\nPORT: "
                                            u"používá jej jiný program\nSECOND: takový "
                                            "port neexistuje\n\nZkontrolujte, že je kabel zapojený a že je "
                                            "název portu správný. Ukončete program, "
                                            "který port drží, a zkuste to znovu."_qs;
}

void TestGuiTransfer::portProblemsAreShown()
{
    QFETCH(bool, missing);
    QFETCH(PortHold::Kind, hold);
    QFETCH(bool, silent);
    QFETCH(bool, czech);
    QFETCH(bool, secondPort);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    if (silent) {
        RadioSimulator::Faults faults;
        faults.framesAnswered = 0;
        radio.setFaults(faults);
    }
    PortHold state(radio.portPath(), hold);
    QVERIFY2(state.isReady(), qPrintable(state.errorText()));
    // Not in a folder of the test's own: nobody could not look into it, and would be refused.
    const QString port = missing ? u"/dev/velmora-no-such-port"_qs : radio.portPath();
    const QString second = u"/dev/velmora-no-other-port"_qs;
    message.replace(u"PORT"_qs, port).replace(u"SECOND"_qs, second);

    Fixture f(dir, radio);
    f.fill(sampleContacts());
    if (czech)
        f.window.switchToCzech();
    f.window.transferCommands().setPortNames(secondPort ? QStringList{port, second} : QStringList{port});
    f.window.transferCommands().setTimeouts(500, 300);
    {
        // As root the transfer runs as nobody, since root opens a port whatever its mode or hold.
        UnprivilegedUser user;
        QVERIFY(!user.failed());
        f.run("actDclWriteDevice");
    }
    QCOMPARE(f.ui.messages(), QStringList{message});
    QCOMPARE(contactsOf(f.dm.contacts), sampleContacts());
    QCOMPARE(f.panel(Panel::Device), czech ? u" Zařízení: D878UV"_qs : u" Device: D878UV"_qs);
    f.verifyUnlocked();
    QVERIFY(radio.frames().isEmpty() || silent);
}

void TestGuiTransfer::cancelStopsTheTransfer_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("escape"); // Escape rather than a click on the button
    QTest::addColumn<bool>("silent"); // the radio does not answer the frame the cancel comes at
    QTest::addColumn<QString>("message");
    const QString read = QStringLiteral("The read was cancelled. The contact list is as it was.");
    const QString wrote =
        QStringLiteral("The write was cancelled; the radio holds only a part of the list until "
                       "it is written again. Written, by area (its first address: pieces "
                       "written/pieces): 04000000: 1/2, ");
    const QString nothing =
        QStringLiteral("The write was cancelled before anything was written. The radio is as it was.");
    QTest::newRow("read, button") << QByteArray("actDclReadDevice") << false << false << read;
    QTest::newRow("read, Escape") << QByteArray("actDclReadDevice") << true << false << read;
    QTest::newRow("read, Escape, silent radio") << QByteArray("actDclReadDevice") << true << true << read;
    QTest::newRow("write, button") << QByteArray("actDclWriteDevice") << false << false << wrote;
    QTest::newRow("write, button, silent radio")
        << QByteArray("actDclWriteDevice") << false << true << nothing;
}

void TestGuiTransfer::cancelStopsTheTransfer()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, escape);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    RadioSimulator radio;
    START_RADIO(radio);
    Fixture f(dir, radio);
    f.fill(sampleContacts());
    const bool read = command == "actDclReadDevice";
    if (read) {
        f.run("actDclWriteDevice");
        QCOMPARE(f.ui.texts(), QStringList{verifiedSample});
        f.ui.shown.clear();
        QTRY_VERIFY(!radio.isProgramming());
    }
    const QList<Contact> before = contactsOf(f.dm.contacts);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *cancel = f.window.findChild<QToolButton *>(QStringLiteral("btnProgressCancel"));
    QVERIFY(cancel);
    QVERIFY(!cancel->isVisible());
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    // The cancel comes at the fourth frame: the first row of a read, the first index row of a write.
    const qsizetype atFrame = radio.frames().size() + 4;
    if (silent) {
        RadioSimulator::Faults faults;
        faults.framesAnswered = int(atFrame) - 1;
        radio.setFaults(faults);
    }
    struct Seen
    {
        bool buttonShown = false;
        bool gridEnabled = true;
        QElapsedTimer sinceCancel;
    } seen;
    connect(&radio, &RadioSimulator::frameReceived, &f.window, [&] {
        if (radio.frames().size() != atFrame)
            return;
        seen.buttonShown = cancel->isVisible() && cancel->isEnabled();
        seen.gridEnabled = f.window.contactGrid()->isEnabled();
        seen.sinceCancel.start();
        if (escape)
            QTest::keyClick(&f.window, Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
    });

    f.ui.yesAnswers.enqueue(true); // the read may replace the list
    f.run(command.constData());
    QVERIFY(seen.sinceCancel.isValid());
    // A radio gone silent holds the transfer for five seconds; the cancel does not wait for that.
    QVERIFY2(seen.sinceCancel.elapsed() < 2000, qPrintable(QString::number(seen.sinceCancel.elapsed())));
    QVERIFY(seen.buttonShown);
    QVERIFY(!seen.gridEnabled);
    QCOMPARE(f.ui.messages().size(), 1);
    QVERIFY2(f.ui.messages().constFirst().startsWith(message), qPrintable(f.ui.messages().constFirst()));
    QCOMPARE(contactsOf(f.dm.contacts), before);
    QCOMPARE(f.window.contactGrid()->model()->rowCount(), before.size());
    f.verifyUnlocked();
    QVERIFY(!cancel->isVisible());
    QCOMPARE(f.panel(Panel::Activity), f.dm.texts.contactListStatus);
    // The end command went out and nothing after the cancelled frame.
    QTRY_VERIFY(!radio.isProgramming());
    QCOMPARE(radio.frames().size(), atFrame + 1);
    QVERIFY(portIsFree(radio.portPath()));
}

void TestGuiTransfer::verifyAfterWriteIsRemembered()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("window.ini"));
    RadioSimulator radio;
    RadioSimulator::Faults faults;
    faults.corruptedWrites = {1};
    radio.setFaults(faults);
    START_RADIO(radio);
    {
        WindowMemory memory(ini);
        Fixture f(dir, radio);
        f.window.setMemory(&memory);
        QAction *action = f.window.findChild<QAction *>(QStringLiteral("actRadioVerifyAfterWrite"));
        QVERIFY(action);
        QCOMPARE(action, f.window.verifyAfterWriteAction());
        QVERIFY(action->isCheckable());
        QVERIFY(action->isChecked());
        QCOMPARE(action->text(), QStringLiteral("Verify after writing"));

        // On by default: the first index row, kept with a byte changed, is found.
        f.fill(sampleContacts());
        f.run("actDclWriteDevice");
        QCOMPARE(f.ui.messages().size(), 1);
        QVERIFY2(f.ui.messages().constFirst().startsWith(u"The radio does not hold what was written."),
                 qPrintable(f.ui.messages().constFirst()));
        QTRY_VERIFY(!radio.isProgramming());
        f.verifyUnlocked();

        // Off: the write ends with the last row, and says nothing.
        f.ui.shown.clear();
        action->trigger();
        QVERIFY(!action->isChecked());
        const qsizetype before = radio.frames().size();
        f.run("actDclWriteDevice");
        QCOMPARE(f.ui.texts(), QStringList());
        QTRY_VERIFY(!radio.isProgramming());
        const QList<QByteArray> frames = radio.frames().mid(before);
        const auto firstWrite = std::find_if(frames.cbegin(), frames.cend(),
                                             [](const QByteArray &frame) { return frame.startsWith('W'); });
        QVERIFY(firstWrite != frames.cend());
        QVERIFY(std::none_of(firstWrite, frames.cend(),
                             [](const QByteArray &frame) { return frame.startsWith('R'); }));
    }
    // The next run starts as the user left it.
    WindowMemory memory(ini);
    QVERIFY(!memory.verifyAfterWrite());
    Fixture g(dir, radio);
    g.window.setMemory(&memory);
    QVERIFY(!g.window.verifyAfterWriteAction()->isChecked());
    QVERIFY(!g.window.transferCommands().verifiesAfterWrite());
}

QTEST_MAIN(TestGuiTransfer)
#include "tst_gui_transfer.moc"
