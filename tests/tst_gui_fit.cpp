// The Fit to Radio dialog in the main window: the live figure follows a reorder and the ticks, Apply is one
// step that Undo takes back, and "Save fitted list as" writes the part without touching the list.
#include "ModalDriver.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "TestFiles.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/WindowMemory.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
// Sorted by ID, which is also the order they are appended in. The first three digits give the
// group: 230 twice, 231 once, 262 once and 310 twice, so the regions hold three Czech and Slovak
// contacts, one more European and two from the USA.
const QList<qint32> sixIds = {2300001, 2300002, 2310001, 2620001, 3100001, 3100002};

// Members are built in the order they are declared, and each later one uses the earlier ones: dm
// takes the folder and ui, and window takes dm and ui. Moving a declaration would hand out a
// reference to something not yet constructed.
struct Fixture
{
    Fixture() : dm(DataFolder(dir.path()), ui), window(dm, ui, {})
    {
        for (const qint32 id : sixIds) {
            Contact c = TestContacts::contact(id, QStringLiteral("Name %1").arg(id));
            // Integer division keeps the leading three digits, so 2620001 gives 262, the number
            // typed later as a group.
            c.group = id / 10000;
            QVERIFY(dm.contacts.appendRecord(c));
        }
        // The appended contacts become the saved state, so contactsModified() afterwards reports
        // only what the dialog did.
        dm.markContactsSaved();
        // Half of the six contacts fit, so each priority order has to leave exactly three out.
        dm.profile.maxRecords = 3;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QList<qint32> ids() const
    {
        QList<qint32> result;
        for (int row = 0; row < dm.contacts.count(); ++row)
            result << *dm.contacts.idAt(row);
        return result;
    }
    // Goes through the real QAction by object name, and a missing or disabled action fails the
    // test with that name as the message.
    void trigger(const char *name)
    {
        auto *action = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action && action->isEnabled(), name);
        action->trigger();
    }
    QString region(const char *key) const { return dm.texts.text(u"NavBar", QString::fromLatin1(key)); }

    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
};

// Matches the start of the text because an item may carry a note after its name, as the nearest
// item does without an ID. The first match wins, and -1 means no row.
int rowOf(QListWidget *list, const QString &text)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().startsWith(text))
            return row;
    }
    return -1;
}
} // namespace

// Each case builds its own Fixture, so no list, undo history or folder carries over between them.
class TestGuiFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applyFollowsTheOrderAndIsOneStep();
    void saveFittedListLeavesTheListAlone();
    void myIdIsKeptWithTheWindow();
};

void TestGuiFit::applyFollowsTheOrderAndIsOneStep()
{
    Fixture f;
    const QString czSk = f.region("itFCzSk");
    const QString usa = f.region("itFUSA");
    const QString europe = f.region("itFEurope");
    QStringList figures;
    ModalDriver driver([&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("lstFitPriority"));
        auto *figure = d->findChild<QLabel *>(QStringLiteral("lbFitFigure"));
        // Every item ticked, regions first: the Czech and Slovak contacts fill the radio.
        figures << figure->text();
        // A drag moves the row in the list's model; the USA first.
        QVERIFY(list->model()->moveRow(QModelIndex(), rowOf(list, usa), QModelIndex(), 0));
        // Polls until the text differs from the last recorded figure, so a step added here must
        // change the figure or the wait times out.
        QTRY_VERIFY(figure->text() != figures.last());
        figures << figure->text();
        // Unticked, Europe no longer takes part, and what only it claimed is in the rest.
        list->item(rowOf(list, europe))->setCheckState(Qt::Unchecked);
        QTRY_VERIFY(figure->text() != figures.last());
        figures << figure->text();
        // A single group added comes first.
        d->findChild<QLineEdit *>(QStringLiteral("edFitGroup"))->setText(QStringLiteral("262"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFitAddGroup")), Qt::LeftButton);
        QTRY_VERIFY(figure->text() != figures.last());
        figures << figure->text();
        QCOMPARE(list->item(0)->text(), f.dm.texts.fitGroupText.arg(262));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFitApply")), Qt::LeftButton);
    });
    f.trigger("actRadioFitToRadio");
    QVERIFY(driver.opened());
    QCOMPARE(driver.name(), QStringLiteral("FFitToRadio"));
    // With three places, the default order takes the three Czech and Slovak contacts. USA first
    // takes two and leaves one place for them. Unticking Europe only renames the loser 2620001 as
    // the rest. Group 262 on top takes one, the USA two, and all three Czech and Slovak contacts
    // drop out.
    QCOMPARE(figures,
             QStringList(
                 {QStringLiteral("3 of 6 fit; 3 left out: 1 of ") + europe + QStringLiteral(", 2 of ") + usa,
                  QStringLiteral("3 of 6 fit; 3 left out: 2 of ") + czSk + QStringLiteral(", 1 of ") + europe,
                  QStringLiteral("3 of 6 fit; 3 left out: 2 of ") + czSk +
                      QStringLiteral(", 1 of the rest, lowest ID first"),
                  QStringLiteral("3 of 6 fit; 3 left out: 3 of ") + czSk}));
    QCOMPARE(f.ids(), QList<qint32>({2620001, 3100001, 3100002}));
    QVERIFY(f.dm.contactsModified());

    f.trigger("actEditUndo");
    QCOMPARE(f.ids(), sixIds);
    // Undo must bring back the saved state as well as the six contacts.
    QVERIFY(!f.dm.contactsModified());
    f.trigger("actEditRedo");
    QCOMPARE(f.ids(), QList<qint32>({2620001, 3100001, 3100002}));
}

void TestGuiFit::saveFittedListLeavesTheListAlone()
{
    Fixture f;
    const QString path = f.dir.file("fitted.csv");
    // Queued before the dialog opens, so the answer is waiting when the save asks for a file name.
    f.ui.fileAnswers.enqueue(path);
    ModalDriver driver([&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("lstFitPriority"));
        // Only nearest to my ID, which names itself unusable until an ID is typed.
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Unchecked);
        const int nearest = rowOf(list, f.dm.texts.fitNearestText);
        QVERIFY(list->item(nearest)->text().contains(f.dm.texts.fitNoMyIdText));
        list->item(nearest)->setCheckState(Qt::Checked);
        auto *myId = d->findChild<QLineEdit *>(QStringLiteral("edFitMyId"));
        // The distances from 2900000 are 200001 and 200002 for the two 310 contacts and 279999 for
        // 2620001, while 2310001 is 589999 away, so those first three fit.
        myId->setText(QStringLiteral("2900000"));
        QTRY_COMPARE(list->item(nearest)->text(), f.dm.texts.fitNearestText);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFitSaveAs")), Qt::LeftButton);
    });
    f.trigger("actRadioFitToRadio");
    QVERIFY(driver.opened());
    QCOMPARE(f.ids(), sixIds);
    QVERIFY(!f.dm.contactsModified());
    const QByteArray saved = TestFiles::read(path);
    // Checks both ways: the three nearest must be in the file and the other three absent. The
    // names contain the ID too, so a left-out contact may not appear in any column.
    for (const qint32 id : sixIds)
        QCOMPARE(saved.contains(QByteArray::number(id)), id == 2620001 || id == 3100001 || id == 3100002);
}

void TestGuiFit::myIdIsKeptWithTheWindow()
{
    Fixture f;
    const QString ini = f.dir.file("window.ini");
    const QByteArray config = TestFiles::read(f.dir.file("Config.xml"));
    QString shown;
    const auto typeAndApply = [&](QDialog *d) {
        auto *myId = d->findChild<QLineEdit *>(QStringLiteral("edFitMyId"));
        // Read before typing, so it holds what the dialog offered on opening.
        shown = myId->text();
        myId->setText(QStringLiteral("2301234"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFitApply")), Qt::LeftButton);
    };
    {
        WindowMemory memory(ini);
        f.window.setMemory(&memory);
        ModalDriver driver(typeAndApply);
        f.trigger("actRadioFitToRadio");
        QVERIFY(driver.opened());
        // The window holds a plain pointer, so it is detached before memory goes out of scope.
        // Ending the scope here also means the next WindowMemory starts from the file alone.
        f.window.setMemory(nullptr);
    }
    QCOMPARE(shown, QString());
    WindowMemory next(ini);
    QCOMPARE(next.myDmrId(), std::optional<qint32>(2301234));
    // The ID belongs in window.ini, so Config.xml must stay byte for byte the same.
    QCOMPARE(TestFiles::read(f.dir.file("Config.xml")), config);
    f.window.setMemory(&next);
    ModalDriver driver(typeAndApply);
    f.trigger("actRadioFitToRadio");
    QCOMPARE(shown, QStringLiteral("2301234"));
    // next is declared after f and destroyed first, so the window must let go of it here.
    f.window.setMemory(nullptr);
}

QTEST_MAIN(TestGuiFit)
#include "tst_gui_fit.moc"
