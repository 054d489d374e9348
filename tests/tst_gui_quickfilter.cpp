// The contact list's filter box, header filters and columns, driven by object name in the main window.
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestContacts.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "gui/grid/ColumnFilterPopup.h"
#include "gui/grid/ColumnValueListModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridFilter.h"
#include "gui/grid/ContactGridHeader.h"
#include "gui/mainwindow/ContactListControls.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/WindowMemory.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QtTest>

namespace {
using TestContacts::user;

// Twelve contacts: three Nováks spelt three ways, and IDs that share their first digits with others.
void fill(ContactTable &table)
{
    // A search for "novak" without regard to accents or case meets five of these: 2300001,
    // 2300002, 2300013 and 3102300 by surname, and 2300104 by its city Novákov. 3102300 also holds
    // 2300 in its middle, which tells a match at the start of an ID from one anywhere in it. The
    // counts expected by the tests rest on these rows, so a changed row changes them.
    const QList<Contact> contacts = {
        user(2300001, "OK1AA", "Jan", "Novák", "Praha", "", "Czech Republic"),
        user(2300002, "OK1AB", "Petr", "NOVAK", "Brno", "", "Czech Republic"),
        user(2300013, "OK1AC", "Eva", "Nováková", "Plzeň", "", "Czech Republic"),
        user(2300104, "OK2XY", "Jiří", "Dvořák", "Novákov", "", "Czech Republic"),
        user(2310001, "OM1AA", "Ján", "Kováč", "Bratislava", "", "Slovakia"),
        user(2310002, "OM1AB", "Peter", "Horváth", "Košice", "", "Slovakia"),
        user(2620001, "DL1AA", "Hans", "Müller", "Berlin", "", "Germany"),
        user(2620002, "DL1AB", "Jürgen", "Schmidt", "München", "", "Germany"),
        user(3100001, "K1AA", "John", "Smith", "Denver", "CO", "United States"),
        user(3100002, "K1AB", "Mike", "Brown", "Austin", "TX", "United States"),
        user(3102300, "K1AC", "Anna", "Novak", "Boston", "MA", "United States"),
        user(2300105, "OK2XZ", "Lucie", "Černá", "Praha", "", "Czech Republic"),
    };
    // The window already stands over this table when the rows go in, so its listeners are held
    // back for the whole batch. The resume after the loop must stay paired with this call.
    table.suspendListeners();
    for (const Contact &c : contacts)
        (void)table.appendRecord(c);
    table.resumeListeners();
}

// The constructor fills the table only after the window has been built over it, then waits until
// the window is on the screen, so a test can send keys and clicks at once. Each test declares its
// data folder before the fixture, so the folder is still there when the window closes.
struct Fixture
{
    explicit Fixture(const ShippedDataFolder &dir) : dm(DataFolder(dir.path()), ui), window(dm, ui, QString())
    {
        fill(dm.contacts);
        window.resize(1280, 900);
        window.show();
        // A failed check here could not stop the test that is building the fixture, so a window
        // that stays unexposed ends the whole program.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window does not show");
    }
    ~Fixture()
    {
        // Leaving never asks about the list the fixture made.
        ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
        window.close();
    }
    // The order of these three matters: the data module is built with the interaction, and the
    // window with both. They are destroyed the other way round, so the window goes while what it
    // refers to still lives.
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    ContactGrid *grid() const { return window.contactGrid(); }
    QLineEdit *box() const { return window.findChild<QLineEdit *>(QStringLiteral("edQuickFilter")); }
    QComboBox *columnBox() const
    {
        return window.findChild<QComboBox *>(QStringLiteral("cbQuickFilterColumn"));
    }
    QAction *action(const char *name) const { return window.findChild<QAction *>(QLatin1String(name)); }
    // Gives the IDs in the order of the grid's rows, so a caller with an expected list in ID order
    // must sort first. Rows for which the model has no ID add nothing.
    QList<qint32> shownIds() const
    {
        QList<qint32> ids;
        const ContactGridModel *model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (const auto id = model->idAt(model->index(row, 0)))
                ids << *id;
        }
        return ids;
    }
    // The same number serves as the model's column, the view's column and the header's section, so
    // it can be passed to any of the three.
    int column(ContactField field) const { return grid()->model()->columnOf(field); }
    bool hidden(ContactField field) const { return grid()->view()->isColumnHidden(column(field)); }
};
} // namespace

class TestQuickFilterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingNarrowsAndWidens_data();
    void typingNarrowsAndWidens();
    void backspaceAfterAChangeFindsTheTableAsItIs();
    void ctrlLFocusesTheBox();
    void headerFilterAddsToTheBox();
    void deleteActsOnShownRowsOnly();
    void columnChooserAndReset();
    void columnsSurviveANewWindow();
};

void TestQuickFilterWindow::typingNarrowsAndWidens_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<QString>("footer");
    // Written in ascending order, because the test sorts the shown IDs before it compares them.
    const QList<qint32> nov{2300001, 2300002, 2300013, 2300104, 3102300};
    QTest::newRow("accents ignored, every column") << "novak" << 0 << "" << nov << "Count: 5 of 12";
    QTest::newRow("one letter more narrows")
        << "novako" << 0 << "" << QList<qint32>{2300013, 2300104} << "Count: 2 of 12";
    QTest::newRow("a letter taken back widens") << "novako" << 1 << "" << nov << "Count: 5 of 12";
    // Three letters and three backspaces leave the box empty. The ID list is empty here only
    // because it is not compared: a footer without " of " tells the test that the whole list
    // shows.
    QTest::newRow("all taken back: no filter") << "nov" << 3 << "" << QList<qint32>() << "Count: 12";
    QTest::newRow("IDs by their start, not their middle")
        << "2300" << 0 << "" << QList<qint32>{2300001, 2300002, 2300013, 2300104, 2300105}
        << "Count: 5 of 12";
    // Four surnames match "novak" as well, but with City chosen only Novákov counts, so five rows
    // become one.
    QTest::newRow("one column chosen")
        << "novak" << 0 << "City" << QList<qint32>{2300104} << "Count: 1 of 12";
    // Here the empty ID list is compared, since the footer holds " of ", and the grid must really
    // have no contact rows.
    QTest::newRow("nothing matches") << "xyz" << 0 << "" << QList<qint32>() << "Count: 0 of 12";
}

void TestQuickFilterWindow::typingNarrowsAndWidens()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, column);
    QFETCH(QList<qint32>, ids);
    QFETCH(QString, footer);
    ShippedDataFolder dir;
    Fixture f(dir);
    // Sorting by surname puts the rows out of ID order, so the filter is tried on a list whose
    // order differs from the table's.
    f.grid()->sortBy(ContactField::LastName, Qt::AscendingOrder);
    if (!column.isEmpty())
        f.columnBox()->setCurrentIndex(f.columnBox()->findText(column));
    QTest::keyClicks(f.box(), typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(f.box(), Qt::Key_Backspace);
    // The footer is polled, so the test does not depend on the filter being applied within the key
    // press. Once it shows the expected text, the rows are read.
    QTRY_COMPARE(f.grid()->footerText(), footer);
    QList<qint32> shown = f.shownIds();
    std::sort(shown.begin(), shown.end());
    if (!ids.isEmpty() || footer.contains(u" of "))
        QCOMPARE(shown, ids);
    // Escape empties the box and the whole list shows again.
    QTest::keyClick(f.box(), Qt::Key_Escape);
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 12"));
    // Neither typing nor clearing may bring up a message.
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestQuickFilterWindow::backspaceAfterAChangeFindsTheTableAsItIs()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // With the list grouped, the footer must still count contacts and not groups.
    f.grid()->groupBy(ContactField::Group);
    QTest::keyClicks(f.box(), QStringLiteral("novako"));
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 2 of 12"));
    // Kováč becomes a Novák while the list shows only "novako".
    QCOMPARE(f.dm.contacts.setFieldForIds({2310001}, ContactField::LastName, QStringLiteral("Novák")), 1);
    QTest::keyClick(f.box(), Qt::Key_Backspace);
    // The five earlier matches and the changed contact 2310001 make six. A result for "novak"
    // remembered from before the change would still give five.
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 6 of 12"));
    // Typed on and taken back again, the rows of the shorter text come back as they were.
    QTest::keyClicks(f.box(), QStringLiteral("ova"));
    // The box now holds "novakova", which Nováková contains and the city Novákov does not.
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 1 of 12"));
    // The three backspaces lead through "novakov" and "novako", each met by Nováková and Novákov,
    // to "novak" with its six.
    for (const char *footer : {"Count: 2 of 12", "Count: 2 of 12", "Count: 6 of 12"}) {
        QTest::keyClick(f.box(), Qt::Key_Backspace);
        QTRY_COMPARE(f.grid()->footerText(), QLatin1String(footer));
    }
}

void TestQuickFilterWindow::ctrlLFocusesTheBox()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.box()->setText(QStringLiteral("old"));
    f.window.activateWindow();
    f.grid()->view()->setFocus();
    // The focus must have reached the table first, or the later check could pass without the
    // shortcut having moved it.
    QTRY_VERIFY(f.grid()->view()->hasFocus());
    // The key goes to the table and not to the box, so the shortcut has to work from elsewhere in
    // the window.
    QTest::keyClick(f.grid()->view(), Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(f.box()->hasFocus());
    // The old text is selected, so typing replaces it.
    QCOMPARE(f.box()->selectedText(), QStringLiteral("old"));
    // Only John Smith matches. Had the old text stayed, the box would hold "oldsmith" and the
    // count would be 0.
    QTest::keyClicks(f.box(), QStringLiteral("smith"));
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 1 of 12"));
}

void TestQuickFilterWindow::headerFilterAddsToTheBox()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    ContactGridHeader *header = f.grid()->header();
    for (ContactField field : {ContactField::Group, ContactField::FirstName, ContactField::LastName,
                               ContactField::City, ContactField::Country})
        QVERIFY(header->isSectionFilterable(f.column(field)));
    QVERIFY(!header->isSectionFilterable(f.column(ContactField::CallSign)));

    QTest::keyClicks(f.box(), QStringLiteral("nov"));
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 5 of 12"));
    // The rectangle is in the coordinates of the header's viewport, so the click is sent to the
    // viewport and not to the header.
    const QRect button = header->filterButtonRect(f.column(ContactField::Country));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
    ColumnFilterPopup *popup = f.window.contactListControls()->filter()->popup();
    QTRY_VERIFY(popup && popup->isVisible());
    // The countries offered are those the box leaves.
    QCOMPARE(popup->valueList()->valueCount(), 2);
    // The filter is set through the grid's filter object and not by ticking boxes in the pop-up;
    // the pop-up serves only to show which values are offered.
    ColumnFilter countries;
    countries.setCheckedValues(QStringList{"United States"});
    f.window.contactListControls()->filter()->setColumnFilter(ContactField::Country, countries);
    popup->close();
    // Both filters must hold: five contacts match "nov", three are in the United States, and only
    // 3102300 is in both sets.
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 1 of 12"));
    QVERIFY(header->isSectionFiltered(f.column(ContactField::Country)));
    // Typing on keeps the header's filter.
    QTest::keyClicks(f.box(), QStringLiteral("a"));
    QTRY_COMPARE(f.shownIds(), QList<qint32>{3102300});
    QTest::keyClick(f.box(), Qt::Key_Escape);
    // Escape clears the box but not the header's filter, so the three contacts of the United
    // States remain.
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 3 of 12"));
}

void TestQuickFilterWindow::deleteActsOnShownRowsOnly()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.grid()->groupBy(ContactField::Country);
    // The groups are opened so that selecting everything takes in the contacts inside them.
    f.grid()->setAllGroupsOpen(true);
    QTest::keyClicks(f.box(), QStringLiteral("novak"));
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 5 of 12"));
    f.grid()->view()->selectAll();
    QTRY_COMPARE(f.grid()->selectedCount(), 5);
    // The question comes up while the action runs, so its answer has to be queued before the
    // trigger.
    f.ui.yesAnswers.enqueue(true);
    f.action("actDclDelSelRec")->trigger();
    QCOMPARE(f.dm.contacts.count(), 7);
    for (qint32 id : {2300001, 2300002, 2300013, 2300104, 3102300})
        QVERIFY(!f.dm.contacts.locate(id));
    // The filter stays in force after the deletion: seven contacts are left, and none of them
    // matches "novak".
    QTRY_COMPARE(f.grid()->footerText(), QStringLiteral("Count: 0 of 7"));
}

void TestQuickFilterWindow::columnChooserAndReset()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // Taken before any column is touched, as the width that the reset has to bring back at the
    // end.
    const int cityWidth = f.grid()->header()->sectionSize(f.column(ContactField::City));
    ContactGridHeader *header = f.grid()->header();
    const QPoint onHeader(header->sectionViewportPosition(f.column(ContactField::City)) + 5, 10);
    // A right click is a context menu event at the header.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onHeader, header->mapToGlobal(onHeader));
    QApplication::sendEvent(header->viewport(), &click);
    QMenu *menu = f.window.contactListControls()->columnMenu();
    QTRY_VERIFY(menu && menu->isVisible());
    // The ID column is not offered, so the user cannot hide it from here.
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("actColumnintID")));
    auto *city = menu->findChild<QAction *>(QStringLiteral("actColumnCity"));
    QVERIFY(city && city->isChecked());
    QVERIFY(menu->actions().contains(f.action("actViewResetColumns")));
    city->trigger();
    QVERIFY(f.hidden(ContactField::City));
    menu->close();

    // Shown again from the View action's menu; the columns still fill the grid.
    f.action("actViewColumns")->trigger();
    // The menu and its action are looked up afresh after the second opening, so nothing rests on
    // the first menu having been kept.
    menu = f.window.contactListControls()->columnMenu();
    QTRY_VERIFY(menu && menu->isVisible());
    city = menu->findChild<QAction *>(QStringLiteral("actColumnCity"));
    QVERIFY(city && !city->isChecked());
    city->trigger();
    QVERIFY(!f.hidden(ContactField::City));
    menu->close();

    // Reset: hidden columns back, widths back, the grouping column stays with its grouping.
    f.grid()->setColumnShown(ContactField::Remarks, false);
    header->resizeSection(f.column(ContactField::City), cityWidth + 80);
    f.grid()->groupBy(ContactField::Country);
    f.action("actViewResetColumns")->trigger();
    QVERIFY(!f.hidden(ContactField::Remarks));
    // Country is hidden because the list is grouped by it, and the reset must not bring it back
    // while that lasts.
    QVERIFY(f.hidden(ContactField::Country));
    // The reset goes back to the standard set of columns, which leaves this one hidden, rather
    // than showing everything.
    QVERIFY(f.hidden(ContactField::CallAlert));
    // Country takes up width again once the grouping ends. Only then do the same columns share the
    // grid as at the start, so that City can have its first width.
    f.grid()->groupBy(std::nullopt);
    QTRY_COMPARE(header->sectionSize(f.column(ContactField::City)), cityWidth);
}

void TestQuickFilterWindow::columnsSurviveANewWindow()
{
    ShippedDataFolder dir;
    QTemporaryDir home;
    const QString memoryFile = home.filePath(QStringLiteral("window.ini"));
    double firstNameRatio = 0;
    {
        // Declared before the fixture, so the memory outlives the window that was given a pointer
        // to it.
        WindowMemory memory(memoryFile);
        Fixture f(dir);
        f.window.setMemory(&memory);
        f.grid()->setColumnShown(ContactField::State, false);
        f.grid()->sortBy(ContactField::LastName, Qt::DescendingOrder);
        f.grid()->groupBy(ContactField::Country);
        ContactGridHeader *header = f.grid()->header();
        header->resizeSection(f.column(ContactField::FirstName),
                              header->sectionSize(f.column(ContactField::FirstName)) + 60);
        // The proportion is kept and not the width, since the grid fits its columns to its own
        // width and may change the pixels.
        firstNameRatio = double(header->sectionSize(f.column(ContactField::FirstName))) /
                         header->sectionSize(f.column(ContactField::LastName));
        // This answers the question of the close below; the fixture's destructor queues another
        // for its own.
        f.ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
        QVERIFY(f.window.close());
    }
    // Nothing of it went to Config.xml.
    QFile config(dir.path() + QStringLiteral("/Config.xml"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(!config.readAll().contains("Name2"));

    // A new object over the same file, so what the second window knows of the first must have come
    // through the disk.
    WindowMemory memory(memoryFile);
    Fixture f(dir);
    f.window.setMemory(&memory);
    QVERIFY(f.hidden(ContactField::State));
    QCOMPARE(f.grid()->sortedBy(), std::optional<ContactField>(ContactField::LastName));
    QCOMPARE(f.grid()->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(f.grid()->groupedBy(), std::optional<ContactField>(ContactField::Country));
    QCOMPARE(f.grid()->header()->sortMarkSection(), f.column(ContactField::LastName));
    // The grid fits its columns to its width again, in the proportions the user left them.
    const ContactGridHeader *header = f.grid()->header();
    const auto ratio = [&] {
        return double(header->sectionSize(f.column(ContactField::FirstName))) /
               header->sectionSize(f.column(ContactField::LastName));
    };
    // The ratio is worked out anew at each poll, as the columns may be fitted late. The tolerance
    // leaves room for whole pixels: 160 to 100 is 1.6, and 160 to 101 is 1.584, which still
    // passes.
    QTRY_VERIFY2(qAbs(ratio() - firstNameRatio) < 0.03, qPrintable(QString::number(ratio())));
}

// The macro supplies main with an application object. The moc file is included below because the
// test class is declared in a source file and not in a header.
QTEST_MAIN(TestQuickFilterWindow)
#include "tst_gui_quickfilter.moc"
