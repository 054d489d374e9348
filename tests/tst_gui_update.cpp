/*
 * Drives the main window through updating its contact list from a newer one and checks the list,
 * the texts shown, the modified mark and undo. The fixture writes both lists to a data folder and
 * opens the window on the current one. A test sets up a modal driver, and a queued file answer
 * where a file is asked for, before it triggers the update, because the dialog is worked while
 * that call is still running. What the driver reads in the dialog is kept in locals and compared
 * once the call has returned.
 */
#include "ModalDriver.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// One contact of a test list. The strings are put between quotes unescaped, so a quote inside one
// would break its line.
struct Row
{
    qint32 id;
    const char *callSign;
    const char *name;
    const char *city;
    const char *remarks;
};

// State and country stay blank and the call type and alert are the same on all lines, so two lists
// differ only in what Row holds. An empty list gives the header line alone.
QByteArray listFile(const QList<Row> &rows)
{
    // Starts with the UTF-8 byte order mark. The escaped quote right after it also ends the last
    // hex escape, which would otherwise run on into following hex digits.
    QByteArray file = "\xEF\xBB\xBF\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\","
                      "\"Remarks\",\"Call Type\",\"Call Alert\"\r\n";
    int number = 0;
    for (const Row &row : rows)
        file += "\"" + QByteArray::number(++number) + "\",\"" + QByteArray::number(row.id) + "\",\"" +
                row.callSign + "\",\"" + row.name + "\",\"" + row.city + "\",\"\",\"\",\"" + row.remarks +
                "\",\"Private Call\",\"None\"\r\n";
    return file;
}

// Only the first contact has remarks, so it alone shows whether an update keeps or takes them.
const QList<Row> currentRows = {{2300001, "OK1AB", "Jan", "Brno", "my friend"},
                                {2300002, "OK1CD", "Petr", "Brno", ""},
                                {2300003, "OK1EF", "Eva", "Brno", ""}};
// 2300001 moved and lost its remarks, 2300002 went to another person, 2300003 is gone, 2400004 is new.
const QList<Row> newerRows = {{2300001, "OK1AB", "Jan", "Praha", ""},
                              {2300002, "OK9ZZ", "Karel", "Brno", ""},
                              {2400004, "OK2GH", "Ota", "Zlin", ""}};

// The window over the current list, opened from its file at start.
struct Fixture
{
    // The comma expressions write each file before its path is stored, so both lists are on disk
    // when the window, built last, opens the first.
    explicit Fixture(ShippedDataFolder &dir)
        : path((dir.write("list.csv", listFile(currentRows)), dir.file("list.csv"))),
          newer((dir.write("newer.csv", listFile(newerRows)), dir.file("newer.csv"))),
          dm(DataFolder(dir.path()), ui), window(dm, ui, path)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The counts of 4 after an update and 3 after undo are measured from these three, so no
        // test goes on before they are loaded.
        QTRY_COMPARE(dm.contacts.count(), 3);
    }
    void trigger(const char *name)
    {
        auto *action = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
    // The row is looked up at each call, as update, undo and redo change which rows exist. An ID
    // not in the list is passed on as row -1.
    Contact byId(qint32 id) const { return dm.contacts.record(dm.contacts.locate(id).value_or(-1)); }
    QString path;
    QString newer;
    // The order matters: the data module takes this object, and the window takes both, so they are
    // built after it and destroyed before it.
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
};

// A child that is missing or of another type gives null; the warning then leaves its name in the
// test log.
template <typename T>
T *child(QDialog *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// The row of the difference whose ID column shows `id`; -1 when none.
int rowOfId(const QAbstractItemModel &model, qint32 id)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 1).data().toString() == QString::number(id))
            return row;
    }
    return -1;
}
} // namespace

// Each test builds its own folder and fixture, so an update made in one cannot reach the next.
class TestGuiUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applyTakesTheTickedPartAsOneStep_data();
    void applyTakesTheTickedPartAsOneStep();
    void nothingChangesWithoutApply_data();
    void nothingChangesWithoutApply();
    void userListPageUpdatesFromTheShownUsers();
};

// The two rows differ only in the remarks box: left alone it keeps "my friend", ticked it takes
// the newer list's empty remarks.
void TestGuiUpdate::applyTakesTheTickedPartAsOneStep_data()
{
    QTest::addColumn<bool>("takeRemarks");
    QTest::addColumn<QString>("remarksAfter");
    QTest::newRow("remarks kept") << false << QStringLiteral("my friend");
    QTest::newRow("remarks taken") << true << QString();
}

void TestGuiUpdate::applyTakesTheTickedPartAsOneStep()
{
    QFETCH(bool, takeRemarks);
    QFETCH(QString, remarksAfter);
    ShippedDataFolder dir;
    Fixture f(dir);

    QStringList summary;
    QString cityCell;
    bool cityMarked = false;
    QString reassignedKind;
    // Starts as Checked, so the PartiallyChecked expected below can only have come from the
    // dialog.
    Qt::CheckState changedAfterUntick = Qt::Checked;
    // Runs while the trigger further down is still waiting for the dialog. Apply is clicked last,
    // because the ticks set before it decide what is taken.
    ModalDriver driver([&](QDialog *d) {
        for (const char *name : {"cbUpdAdded", "cbUpdRemoved", "cbUpdChanged"})
            summary << child<QCheckBox>(d, name)->text();
        summary << child<QLabel>(d, "lbUpdUnchanged")->text();
        QAbstractItemModel &model = *child<QTableView>(d, "tvUpdRows")->model();
        const int moved = rowOfId(model, 2300001);
        const int reassigned = rowOfId(model, 2300002);
        // The column is found by its caption, not its position; if there is none, cityCell stays
        // empty and the comparison fails.
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal).toString() == QStringLiteral("City")) {
                cityCell = model.index(moved, column).data().toString();
                cityMarked = model.index(moved, column).data(Qt::FontRole).value<QFont>().bold();
            }
        }
        reassignedKind = model.index(reassigned, 0).data().toString();
        // The contact whose ID may be another person's now is left as it is.
        model.setData(model.index(reassigned, 0), Qt::Unchecked, Qt::CheckStateRole);
        // Two contacts are changed, 2300001 and 2300002. With only the first still ticked, their
        // common box is neither on nor off.
        changedAfterUntick = child<QCheckBox>(d, "cbUpdChanged")->checkState();
        QVERIFY(!child<QCheckBox>(d, "cbUpdTakeRemarks")->isChecked());
        if (takeRemarks)
            child<QCheckBox>(d, "cbUpdTakeRemarks")->click();
        child<QPushButton>(d, "btnUpdApply")->click();
    });
    f.ui.fileAnswers.enqueue(f.newer);
    f.trigger("actFileUpdateFrom");
    QVERIFY(driver.opened());
    QCOMPARE(driver.name(), QStringLiteral("FUpdateFrom"));

    // 2400004 is added, 2300003 removed, 2300001 and 2300002 changed, which leaves none of the
    // three current contacts unchanged.
    QCOMPARE(summary, QStringList({QStringLiteral("Added (only in the newer list): 1"),
                                   QStringLiteral("Removed (only in the current list): 1"),
                                   QStringLiteral("Changed: 2"), QStringLiteral("Unchanged: 0")}));
    QCOMPARE(cityCell, QStringLiteral("Brno → Praha"));
    QVERIFY(cityMarked);
    QVERIFY2(reassignedKind.contains(QStringLiteral("reassigned")), qPrintable(reassignedKind));
    QCOMPARE(changedAfterUntick, Qt::PartiallyChecked);

    // Added and the ticked change taken; the removed contact stays, as it is not ticked by default.
    QTRY_COMPARE(f.dm.contacts.count(), 4);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Praha"));
    QCOMPARE(f.byId(2300001).remarks, remarksAfter);
    // The unticked row keeps its old person: OK9ZZ from the newer list must not appear.
    QCOMPARE(f.byId(2300002).callSign, QStringLiteral("OK1CD"));
    QCOMPARE(f.byId(2300003).callSign, QStringLiteral("OK1EF"));
    QCOMPARE(f.byId(2400004).city, QStringLiteral("Zlin"));
    QTRY_VERIFY(
        f.window.statusPanel(MainWindow::StatusPanel::Activity)->text().contains(QStringLiteral("1 added")));
    QVERIFY(f.window.isWindowModified());
    QCOMPARE(f.window.findChild<QAction *>(QStringLiteral("actEditUndo"))->text(),
             QStringLiteral("Undo Update From…"));

    // A single undo has to take back the added contact, the city and the remarks together.
    f.trigger("actEditUndo");
    QTRY_COMPARE(f.dm.contacts.count(), 3);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Brno"));
    QCOMPARE(f.byId(2300001).remarks, QStringLiteral("my friend"));
    // Undo leads back to the list as loaded, so the modified mark must go as well.
    QVERIFY(!f.window.isWindowModified());
    f.trigger("actEditRedo");
    QTRY_COMPARE(f.dm.contacts.count(), 4);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Praha"));
}

// The dialog column tells whether the difference is reached at all: equal lists and an unknown
// header end in a message before it.
void TestGuiUpdate::nothingChangesWithoutApply_data()
{
    QTest::addColumn<QByteArray>("newer"); // the newer file's bytes; none: the file dialog is cancelled
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("message"); // the start of the one message shown; none when empty
    QTest::newRow("file dialog cancelled") << QByteArray() << false << QString();
    QTest::newRow("same list") << listFile(currentRows) << false
                               << QStringLiteral("The lists are the same: there is nothing to update.");
    QTest::newRow("not a list") << QByteArray("\"Who\",\"What\"\r\n\"a\",\"b\"\r\n") << false
                                << QStringLiteral("The csv file header was not identified.");
    QTest::newRow("difference cancelled") << listFile(newerRows) << true << QString();
}

void TestGuiUpdate::nothingChangesWithoutApply()
{
    QFETCH(QByteArray, newer);
    QFETCH(bool, dialog);
    QFETCH(QString, message);
    ShippedDataFolder dir;
    Fixture f(dir);
    // Taken before the attempt, so that an undo step left behind by an update that changed nothing
    // would show.
    const QString undoText = f.window.findChild<QAction *>(QStringLiteral("actEditUndo"))->text();
    if (newer.isEmpty()) {
        f.ui.fileAnswers.enqueue(QString());
    } else {
        dir.write("answer.csv", newer);
        f.ui.fileAnswers.enqueue(dir.file("answer.csv"));
    }
    // Set up for all rows; where no difference is expected, opened() must stay false.
    ModalDriver driver([](QDialog *d) { child<QPushButton>(d, "btnUpdCancel")->click(); });
    f.trigger("actFileUpdateFrom");
    QCOMPARE(driver.opened(), dialog);
    const QStringList messages = f.ui.messages();
    QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
    QCOMPARE(f.dm.contacts.count(), 3);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Brno"));
    QVERIFY(!f.window.isWindowModified());
    QCOMPARE(f.window.findChild<QAction *>(QStringLiteral("actEditUndo"))->text(), undoText);
}

void TestGuiUpdate::userListPageUpdatesFromTheShownUsers()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // Noted before the update, which must leave it alone since the download has no call types.
    const std::optional<qint32> callType = f.byId(2300001).callType;
    // Against the current list, 2300001 has moved, 2300002 is the same and 2500005 is new. 2300003
    // is absent here but is not removed, hence 3 + 1 = 4 contacts afterwards.
    for (const Contact &user : {TestContacts::user(2300001, "OK1AB", "Jan", {}, "Praha", {}, {}),
                                TestContacts::user(2300002, "OK1CD", "Petr", {}, "Brno", {}, {}),
                                TestContacts::user(2500005, "OK3XY", "Ivan", {}, "Kosice", {}, {})})
        QVERIFY(f.dm.userList.appendRecord(user));
    f.window.showUserListPage();
    auto *update = f.window.findChild<QPushButton *>(QStringLiteral("btnBMUpdateFrom"));
    QVERIFY(update);
    QTRY_VERIFY(update->isVisible());
    QCOMPARE(update->text(), QStringLiteral("&Update From…"));

    QString unchanged;
    ModalDriver driver([&](QDialog *d) {
        unchanged = child<QLabel>(d, "lbUpdUnchanged")->text();
        child<QPushButton>(d, "btnUpdApply")->click();
    });
    update->click();
    QVERIFY(driver.opened());
    // The download carries no remarks, call types or alerts: they are not told apart.
    QCOMPARE(unchanged, QStringLiteral("Unchanged: 1"));
    QTRY_COMPARE(f.dm.contacts.count(), 4);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Praha"));
    QCOMPARE(f.byId(2300001).remarks, QStringLiteral("my friend"));
    QCOMPARE(f.byId(2300001).callType, callType);
    QCOMPARE(f.byId(2500005).city, QStringLiteral("Kosice"));
    QTRY_VERIFY(f.window.statusPanel(MainWindow::StatusPanel::Activity)
                    ->text()
                    .startsWith(QStringLiteral("Updated from the downloaded user list: 1 added")));
    // The button belongs to the user list page, so its disappearance shows that the window has
    // left that page.
    QTRY_VERIFY(!update->isVisible());

    f.trigger("actEditUndo");
    QTRY_COMPARE(f.dm.contacts.count(), 3);
    QCOMPARE(f.byId(2300001).city, QStringLiteral("Brno"));
}

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestGuiUpdate)
#include "tst_gui_update.moc"
