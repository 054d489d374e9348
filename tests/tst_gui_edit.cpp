/*
 * Drives the main window's contact commands through their actions: search, delete, the edit and
 * insert dialog and the bulk writes. A Fixture fills the table, shows the window and answers its
 * questions from queues, while a ModalDriver, set up before the command, works inside the dialog
 * that the command opens. Since such a dialog blocks the command, its callback has to read what
 * the test needs and close the dialog. Results are then compared with the table's contacts, the
 * grid's selection and current contact, and the texts shown. Most expectations rest on the fixed
 * contacts in fiveContacts and their ascending IDs.
 */
#include "ModalDriver.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "gui/dialogs/BulkChoiceDialog.h"
#include "gui/dialogs/ContactEditDialog.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {
// Each contact has a city and remarks of its own, so a command that writes the wrong field or the wrong row
// shows.
Contact contact(qint32 id, const QString &name)
{
    // The same arguments give an equal contact: contact(200, "Bara") has the city "City 200" and
    // the remarks "note 200" wherever it is built. Tests use this to compare a stored contact with
    // a fresh one when nothing may have changed.
    Contact c = TestContacts::contact(id, 1, 0, name, {}, QStringLiteral("City %1").arg(id));
    c.remarks = QStringLiteral("note %1").arg(id);
    return c;
}

// How the grid shows its rows while a command runs over the selection.
enum class Arrangement
{
    // The arrangement in which arrange() does nothing, leaving the grid as the window set it up.
    ById,
    SortedByNameDescending,
    GroupedByGroup
};

// The main window, shown, over its own data module with scripted answers.
struct Fixture
{
    // The window starts without a file and over an empty table; the contacts are added before it
    // is shown. It waits for the window to become active, not merely visible, because the tests
    // send keys and move the focus.
    explicit Fixture(const QList<Contact> &contacts = {}) : dm(DataFolder(dir.path()), ui), window(dm, ui, {})
    {
        for (const Contact &c : contacts)
            QVERIFY(dm.contacts.appendRecord(c));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The order of these members matters: dm is built from the folder's path and from ui, and the
    // window from dm and ui. Destruction runs the other way, so the window goes before the data it
    // shows.
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    ContactGrid *grid() const { return window.contactGrid(); }
    void trigger(const char *command)
    {
        auto *action = window.findChild<QAction *>(QLatin1String(command));
        QVERIFY2(action, command);
        // Triggering a disabled action does nothing in Qt. Without this check a command that is
        // switched off would look like one that ran and changed nothing, which several tests
        // expect.
        QVERIFY2(action->isEnabled(), command);
        action->trigger();
    }
    void arrange(Arrangement arrangement)
    {
        if (arrangement == Arrangement::SortedByNameDescending)
            grid()->sortBy(ContactField::FirstName, Qt::DescendingOrder);
        else if (arrangement == Arrangement::GroupedByGroup)
            grid()->groupBy(ContactField::Group);
    }
    QList<qint32> ids() const
    {
        // Gives the IDs in table order, so a comparison checks the order as well as the set. It
        // takes the value out of each ID without a check and may be called only while no contact
        // in the table lacks one.
        QList<qint32> result;
        for (int row = 0; row < dm.contacts.count(); ++row)
            result << *dm.contacts.idAt(row);
        return result;
    }
    // An ID that is not in the table becomes row -1, so no empty optional is dereferenced here.
    Contact byId(qint32 id) const { return dm.contacts.record(dm.contacts.locate(id).value_or(-1)); }
    // The table keeps a current row of its own beside the grid's current contact. Tests check
    // both, and often wait for the grid's.
    std::optional<qint32> tableCurrentId() const { return dm.contacts.idAt(dm.contacts.currentRow()); }
};

template <typename T>
T *child(QDialog *dialog, const char *name)
{
    // The search goes through all levels of the dialog's children. Callers use the result at once,
    // so the warning is what tells which name was not found.
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

void typeInto(QDialog *dialog, const char *editor, const QString &text)
{
    // Works with key events, as a user would, so the editor's reactions to typing run too, which
    // setText() would not fully bring about. The old text is selected and deleted first; with an
    // empty text the editor is simply left empty, which the "empty ID" row needs.
    auto *edit = child<QLineEdit>(dialog, editor);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void click(QDialog *dialog, const char *button)
{
    // Looks for any kind of button by name and presses it in its middle, so the dialog's own
    // handling of the click runs.
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// IDs and names both ascend, so sorting by name descending turns the rows round: Emil, Dana,
// Cyril, Bara, Adam. Tests refer to contacts by position, such as 1 for Bara and 3 for Dana, and
// cut the list with mid(0, 0) to get an empty table.
const QList<Contact> fiveContacts = {contact(100, "Adam"), contact(200, "Bara"), contact(300, "Cyril"),
                                     contact(2300001, "Dana"), contact(2620002, "Emil")};
} // namespace

class TestEditCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with the function of the same name ending in _data and runs the test
    // once for each row, so the two have to be renamed together.
    void search_data();
    void search();
    void searchOnEmptyTable();
    void searchMessageFollowsLanguage_data();
    void searchMessageFollowsLanguage();
    void deleteSelected_data();
    void deleteSelected();
    void deleteAll_data();
    void deleteAll();
    void contactWithoutIdIsSelectedCountedAndActedOn();

    void editRefusedOrSkipped_data();
    void editRefusedOrSkipped();
    void dialogLooksAndTexts();
    void dialogFollowsLanguage();
    void insertAndSave_data();
    void insertAndSave();
    void idChangeMovesContactAndSetsGroup();
    void takenIdKeepsTheDialogOpen_data();
    void takenIdKeepsTheDialogOpen();
    void saveWithoutChangeLeavesContact();
    void cancelAndCloseDiscardChanges_data();
    void cancelAndCloseDiscardChanges();
    void enterWalksTheRing();
    void doubleClickEdits();

    void bulkNeedsContactsAndTwoRows_data();
    void bulkNeedsContactsAndTwoRows();
    void bulkWriteText_data();
    void bulkWriteText();
    void bulkChoice_data();
    void bulkChoice();
};

void TestEditCommands::search_data()
{
    // An optional without a value is a cancelled dialog, while an empty string is OK pressed on an
    // empty field; the two end differently below.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<qint32>("expected");
    QTest::addColumn<bool>("error");
    QTest::newRow("exact") << std::optional<QString>("200") << 200 << false;
    // A number that is not in the list leads to the next higher ID, here from 250 to 300. With
    // none higher, as for 9999999, the last contact is taken.
    QTest::newRow("between two IDs") << std::optional<QString>("250") << 300 << false;
    QTest::newRow("below the first") << std::optional<QString>("5") << 100 << false;
    QTest::newRow("above the last") << std::optional<QString>("9999999") << 2620002 << false;
    QTest::newRow("blanks around") << std::optional<QString>(" 2300001 ") << 2300001 << false;
    // An entry that is no usable ID brings a message and moves to the first contact, 100. Eleven
    // digits fail in the same way, since 99999999999 does not fit into the 32 bits of an ID.
    QTest::newRow("not a number") << std::optional<QString>("OK1AB") << 100 << true;
    QTest::newRow("empty") << std::optional<QString>("") << 100 << true;
    QTest::newRow("too large") << std::optional<QString>("99999999999") << 100 << true;
    // Cancelling leaves the current contact where the test put it, at 2300001.
    QTest::newRow("cancelled") << std::optional<QString>() << 2300001 << false;
}

void TestEditCommands::search()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(qint32, expected);
    QFETCH(bool, error);
    Fixture f(fiveContacts);
    // Starts away from the first contact, so both a move to 100 and a cancelled search that stays
    // put can be told apart.
    f.grid()->setCurrentId(2300001);
    f.ui.inputAnswers.enqueue(answer);
    f.trigger("actDclFind");
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::Input);
    QCOMPARE(f.ui.shown.first().text, QStringLiteral("Enter the search value:"));
    QCOMPARE(f.ui.shown.first().detail, QStringLiteral("TG/DMR ID search"));
    QCOMPARE(f.tableCurrentId(), expected);
    QTRY_COMPARE(f.grid()->currentId(), expected);
    QCOMPARE(f.ui.messages().size(), error ? 1 : 0);
    // Any text contains the empty string, so for an empty answer the test looks for the two
    // quotation marks around it instead.
    if (error)
        QVERIFY2(f.ui.messages().first().contains(answer->isEmpty() ? QStringLiteral("\"\"") : *answer),
                 qPrintable(f.ui.messages().first()));
}

void TestEditCommands::searchOnEmptyTable()
{
    Fixture f;
    f.trigger("actDclFind");
    // The message is the whole record, which shows that the search value was not asked for.
    QCOMPARE(f.ui.texts(), QStringList{"The database is empty."});
}

void TestEditCommands::searchMessageFollowsLanguage_data()
{
    QTest::addColumn<QString>("languageItem");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << "itLangEn"
                             << "\"OK1AB\" is not a TG/DMR ID: enter a whole number, such as 2300001.";
    QTest::newRow("Czech") << "itLangCz"
                           << QStringLiteral(
                                  "\"OK1AB\" není TG/DMR ID: zadejte celé číslo, například 2300001.");
}

void TestEditCommands::searchMessageFollowsLanguage()
{
    QFETCH(QString, languageItem);
    QFETCH(QString, message);
    Fixture f(fiveContacts);
    QWidget *item = f.window.findChild<QWidget *>(languageItem);
    QVERIFY(item);
    // The language is changed by a click on its item, as a user does it, and the record is cleared
    // afterwards so that only the search can add to it.
    QTest::mouseClick(item, Qt::LeftButton);
    f.ui.shown.clear();
    f.ui.inputAnswers.enqueue(QStringLiteral("OK1AB"));
    f.trigger("actDclFind");
    QCOMPARE(f.ui.messages(), QStringList{message});
}

void TestEditCommands::deleteSelected_data()
{
    QTest::addColumn<Arrangement>("arrangement");
    QTest::addColumn<bool>("yes");
    QTest::newRow("by ID") << Arrangement::ById << true;
    QTest::newRow("sorted") << Arrangement::SortedByNameDescending << true;
    QTest::newRow("grouped") << Arrangement::GroupedByGroup << true;
    QTest::newRow("answered No") << Arrangement::SortedByNameDescending << false;
}

void TestEditCommands::deleteSelected()
{
    QFETCH(Arrangement, arrangement);
    QFETCH(bool, yes);
    Fixture f(fiveContacts);
    f.arrange(arrangement);
    // The first, third and last contacts, so what remains is 200 and 2300001, and neither end of
    // the table is left to hide a missed row.
    const ContactIds doomed{100, 300, 2620002};
    f.grid()->selectIds(doomed);
    QCOMPARE(f.grid()->selectedCount(), 3);
    f.ui.yesAnswers.enqueue(yes);
    f.trigger("actDclDelSelRec");
    QCOMPARE(f.ui.texts(), QStringList{"Are you sure you want to delete all (3) selected records?("});
    QCOMPARE(f.ids(), (yes ? QList<qint32>{200, 2300001} : QList<qint32>{100, 200, 300, 2300001, 2620002}));
    QCOMPARE(f.grid()->model()->rowCount() > 0, true);
    if (yes) {
        // The selected contacts are gone, so nothing may stay selected. The grid must also be
        // usable again and the progress gauge hidden, or the command would have left the window in
        // its working state.
        QTRY_COMPARE(f.grid()->selectedCount(), 0);
        QVERIFY(f.grid()->isEnabled());
        QVERIFY(!f.window.findChild<QWidget *>("Gauge")->isVisible());
    } else {
        // Answering No keeps the selection, so the user can go on with the same contacts.
        QCOMPARE(f.grid()->selectedIds().size(), 3);
    }
}

void TestEditCommands::deleteAll_data()
{
    QTest::addColumn<int>("contacts");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("left");
    const QString question = QStringLiteral("Are you sure you want to delete all records?");
    // Yes is queued here too, but the expected list of texts is empty: the command ends before it
    // asks, and the answer is not taken.
    QTest::newRow("empty table asks nothing") << 0 << true << QStringList() << 0;
    QTest::newRow("Yes") << 5 << true << QStringList{question} << 0;
    QTest::newRow("No") << 5 << false << QStringList{question} << 5;
}

void TestEditCommands::deleteAll()
{
    QFETCH(int, contacts);
    QFETCH(bool, yes);
    QFETCH(QStringList, texts);
    QFETCH(int, left);
    // The row's number cuts the shared list: 0 gives an empty table, 5 the full one.
    Fixture f(fiveContacts.mid(0, contacts));
    f.ui.yesAnswers.enqueue(yes);
    f.trigger("actDclDelAllRec");
    QCOMPARE(f.ui.texts(), texts);
    QCOMPARE(f.dm.contacts.count(), left);
    QCOMPARE(f.grid()->model()->rowCount(), left);
}

void TestEditCommands::contactWithoutIdIsSelectedCountedAndActedOn()
{
    // A list read from an RT-4D file may hold one contact without an ID; selected, it counts and is hit.
    QList<Contact> contacts = fiveContacts;
    // Built with the ID 0 and then stripped of ID and group, because the helper needs a number for
    // the city and the remarks.
    Contact withoutId = contact(0, QStringLiteral("Nobody"));
    withoutId.id.reset();
    withoutId.group.reset();
    contacts << withoutId;
    Fixture f(contacts);
    f.grid()->selectIds({std::nullopt, 200});
    QCOMPARE(f.grid()->selectedCount(), 2);

    f.ui.inputAnswers.enqueue(QStringLiteral("Brno"));
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclBulkEditCity");
    // Text 0 is the input dialog and text 1 the question. value(1) gives an empty string if no
    // question came, so the comparison fails instead of the access.
    QCOMPARE(
        f.ui.texts().value(1),
        QStringLiteral("Are you sure you want to enter the value \"Brno\" in the \"City\" column for all 2 "
                       "selected items?"));
    QCOMPARE(f.dm.contacts.record(*f.dm.contacts.locate(std::nullopt)).city, QStringLiteral("Brno"));
    QCOMPARE(f.byId(200).city, QStringLiteral("Brno"));

    f.ui.shown.clear();
    // The next command is started only once the grid is enabled again after the bulk write.
    QTRY_VERIFY(f.grid()->isEnabled());
    f.grid()->selectIds({std::nullopt, 200});
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclDelSelRec");
    QCOMPARE(f.ui.texts(), QStringList{"Are you sure you want to delete all (2) selected records?("});
    // This comes before ids(), which cannot read a contact without an ID.
    QVERIFY(!f.dm.contacts.locate(std::nullopt));
    QCOMPARE(f.ids(), (QList<qint32>{100, 300, 2300001, 2620002}));
}

void TestEditCommands::editRefusedOrSkipped_data()
{
    QTest::addColumn<int>("contacts");
    QTest::addColumn<QList<qint32>>("selected");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("dialog");
    // Two selected rows are refused with a message, and an empty table is passed over in silence.
    // With nothing selected the current contact is edited, so the last two rows both show 300,
    // once through the selection and once through the current row.
    QTest::newRow("two rows selected") << 5 << QList<qint32>{100, 300}
                                       << QStringList{"Bulk editing is not possible here. Please select "
                                                      "only one item."}
                                       << false;
    QTest::newRow("empty table") << 0 << QList<qint32>{} << QStringList{} << false;
    QTest::newRow("one row selected") << 5 << QList<qint32>{300} << QStringList{} << true;
    QTest::newRow("none selected") << 5 << QList<qint32>{} << QStringList{} << true;
}

void TestEditCommands::editRefusedOrSkipped()
{
    QFETCH(int, contacts);
    QFETCH(QList<qint32>, selected);
    QFETCH(QStringList, texts);
    QFETCH(bool, dialog);
    Fixture f(fiveContacts.mid(0, contacts));
    // An empty table has no contact 300 that could be made current.
    if (contacts)
        f.grid()->setCurrentId(300);
    // The row lists plain numbers, while a selection holds IDs that may be absent, so the list is
    // converted element by element.
    f.grid()->selectIds(ContactIds(selected.begin(), selected.end()));
    std::optional<qint32> shownId;
    // The driver has to exist before the command starts, as the command does not return while the
    // dialog is open. The callback must close the dialog for the same reason.
    ModalDriver driver([&](QDialog *d) {
        shownId = child<QLineEdit>(d, "txDclIDEdit")->text().toInt();
        d->reject();
    });
    // The record dialog runs modally inside the command, so once the command returns it has been shown or
    // never will be: no wait can add anything.
    f.trigger("actDCLEdit");
    QCOMPARE(f.ui.texts(), texts);
    QCOMPARE(driver.opened(), dialog);
    if (dialog) {
        QCOMPARE(driver.name(), QStringLiteral("FDCLEdit"));
        QCOMPARE(shownId, 300);
    }
}

void TestEditCommands::dialogLooksAndTexts()
{
    Fixture f(fiveContacts);
    f.grid()->setCurrentId(200);
    QStringList labels;
    QStringList buttons;
    QStringList alertItems;
    QString alertHeading;
    QString title;
    // Starts with a value other than the expected one, so the later comparison passes only if the
    // button was really read.
    Qt::FocusPolicy cancelFocus = Qt::StrongFocus;
    QList<QColor> before;
    QList<QColor> after;
    QColor textColor;
    QPoint offset;
    ModalDriver driver([&](QDialog *d) {
        title = d->windowTitle();
        for (const char *name :
             {"lbEditID", "lbEditCAlert", "lbEditName1", "lbEditName2", "lbEditCity", "lbEditCType",
              "lbEditCSign", "lbEditState", "lbEditCountry", "lbEditRemarks"})
            labels << child<QLabel>(d, name)->text();
        buttons << child<QPushButton>(d, "btnSave")->text() << child<QPushButton>(d, "btnCancel")->text();
        cancelFocus = child<QPushButton>(d, "btnCancel")->focusPolicy();
        auto *alert = child<QComboBox>(d, "cbDclCallAlertEdit");
        for (int i = 0; i < alert->count(); ++i)
            alertItems << alert->itemText(i);
        // The heading belongs to the model behind the drop-down list, not to a label of the
        // dialog, so it is read from the model's horizontal header.
        alertHeading = alert->model()->headerData(0, Qt::Horizontal).toString();
        auto *name = child<QLineEdit>(d, "txDclName1Edit");
        auto *city = child<QLineEdit>(d, "txDclCityEdit");
        // Two editors are sampled before and after a key is typed into the first one. The city
        // serves as the control: only the edited field may take the colour for a change.
        before << name->palette().color(QPalette::Base) << city->palette().color(QPalette::Base);
        textColor = name->palette().color(QPalette::Text);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_X);
        after << name->palette().color(QPalette::Base) << city->palette().color(QPalette::Base);
        // Taken while the dialog is still open, since it is the distance between the two window
        // centres on the screen.
        offset = d->frameGeometry().center() - f.window.frameGeometry().center();
        d->reject();
    });
    f.trigger("actDCLEdit");
    QVERIFY(driver.opened());
    QCOMPARE(title, QStringLiteral("Editing the selected item"));
    QCOMPARE(labels, (QStringList{"TG/DMR ID:", "Call Alert:", "First Name:", "Last Name:", "City:",
                                  "Call Type:", "Call Signature:", "State/Prov:", "Country:", "Remarks:"}));
    QCOMPARE(buttons, (QStringList{"Save", "Cancel"}));
    QCOMPARE(cancelFocus, Qt::ClickFocus);
    QCOMPARE(alertItems, (QStringList{"None", "Ring", "Online Alert"}));
    QCOMPARE(alertHeading, QStringLiteral("Call Alert"));
    // Unchanged editors have the background of a tooltip, so the expected colour comes from the
    // running palette and not from a fixed value.
    const QColor info = QToolTip::palette().color(QPalette::ToolTipBase);
    QCOMPARE(before, (QList<QColor>{info, info}));
    QCOMPARE(after, (QList<QColor>{ContactEditDialog::changedColor, info}));
    QCOMPARE(textColor, QColor(0x80, 0x00, 0x00));
    // Two pixels of tolerance allow for rounding when centres of odd and even sizes are compared.
    // On failure the message gives the offset in both directions.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    // Typing without saving changed nothing.
    QCOMPARE(f.byId(200), contact(200, "Bara"));
}

void TestEditCommands::dialogFollowsLanguage()
{
    Fixture f(fiveContacts);
    // The language is set before the dialog opens, so this covers the texts a dialog gets when it
    // is shown.
    f.window.setLanguage(1);
    QString title;
    QString name1;
    QString save;
    QString idLabel;
    ModalDriver driver([&](QDialog *d) {
        title = d->windowTitle();
        name1 = child<QLabel>(d, "lbEditName1")->text();
        idLabel = child<QLabel>(d, "lbEditID")->text();
        save = child<QPushButton>(d, "btnSave")->text();
        d->reject();
    });
    f.trigger("actDCLEdit");
    QVERIFY(driver.opened());
    // The title is compared with the entry in the texts now loaded, the labels with the Czech
    // words themselves. The ID label reads the same in both languages.
    QCOMPARE(title, f.dm.texts.lookup(u"Window", u"wndEdit").value());
    QCOMPARE(name1, QStringLiteral("Jméno:"));
    QCOMPARE(save, QStringLiteral("Uložit"));
    QCOMPARE(idLabel, QStringLiteral("TG/DMR ID:"));
}

void TestEditCommands::insertAndSave_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<qint32>("group");
    // The group follows from the ID: seven digits give the first three, 2300005 becoming 230, and
    // the short 91 is its own group. The 0 of the refused rows is not compared with anything.
    QTest::newRow("new seven-digit ID") << "2300005" << true << 230;
    QTest::newRow("short ID") << "91" << true << 91;
    QTest::newRow("empty ID") << "" << false << 0;
    QTest::newRow("not a number") << "23A" << false << 0;
}

void TestEditCommands::insertAndSave()
{
    QFETCH(QString, id);
    QFETCH(bool, stored);
    QFETCH(qint32, group);
    Fixture f(fiveContacts);
    ModalDriver driver([&](QDialog *d) {
        // A new contact starts with an empty ID and no call type chosen, which is index -1 in the
        // drop-down list.
        QVERIFY(child<QLineEdit>(d, "txDclIDEdit")->text().isEmpty());
        QCOMPARE(child<QComboBox>(d, "cbDclCallTypeEdit")->currentIndex(), -1);
        typeInto(d, "txDclIDEdit", id);
        typeInto(d, "txDclName1Edit", QStringLiteral("Zdenek"));
        auto *type = child<QComboBox>(d, "cbDclCallTypeEdit");
        type->setFocus();
        // One step down from no choice lands on the first entry, index 0, which is the call type 0
        // expected below.
        QTest::keyClick(type, Qt::Key_Down);
        click(d, "btnSave");
    });
    f.trigger("actDCLInsert");
    QVERIFY(driver.opened());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Whether the contact was stored or refused, the table must be out of its insert state, or the
    // next command would start in the middle of an edit.
    QCOMPARE(f.dm.contacts.state(), ContactTable::State::Browse);
    if (stored) {
        QCOMPARE(f.ui.texts(), QStringList());
        QCOMPARE(f.dm.contacts.count(), 6);
        const Contact saved = f.byId(id.toInt());
        QCOMPARE(saved.firstName, QStringLiteral("Zdenek"));
        QCOMPARE(saved.group, group);
        QCOMPARE(saved.callType, 0);
        // The call alert was not touched, so it is stored as having no value, unlike the call
        // type, where the first entry was picked and 0 is stored.
        QCOMPARE(saved.callAlert, std::nullopt);
        QCOMPARE(f.tableCurrentId(), id.toInt());
        QTRY_COMPARE(f.grid()->currentId(), id.toInt());
    } else {
        // A refused ID leaves the five contacts as they were. The current one is not overwritten
        // either, which is checked on the contact 200.
        QCOMPARE(f.ui.messages(), QStringList{"Enter numeric TG/DMR ID, it cannot be empty."});
        QCOMPARE(f.ids(), (QList<qint32>{100, 200, 300, 2300001, 2620002}));
        QCOMPARE(f.byId(200), contact(200, "Bara"));
    }
}

void TestEditCommands::idChangeMovesContactAndSetsGroup()
{
    Fixture f(fiveContacts);
    f.grid()->setCurrentId(200);
    ModalDriver driver([&](QDialog *d) {
        // The new ID belongs between 2300001 and 2620002, so the contact has to move from second
        // to fourth place.
        typeInto(d, "txDclIDEdit", QStringLiteral("2309999"));
        click(d, "btnSave");
    });
    f.trigger("actDCLEdit");
    QVERIFY(driver.opened());
    QCOMPARE(f.ids(), (QList<qint32>{100, 300, 2300001, 2309999, 2620002}));
    const Contact moved = f.byId(2309999);
    // The group is worked out again from the new ID, 2309999 giving 230. The remarks still name
    // the old ID, which shows that this is the same contact moved and not a new one.
    QCOMPARE(moved.group, 230);
    QCOMPARE(moved.firstName, QStringLiteral("Bara"));
    QCOMPARE(moved.remarks, QStringLiteral("note 200"));
    QTRY_COMPARE(f.grid()->currentId(), 2309999);
}

void TestEditCommands::takenIdKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("takenId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert, holder by call sign") << true << 0 << "2300001"
                                                 << "New contact"
                                                 << "TG/DMR ID 2300001 is already in the list (OK1ABC).";
    // The blank before 200 is ignored when the ID is looked up, and the message quotes it without
    // the blank. The editor, however, must still show what was typed.
    QTest::newRow("edit, holder by name") << false << 0 << " 200"
                                          << "Editing the selected item"
                                          << "TG/DMR ID 200 is already in the list (Bara).";
    QTest::newRow("insert, Czech") << true << 1 << "2300001"
                                   << "Nový kontakt"
                                   << "TG/DMR ID 2300001 už v seznamu je (OK1ABC).";
}

void TestEditCommands::takenIdKeepsTheDialogOpen()
{
    QFETCH(bool, insert);
    QFETCH(int, language);
    QFETCH(QString, takenId);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QList<Contact> contacts = fiveContacts;
    // Only this contact gets a call sign, so the message names it by OK1ABC, while the holder of
    // 200 has none in the expected message and is named by its first name.
    contacts[3].callSign = QStringLiteral("OK1ABC");
    Fixture f(contacts);
    f.window.setLanguage(language);
    f.grid()->setCurrentId(300);
    QString shownTitle;
    QStringList afterRefusal;
    QString focusAfterRefusal;
    ModalDriver driver([&](QDialog *d) {
        shownTitle = d->windowTitle();
        typeInto(d, "txDclIDEdit", takenId);
        typeInto(d, "txDclName1Edit", QStringLiteral("Zdenek"));
        click(d, "btnSave");
        // Records the dialog's state right after the refusal: "1" for still visible, then the two
        // editors as typed. Nothing the user entered may be lost, and the focus goes back to the
        // ID.
        afterRefusal << QString::number(d->isVisible()) << child<QLineEdit>(d, "txDclIDEdit")->text()
                     << child<QLineEdit>(d, "txDclName1Edit")->text();
        focusAfterRefusal = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        // The ID corrected, Tab from the last editor reaches Save and Enter presses it.
        typeInto(d, "txDclIDEdit", QStringLiteral("2300005"));
        auto *remarks = child<QLineEdit>(d, "txDclRemarksEdit");
        remarks->setFocus();
        QTest::keyClick(remarks, Qt::Key_Tab);
        // Waits for the focus to arrive, since the Enter that follows goes to whichever widget has
        // it.
        QTRY_COMPARE(d->focusWidget(), child<QPushButton>(d, "btnSave"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    f.trigger(insert ? "actDCLInsert" : "actDCLEdit");
    QVERIFY(driver.opened());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shownTitle, title);
    QCOMPARE(f.ui.messages(), QStringList{message});
    QCOMPARE(afterRefusal, (QStringList{"1", takenId, "Zdenek"}));
    QCOMPARE(focusAfterRefusal, QStringLiteral("txDclIDEdit"));
    QCOMPARE(f.dm.contacts.state(), ContactTable::State::Browse);
    // The contact that has the ID is untouched; the edited or new one is stored under the corrected ID.
    QCOMPARE(f.byId(takenId.trimmed().toInt()), contacts.at(takenId.trimmed() == u"200" ? 1 : 3));
    // An insert starts from an empty contact, so its remarks are empty. An edit changes contact
    // 300 and carries "note 300" along to the new ID.
    QCOMPARE(f.byId(2300005).firstName, QStringLiteral("Zdenek"));
    QCOMPARE(f.byId(2300005).remarks, insert ? QString() : QStringLiteral("note 300"));
    // Inserting makes six contacts. Editing keeps five, with 300 replaced by 2300005 at the place
    // its number gives it.
    QCOMPARE(f.ids(), insert ? (QList<qint32>{100, 200, 300, 2300001, 2300005, 2620002})
                             : (QList<qint32>{100, 200, 2300001, 2300005, 2620002}));
}

void TestEditCommands::saveWithoutChangeLeavesContact()
{
    Contact odd = contact(300, "Cyril");
    odd.group = 7; // a group the ID would not give: an untouched contact keeps it
    Fixture f({contact(100, "Adam"), odd});
    f.grid()->setCurrentId(300);
    // Starts with a mode other than the expected one, so the check proves that the callback has
    // read it.
    RecordEditSession::Mode mode = RecordEditSession::Mode::New;
    ModalDriver driver([&](QDialog *d) {
        // The mode is read before the click, because Save ends the dialog.
        mode = static_cast<ContactEditDialog *>(d)->mode();
        click(d, "btnSave");
    });
    f.trigger("actDCLEdit");
    QVERIFY(driver.opened());
    QCOMPARE(mode, RecordEditSession::Mode::Unchanged);
    QCOMPARE(f.byId(300), odd);
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestEditCommands::cancelAndCloseDiscardChanges_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("way");
    // The three ways out of the dialog lead through different code: a button, the window's close
    // and the Escape key. None of them may save.
    QTest::newRow("edit, Cancel") << false << "cancel";
    QTest::newRow("edit, window closed") << false << "close";
    QTest::newRow("edit, Escape") << false << "escape";
    QTest::newRow("insert, Cancel") << true << "cancel";
    QTest::newRow("insert, window closed") << true << "close";
}

void TestEditCommands::cancelAndCloseDiscardChanges()
{
    QFETCH(bool, insert);
    QFETCH(QString, way);
    Fixture f(fiveContacts);
    f.grid()->setCurrentId(300);
    ModalDriver driver([&](QDialog *d) {
        // Both the ID and another field are changed, so a contact saved by mistake would show in
        // the list of IDs as well as in contact 300.
        typeInto(d, "txDclIDEdit", QStringLiteral("2300009"));
        typeInto(d, "txDclRemarksEdit", QStringLiteral("changed"));
        if (way == QLatin1String("cancel"))
            click(d, "btnCancel");
        else if (way == QLatin1String("close"))
            d->close();
        else
            QTest::keyClick(d, Qt::Key_Escape);
    });
    f.trigger(insert ? "actDCLInsert" : "actDCLEdit");
    QVERIFY(driver.opened());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The changes are dropped without a question, and the table is back in its browse state.
    QCOMPARE(f.ui.texts(), QStringList());
    QCOMPARE(f.dm.contacts.state(), ContactTable::State::Browse);
    QCOMPARE(f.ids(), (QList<qint32>{100, 200, 300, 2300001, 2620002}));
    QCOMPARE(f.byId(300), contact(300, "Cyril"));
}

void TestEditCommands::enterWalksTheRing()
{
    Fixture f(fiveContacts);
    QStringList visited;
    bool openListKeptFocus = false;
    ModalDriver driver([&](QDialog *d) {
        auto *id = child<QLineEdit>(d, "txDclIDEdit");
        id->setFocus();
        // The dialog's own focus: the application's focus widget is empty whenever the window system has
        // not (yet) activated the dialog.
        QTRY_COMPARE(d->focusWidget(), id);
        // Ten presses of Enter visit ten editors, the last being the ID where the walk began, so
        // the ring is closed and leaves out the buttons. The key goes to the widget that has the
        // focus at that moment, so it is looked up again each time.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            visited << d->focusWidget()->objectName();
        }
        // With its list open, a drop-down takes Enter as the pick and keeps the focus.
        auto *alert = child<QComboBox>(d, "cbDclCallAlertEdit");
        alert->setFocus();
        alert->showPopup();
        QTRY_VERIFY(alert->view()->isVisible());
        // The keys go to the opened list itself. Down and Enter pick an entry there, and the Enter
        // must not also move the dialog on to the next editor.
        QTest::keyClick(alert->view(), Qt::Key_Down);
        QTest::keyClick(alert->view(), Qt::Key_Return);
        QTRY_VERIFY(!alert->view()->isVisible());
        openListKeptFocus = d->focusWidget() == alert && alert->currentIndex() >= 0;
        d->reject();
    });
    f.trigger("actDCLEdit");
    QVERIFY(driver.opened());
    QCOMPARE(visited, (QStringList{"cbDclCallAlertEdit", "txDclName1Edit", "txDclName2Edit", "txDclCityEdit",
                                   "cbDclCallTypeEdit", "txDclCallSignEdit", "txDclStateEdit",
                                   "txDclCountryEdit", "txDclRemarksEdit", "txDclIDEdit"}));
    QVERIFY(openListKeptFocus);
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestEditCommands::doubleClickEdits()
{
    Fixture f(fiveContacts);
    QTableView *view = f.grid()->view();
    // Table row 2 is the third contact, 300. The grid's model turns the table row into an index of
    // the grid, which is what the view needs to find the cell.
    const QModelIndex index = f.grid()->model()->indexOfTableRow(2, 3);
    QString shownId;
    ModalDriver driver([&](QDialog *d) {
        shownId = child<QLineEdit>(d, "txDclIDEdit")->text();
        d->reject();
    });
    // The rectangle is in the coordinates of the viewport, so the clicks are sent to the viewport
    // and not to the view.
    const QPoint at = view->visualRect(index).center();
    // A real double click begins with a single one, which makes the row current before the dialog
    // opens on it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(driver.opened());
    QCOMPARE(shownId, QStringLiteral("300"));
}

void TestEditCommands::bulkNeedsContactsAndTwoRows_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("contacts");
    // Six commands with two situations each give twelve rows. The row name carries the command, so
    // a failure tells which one it was.
    for (const char *command : {"actDclBulkEditCity", "actDclBulkEditState", "actDclBulkEditCountry",
                                "actDclBulkEditRemarks", "actDclBulkEditCType", "actDclBulkEditCAlert"}) {
        QTest::addRow("%s, one row", command) << QByteArray(command) << 5;
        QTest::addRow("%s, empty table", command) << QByteArray(command) << 0;
    }
}

void TestEditCommands::bulkNeedsContactsAndTwoRows()
{
    QFETCH(QByteArray, command);
    QFETCH(int, contacts);
    Fixture f(fiveContacts.mid(0, contacts));
    if (contacts)
        f.grid()->selectIds({200});
    // No dialog is expected. Should one open, it is dismissed so that the test fails at the next
    // check instead of waiting for a user.
    ModalDriver driver([](QDialog *d) { d->reject(); });
    f.trigger(command.constData()); // a choice dialog would run modally inside the command
    QVERIFY(!driver.opened());
    QCOMPARE(f.ui.texts(),
             QStringList{contacts ? "First, select more than 1 item." : "The database is empty."});
}

void TestEditCommands::bulkWriteText_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<Arrangement>("arrangement");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("column");
    // An empty value is a valid entry and not a cancel: it clears the field, and the question
    // quotes it as "".
    QTest::newRow("empty Remarks") << QByteArray("actDclBulkEditRemarks") << Arrangement::ById << "" << true
                                   << "Remarks";
    QTest::newRow("City, sorted grid") << QByteArray("actDclBulkEditCity")
                                       << Arrangement::SortedByNameDescending << "Brno" << true << "City";
    QTest::newRow("State, grouped grid") << QByteArray("actDclBulkEditState") << Arrangement::GroupedByGroup
                                         << "Morava" << true << "State/Prov";
    QTest::newRow("Country, answered No")
        << QByteArray("actDclBulkEditCountry") << Arrangement::ById << "Czech Republic" << false << "Country";
}

void TestEditCommands::bulkWriteText()
{
    QFETCH(QByteArray, command);
    QFETCH(Arrangement, arrangement);
    QFETCH(QString, value);
    QFETCH(bool, yes);
    QFETCH(QString, column);
    QList<Contact> contacts = fiveContacts;
    // With two more contacts there are seven, of which five are written, leaving 200 and 2620003
    // to show that unselected contacts are not touched.
    contacts << contact(2620003, "Filip") << contact(2620004, "Gita");
    Fixture f(contacts);
    f.arrange(arrangement);
    const ContactIds chosen{100, 300, 2300001, 2620002, 2620004};
    // The current contact is made 200, which is not among the chosen ones, so selection and
    // current row can be seen to survive the command separately.
    f.grid()->setCurrentId(200);
    f.grid()->selectIds(chosen);
    // Remembers the selection as the grid gives it, because its order may depend on the
    // arrangement and differ from that of the chosen IDs.
    const ContactIds selectedBefore = f.grid()->selectedIds();
    f.ui.inputAnswers.enqueue(value);
    f.ui.yesAnswers.enqueue(yes);
    f.trigger(command.constData());

    // Exactly two things are shown, first the input with the column as its title, then the
    // question with the value and the number of contacts.
    QCOMPARE(f.ui.shown.size(), 2);
    QCOMPARE(f.ui.shown.at(0).detail, column);
    QCOMPARE(f.ui.shown.at(0).text, QStringLiteral("Enter a new value: "));
    QCOMPARE(f.ui.shown.at(1).text, QStringLiteral("Are you sure you want to enter the value \"%1\" in the "
                                                   "\"%2\" column for all 5 selected items?")
                                        .arg(value, column));
    // Derives the field from the end of the command's name. Country is what remains after the
    // other three, so a row for a further command needs a branch of its own here.
    const ContactField field = command.endsWith("Remarks") ? ContactField::Remarks
                               : command.endsWith("City")  ? ContactField::City
                               : command.endsWith("State") ? ContactField::State
                                                           : ContactField::Country;
    // For a contact that is written, the expected one is the original with that single field set.
    // Comparing whole contacts also catches a value that lands in a second field or in an
    // unselected contact.
    for (const Contact &before : contacts) {
        const bool hit = yes && chosen.contains(*before.id);
        Contact expected = before;
        if (hit)
            expected.setValue(field, value);
        QCOMPARE(f.byId(*before.id), expected);
    }
    // Waits until the command has released the grid before selection and current contact are
    // compared.
    QTRY_VERIFY(f.grid()->isEnabled());
    QCOMPARE(f.grid()->selectedIds(), selectedBefore);
    QCOMPARE(f.grid()->currentId(), 200);
    QCOMPARE(f.tableCurrentId(), 200);
}

void TestEditCommands::bulkChoice_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("close"); // "save", "close" or "escape"
    QTest::addColumn<bool>("yes");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("question");
    const QString type =
        QStringLiteral("Are you sure you want to enter the value \"%1\" in the \"Call Type\" "
                       "column for all 3 selected items?");
    const QString alert = QStringLiteral("Are you sure you want to enter the value \"%1\" in the \"Call "
                                         "Alert\" column for all 3 selected items?");
    // Closing the dialog does not cancel the command: the button checked at that time is taken,
    // and the question follows. Untouched, that is the first one with code 0.
    QTest::newRow("call type closed untouched") << QByteArray("actDclBulkEditCType") << QStringList()
                                                << "close" << true << 0 << type.arg("Private Call");
    QTest::newRow("call type All Call, Save") << QByteArray("actDclBulkEditCType") << QStringList{"rbAll"}
                                              << "save" << true << 2 << type.arg("All Call");
    QTest::newRow("call type Group Call, Escape")
        << QByteArray("actDclBulkEditCType") << QStringList{"rbGroup"} << "escape" << true << 1
        << type.arg("Group Call");
    // The last click counts: after Online Alert, None and Ring, the code is 1.
    QTest::newRow("call alert Online, None, Ring, Save")
        << QByteArray("actDclBulkEditCAlert") << QStringList{"rbOnline", "rbNone", "rbRing"} << "save" << true
        << 1 << alert.arg("Ring");
    // The dialog still yields code 2 here, but the No to the question must keep it out of the
    // contacts.
    QTest::newRow("call alert answered No") << QByteArray("actDclBulkEditCAlert") << QStringList{"rbOnline"}
                                            << "save" << false << 2 << alert.arg("Online Alert");
}

void TestEditCommands::bulkChoice()
{
    QFETCH(QByteArray, command);
    QFETCH(QStringList, clicks);
    QFETCH(QString, close);
    QFETCH(bool, yes);
    QFETCH(qint32, code);
    QFETCH(QString, question);
    Fixture f(fiveContacts);
    f.arrange(Arrangement::SortedByNameDescending);
    // In table order these are rows 1, 3 and 4, in the reversed grid rows 3, 1 and 0. Were grid
    // rows taken for table rows, 100 would be written in place of 2620002.
    const ContactIds chosen{200, 2300001, 2620002};
    f.grid()->setCurrentId(300);
    f.grid()->selectIds(chosen);
    f.ui.yesAnswers.enqueue(yes);
    const bool callType = command.endsWith("CType");
    QString title;
    QStringList captions;
    QVariant selectedInt;
    ModalDriver driver([&](QDialog *d) {
        title = d->windowTitle();
        // Collected before any click, with a star after the checked button, so the captions also
        // show that the first choice is preselected.
        for (QRadioButton *button : d->findChildren<QRadioButton *>())
            captions << button->text() + (button->isChecked() ? QStringLiteral("*") : QString());
        for (const QString &name : clicks)
            QTest::mouseClick(child<QRadioButton>(d, name.toLatin1().constData()), Qt::LeftButton);
        // Read through the property system before the dialog is closed, so both dialogs can be
        // asked in the same way without their types.
        selectedInt = d->property("selectedCode");
        if (close == QLatin1String("save"))
            click(d, "btnSave");
        else if (close == QLatin1String("close"))
            d->close();
        else
            QTest::keyClick(d, Qt::Key_Escape);
    });
    f.trigger(command.constData());
    QVERIFY(driver.opened());
    QCOMPARE(driver.name(), callType ? QStringLiteral("FBulkEditCType") : QStringLiteral("FBulkEditCAlert"));
    QCOMPARE(title, callType ? QStringLiteral("Call Type") : QStringLiteral("Call Alert"));
    QCOMPARE(captions, callType ? QStringList({"Private Call*", "Group Call", "All Call"})
                                : QStringList({"None*", "Ring", "Online Alert"}));
    QCOMPARE(selectedInt, QVariant(code));
    // The choice dialog is a window of its own and does not appear in the recorded texts, so the
    // question is the one entry.
    QCOMPARE(f.ui.texts(), QStringList{question});
    for (const Contact &before : fiveContacts) {
        Contact expected = before;
        // The conditional picks the field that is assigned to, call type or call alert; the other
        // keeps its value and is compared too.
        if (yes && chosen.contains(*before.id))
            (callType ? expected.callType : expected.callAlert) = code;
        QCOMPARE(f.byId(*before.id), expected);
    }
    QTRY_VERIFY(f.grid()->isEnabled());
    ContactIds selectedAfter = f.grid()->selectedIds();
    // The grid is sorted by name descending and may give the IDs in that order, while the chosen
    // ones ascend, so the copy is sorted before the comparison.
    std::sort(selectedAfter.begin(), selectedAfter.end());
    QCOMPARE(selectedAfter, chosen);
    QCOMPARE(f.grid()->currentId(), 300);
}

QTEST_MAIN(TestEditCommands)
#include "tst_gui_edit.moc"
