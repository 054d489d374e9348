// File → Settings in the real window, by object name: what the dialog shows, OK saving into Config.xml, a
// refused field keeping the dialog open with what was typed, the authority chosen through the file dialog and
// kept with the window's memory.
#include "ModalDriver.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "core/model/DataModule.h"
#include "core/online/UserListCommands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/WindowMemory.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The macro has to expand to a string literal, since it is joined to "/tls/" at compile time. The
// trailing slash lets a test append a bare file name.
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");

struct Fixture
{
    Fixture() : dm(DataFolder(dir.path()), ui), window(dm, ui, {})
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Taken once the window is up, so whatever start-up does to the file belongs to the
        // baseline and a later difference comes from the test's own steps.
        original = config();
    }
    QByteArray config() const { return TestFiles::read(dir.file(QStringLiteral("Config.xml"))); }
    // Opens the dialog and runs `drive` in it; false when no dialog opened.
    bool openSettings(const std::function<void(QDialog *)> &drive)
    {
        // Must exist before the trigger: trigger() returns only after the dialog has closed, so
        // `drive` has to be in place by then.
        ModalDriver driver(drive);
        auto *action = window.findChild<QAction *>(QStringLiteral("actFileSettings"));
        if (!action)
            return false;
        // The dialog runs modally inside the action, so once it returns the dialog has closed.
        action->trigger();
        // The name check makes some other dialog, such as a message box, count as a failure too.
        return driver.opened() && driver.name() == u"FSettings";
    }

    // Members are built in this order and destroyed in reverse. dm takes the path of dir and a
    // reference to ui, and window takes dm and ui, so each must stay below what it uses.
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
    QByteArray original;
};

QLineEdit *editor(QDialog *dialog, const char *name)
{
    auto *box = dialog->findChild<QLineEdit *>(QLatin1String(name));
    // A warning instead of QVERIFY, whose bare return does not compile in a function that returns
    // a pointer. Callers test for null.
    if (!box)
        qWarning("no box %s", name);
    return box;
}

void retype(QLineEdit *box, const QString &text)
{
    // Keys are sent instead of calling setText(), which emits no textEdited and bypasses a
    // validator, so the box sees what a user's typing would cause. In an empty box the Delete does
    // nothing.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void click(QDialog *dialog, const char *button)
{
    auto *found = dialog->findChild<QPushButton *>(QLatin1String(button));
    if (!found) {
        qWarning("no button %s", button);
        // Without the button nothing else would close the dialog, and the modal trigger() in
        // openSettings() would keep waiting.
        dialog->reject();
        return;
    }
    QTest::mouseClick(found, Qt::LeftButton);
}
} // namespace

class TestGuiSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogShowsTheCurrentValues();
    void okSavesTheChangedAddress();
    void refusedFieldKeepsTheDialogOpen();
    void authorityChosenAndRemembered();
};

void TestGuiSettings::dialogShowsTheCurrentValues()
{
    Fixture f;
    auto *action = f.window.findChild<QAction *>(QStringLiteral("actFileSettings"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Settings…"));
    QVERIFY(f.window.actions().contains(action));

    // Filled inside the dialog and compared after it closes: a failing QCOMPARE in the lambda
    // would leave only the lambda and skip the Cancel click.
    QString title;
    QStringList shown;
    QStringList labels;
    QVERIFY(f.openSettings([&](QDialog *d) {
        title = d->windowTitle();
        for (const char *name :
             {"edSetBrandMeister", "edSetOdska", "edSetHamDmrCz", "edSetFCzSk", "edSetCaFile"}) {
            QLineEdit *box = editor(d, name);
            // A missing box still adds an empty entry, so the later values keep their places in
            // the comparison.
            shown << (box ? box->text() : QString());
            auto *form = box ? qobject_cast<QFormLayout *>(box->parentWidget()->layout()) : nullptr;
            // The authority's box shares its row with the Browse button, so it has no label of its own.
            if (auto *label = form ? qobject_cast<QLabel *>(form->labelForField(box)) : nullptr)
                labels << label->text();
        }
        click(d, "btnSetCancel");
    }));
    QCOMPARE(title, QStringLiteral("Settings"));
    QCOMPARE(shown, (QStringList{"https://radioid.net/static/user.csv", "https://odska.example/login.php",
                                 "http://hamdmr.example/dmr/uzivatele", "230,231", ""}));
    QCOMPARE(labels,
             (QStringList{"RadioID user list:", "Odska start page:", "HAM DMR cz start page:", "CZ + SK:"}));
    QCOMPARE(f.config(), f.original);
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestGuiSettings::okSavesTheChangedAddress()
{
    Fixture f;
    QVERIFY(f.openSettings([&](QDialog *d) {
        if (QLineEdit *odska = editor(d, "edSetOdska"))
            retype(odska, QStringLiteral("https://odska.cz/login.php"));
        click(d, "btnSetOk");
    }));
    QCOMPARE(f.ui.texts(), QStringList());
    QVERIFY(f.config().contains("<Odska>https://odska.cz/login.php</Odska>"));
    // Finding the new address is not enough; the old one must be gone, not left beside it.
    QVERIFY(!f.config().contains("odska.example"));
    QCOMPARE(f.dm.config.webAddress("Odska"), QStringLiteral("https://odska.cz/login.php"));
}

void TestGuiSettings::refusedFieldKeepsTheDialogOpen()
{
    Fixture f;
    bool openAfterOk = false;
    QStringList typed;
    QString focused;
    QStringList messagesWhileOpen;
    QVERIFY(f.openSettings([&](QDialog *d) {
        QLineEdit *odska = editor(d, "edSetOdska");
        QLineEdit *region = editor(d, "edSetFCzSk");
        if (!odska || !region) {
            d->reject();
            return;
        }
        // Both fields are made wrong at once, the later one first: "x" is no group number and the
        // address lacks its scheme. One message must then name both.
        retype(region, QStringLiteral("230,231,x"));
        retype(odska, QStringLiteral("odska.cz/login.php"));
        click(d, "btnSetOk");
        // Read before the Cancel click below, after which the dialog is no longer visible.
        openAfterOk = d->isVisible();
        typed << odska->text() << region->text();
        messagesWhileOpen = f.ui.messages();
        if (QApplication::focusWidget())
            focused = QApplication::focusWidget()->objectName();
        click(d, "btnSetCancel");
    }));
    QVERIFY(openAfterOk);
    QCOMPARE(typed, (QStringList{"odska.cz/login.php", "230,231,x"}));
    // The first wrong field in the dialog's order takes the cursor.
    QCOMPARE(focused, QStringLiteral("edSetOdska"));
    QCOMPARE(messagesWhileOpen.size(), 1);
    QVERIFY(messagesWhileOpen.first().contains(u"Odska start page: " + f.dm.texts.settingSchemeReason));
    QVERIFY(messagesWhileOpen.first().contains(u"CZ + SK: " + f.dm.texts.settingNotGroupReason + u'x'));
    QCOMPARE(f.config(), f.original);
}

void TestGuiSettings::authorityChosenAndRemembered()
{
    // The memory outlives the window, which may write it when it closes.
    QTemporaryDir home;
    const QString memoryFile = home.filePath(QStringLiteral("window.ini"));
    WindowMemory memory(memoryFile);
    Fixture f;
    f.window.setMemory(&memory);
    // Queued before the dialog opens, because the Browse click asks for the file while `drive` is
    // still running.
    f.ui.fileAnswers.enqueue(tls + u"test-ca.pem");

    QString chosen;
    QVERIFY(f.openSettings([&](QDialog *d) {
        click(d, "btnSetCaBrowse");
        if (QLineEdit *authority = editor(d, "edSetCaFile"))
            chosen = authority->text();
        click(d, "btnSetOk");
    }));
    QCOMPARE(chosen, tls + u"test-ca.pem");
    // The file question is the only thing shown, so OK raised no message.
    QCOMPARE(f.ui.shown.size(), 1);
    QCOMPARE(f.ui.shown.first().text, f.dm.texts.caFileFilter);
    QCOMPARE(memory.extraCaFile(), tls + u"test-ca.pem");
    // A second object on the same file, opened while the first still exists, shows that the choice
    // is not held in the first one's memory alone.
    QCOMPARE(WindowMemory(memoryFile).extraCaFile(), tls + u"test-ca.pem");
    // Config.xml holds no authority: nothing there changed.
    QCOMPARE(f.config(), f.original);
}

QTEST_MAIN(TestGuiSettings)
#include "tst_gui_settings.moc"
