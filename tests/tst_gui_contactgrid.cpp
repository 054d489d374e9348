/*
 * Drives a contact grid through real widget events and direct calls, then checks what it paints,
 * selects and reports. Most tests build a fixture that fills a contact table, shows the grid over
 * it in a window and finds the view and header by object name. Changes go in from both sides,
 * through the grid (clicks, keys, sorting, grouping) and through the table (appends, bulk writes,
 * deletions), and the checks compare the grid's current contact and selection with the table's
 * cursor and contents. The tests share no state, so they can run alone or in any order.
 */
#include "core/grid/ContactGridModel.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridFooter.h"
#include "gui/grid/ContactGridGroupBox.h"
#include "gui/grid/ContactGridHeader.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using Field = ContactField;

namespace {
// Fills only the ID, the group derived from it and the last name. Other fields keep their
// defaults, which the colour test relies on when it reads a pixel from the Remarks column.
Contact contact(qint32 id, const QString &name2)
{
    Contact c;
    c.id = id;
    c.group = GroupRule::fromId(id);
    c.lastName = name2;
    return c;
}

// A shown grid over a small table, found again by the object names the main window gives it.
struct Fixture
{
    // Members are destroyed in reverse order: first the model tester, then the window with the
    // grid it owns, and the table last. The grid refers to the table, so the table must stay
    // declared before the window. The raw pointers own nothing.
    ContactTable table;
    QWidget window;
    ContactGrid *grid;
    QTableView *view;
    ContactGridHeader *header;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // Setup errors end the run through qFatal. A QVERIFY here would only return from the
    // constructor, and the test would carry on with a half-built fixture.
    explicit Fixture(int contacts = 5)
    {
        table.open();
        const QStringList names{"Novak", "Adams", "Smith", "Brown", "Young"};
        // IDs alternate between two groups while the counter keeps them unique: five contacts give
        // 2300001 Novak, 3100002 Adams, 2300003 Smith, 3100004 Brown and 2300005 Young. Row counts
        // and sort results in the tests are worked out from this list, so changing it changes
        // them. With more than five contacts the names repeat.
        for (int i = 0; i < contacts; ++i) {
            const qint32 id = (i % 2 ? 3100001 : 2300001) + i;
            if (!table.appendRecord(contact(id, names[i % names.size()])))
                qFatal("duplicate in the fixture");
        }
        grid = new ContactGrid(table, nullptr, &window);
        // Must come before the lookups below, because the parts take their names from the grid's.
        grid->setObjectName(QStringLiteral("gridDCL"));
        auto *layout = new QVBoxLayout(&window);
        // Without margins the grid spans the whole window, which lets the width test compute the
        // viewport's width from the window's.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        window.resize(1200, 400);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("grid not shown");
        view = window.findChild<QTableView *>(QStringLiteral("gridDCLDBTableView"));
        header = window.findChild<ContactGridHeader *>(QStringLiteral("gridDCLHeader"));
        if (!view || !header)
            qFatal("grid parts not found by name");
        // Watches the model for as long as the fixture lives and reports broken row, parent or
        // signal rules as test failures, so every test with a fixture also checks the model's
        // consistency.
        tester = std::make_unique<QAbstractItemModelTester>(
            view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    int column(Field field) const { return grid->model()->columnOf(field); }
    // Goes from ID to table row to grid row, since sorting and grouping make the two row numbers
    // differ. An ID the table doesn't hold is passed on as row -1.
    QModelIndex rowOf(qint32 id) const
    {
        return grid->model()->indexOfTableRow(table.locate(id).value_or(-1));
    }
    // The point is in viewport coordinates, so clicks made with it go to the view's viewport and
    // not to the view itself.
    QPoint cellCentre(const QModelIndex &index) const { return view->visualRect(index).center(); }
};

// Allows each channel to be off by 2, so 0xE6E6FF matches 0xE4E8FF but not 0xE3E6FF. Alpha is not
// compared, which lets the expected colours be written without it.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}
} // namespace

// Qt Test runs the private slots as tests in the order declared, except that a slot ending in
// _data supplies the rows for the test of the same name.
class TestContactGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partsAreNamedAfterTheGrid();
    void headerPaintsColoursAndFrame();
    void headerClickSorts();
    void rowColours();
    void columnsShareTheWidth();
    void emptyTextShowsOnlyWithoutRows();
    void footerCountsUnderTheIdColumn();
    void groupingByApiAndByTheBox();
    void currentContactFollowsTheTable();
    void selectionSurvivesBulkWork();
    void loadedListSelectsOnlyItsCurrentContact_data();
    void loadedListSelectsOnlyItsCurrentContact();
    void doubleClickAndContextMenu();
    void randomWorkKeepsCursorAndSelection();
};

void TestContactGrid::partsAreNamedAfterTheGrid()
{
    // The grid is used without a window here. Its parts already carry the gridDCL prefix before
    // any name is set, and a later setObjectName has to rename them.
    ContactTable table;
    table.open();
    ContactGrid grid(table, nullptr);
    QCOMPARE(grid.view()->objectName(), QStringLiteral("gridDCLDBTableView"));
    grid.setObjectName(QStringLiteral("gridBM"));
    QCOMPARE(grid.view()->objectName(), QStringLiteral("gridBMDBTableView"));
    QVERIFY(grid.findChild<QWidget *>(QStringLiteral("gridBMGroupByBox")));
    QVERIFY(grid.findChild<QWidget *>(QStringLiteral("gridBMFooter")));
    // The codes behind the looked-up names are hidden.
    QVERIFY(grid.view()->isColumnHidden(grid.model()->columnOf(Field::CallAlert)));
    QVERIFY(grid.view()->isColumnHidden(grid.model()->columnOf(Field::CallType)));
    QVERIFY(!grid.view()->isColumnHidden(grid.model()->columnOf(Field::CallTypeName)));
    QCOMPARE(grid.view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(grid.view()->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestContactGrid::headerPaintsColoursAndFrame()
{
    Fixture f;
    const QColor highlight(0xCA, 0xF7, 0xDC);
    f.grid->setHeaderColor(Field::FirstName, highlight);
    f.grid->setColumnCaption(Field::CallAlertName, QStringLiteral("Call\r\nAlert"));
    QCOMPARE(f.grid->headerColor(Field::FirstName), highlight);
    // A column without a colour of its own reports the header's palette button colour, so the
    // expected value is read from the palette and holds under any style.
    const QColor neutral = f.header->palette().color(QPalette::Button);
    QCOMPARE(f.grid->headerColor(Field::LastName), neutral);
    QCOMPARE(f.header->height(), 40);

    // Section positions are logical pixels while image.pixel counts device pixels, so the
    // coordinates below match at a device pixel ratio of 1.
    const QImage image = f.header->viewport()->grab().toImage();
    const auto section = [&](Field field) {
        const int logical = f.column(field);
        return QRect(f.header->sectionViewportPosition(logical), 0, f.header->sectionSize(logical),
                     f.header->height());
    };
    const QRect name1 = section(Field::FirstName);
    const QRect name2 = section(Field::LastName);
    // Three pixels in from the corner is past the frame, so this reads the section's background.
    QVERIFY(near(image.pixel(name1.left() + 3, 3), highlight.rgb()));
    QVERIFY(near(image.pixel(name2.left() + 3, 3), neutral.rgb()));
    // A green frame on all four sides.
    for (const QPoint &edge : {QPoint(name1.left(), 20), QPoint(name1.right(), 20),
                               QPoint(name1.center().x(), 0), QPoint(name1.center().x(), name1.bottom())})
        QVERIFY2(near(image.pixel(edge), 0x008000),
                 qPrintable(QStringLiteral("edge %1,%2").arg(edge.x()).arg(edge.y())));

    // The ID caption is maroon; a plain caption is not.
    const auto hasMaroon = [&](const QRect &rect) {
        // The margins keep the frame out of the search. A solid maroon pixel such as 0x800000
        // passes, while one half blended with white, about 0xBF7F7F, fails on all three channels.
        // One solid pixel of the caption is therefore enough.
        for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) {
            for (int x = rect.left() + 2; x < rect.right() - 1; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qRed(pixel) >= 0x70 && qRed(pixel) <= 0xB0 && qGreen(pixel) < 0x40 && qBlue(pixel) < 0x40)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(hasMaroon(section(Field::Id)));
    QVERIFY(!hasMaroon(section(Field::City)));

    // Back to neutral.
    f.grid->setHeaderColor(Field::FirstName, QColor());
    // An invalid QColor removes the column's own colour instead of painting it black.
    QCOMPARE(f.grid->headerColor(Field::FirstName), neutral);
}

void TestContactGrid::headerClickSorts()
{
    Fixture f;
    const auto clickHeader = [&](Field field) {
        // The click goes to the middle of the section, since a press near its edge would start a
        // column resize instead of a sort.
        const int logical = f.column(field);
        const QPoint centre(f.header->sectionViewportPosition(logical) + f.header->sectionSize(logical) / 2,
                            20);
        QTest::mouseClick(f.header->viewport(), Qt::LeftButton, {}, centre);
    };
    // Asks for the contact ID by role, so the result doesn't depend on which field column 0 shows.
    const auto firstId = [&] {
        return f.view->model()->index(0, 0).data(ContactGridModel::ContactIdRole).toInt();
    };

    clickHeader(Field::LastName);
    QCOMPARE(f.grid->sortedBy(), std::optional<Field>(Field::LastName));
    QCOMPARE(f.grid->sortOrder(), Qt::AscendingOrder);
    QCOMPARE(firstId(), 3100002); // Adams
    clickHeader(Field::LastName);
    QCOMPARE(f.grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(firstId(), 2300005); // Young
    // Moving to another column starts ascending again, although the last sort was descending:
    // 2300001 comes first, where a descending sort would give 3100004. Sorting by ID shows no sort
    // indicator.
    clickHeader(Field::Id);
    QCOMPARE(f.grid->sortedBy(), std::optional<Field>(Field::Id));
    QCOMPARE(firstId(), 2300001);
    QVERIFY(!f.header->isSortIndicatorShown());
}

void TestContactGrid::rowColours()
{
    Fixture f;
    // Rows in ID order: 2300001, 2300003, 2300005, 3100002, 3100004. The current row carries the style's
    // focus mark, so the selection's colour is read on another selected row.
    f.grid->setCurrentId(2300005);
    f.grid->selectIds({2300003, 2300005});
    const QImage image = f.view->viewport()->grab().toImage();
    // The fixture leaves Remarks unset, so the middle of that cell holds background and no text.
    // The same x serves all rows and the area below them.
    const int x = f.view->visualRect(f.rowOf(2300001).siblingAtColumn(f.column(Field::Remarks))).center().x();
    const auto pixelOf = [&](qint32 id) {
        return image.pixel(x, f.cellCentre(f.rowOf(id)).y());
    };
    // Backgrounds alternate by row position: 2300001 is row 0 and gets the darker shade, 3100002
    // is row 3 and gets the lighter one.
    QVERIFY(near(pixelOf(2300001), 0xE6E6FF));
    QVERIFY(near(pixelOf(3100002), 0xF9F9FF));
    QVERIFY(near(pixelOf(2300003), 0x7799F2));
    // Below the last row the background is the cell colour.
    QVERIFY(near(image.pixel(x, image.height() - 3), 0xF9F9FF));

    // Rows selected apart from each other each show selected, and only they.
    f.grid->selectIds({2300001, 2300005, 3100004});
    const QImage scattered = f.view->viewport()->grab().toImage();
    // 2300005 is selected too but is missing from this list, because it is the current row and
    // carries the focus mark. 2300003 sits between two selected rows, so a selection painted as
    // one block from first to last would fail on it.
    for (const auto &[id, colour] : {std::pair{2300001, 0x7799F2}, std::pair{2300003, 0xF9F9FF},
                                     std::pair{3100002, 0xF9F9FF}, std::pair{3100004, 0x7799F2}})
        QVERIFY2(near(scattered.pixel(x, f.cellCentre(f.rowOf(id)).y()), QRgb(colour)),
                 qPrintable(QString::number(id)));
}

void TestContactGrid::columnsShareTheWidth()
{
    Fixture f;
    const int name1 = f.view->columnWidth(f.column(Field::FirstName));
    const int name2 = f.view->columnWidth(f.column(Field::LastName));
    // The two columns share the width in the ratio 164 to 148, about 1.108. Widths are whole
    // pixels, hence the tolerance.
    QVERIFY(qAbs(double(name1) / name2 - 164.0 / 148.0) < 0.02);
    int total = 0;
    for (int column = 0; column < f.view->model()->columnCount(); ++column) {
        if (!f.view->isColumnHidden(column))
            total += f.view->columnWidth(column);
    }
    // The sum must match to the pixel, so whatever is lost in rounding the shares has to be given
    // to some column.
    QCOMPARE(total, f.view->viewport()->width());

    f.window.resize(800, 400);
    // The resize may reach the view only once events are processed, so the comparison is retried.
    // The expected width leaves no room for a vertical scroll bar, which five rows don't need at
    // this height.
    QTRY_COMPARE(f.view->viewport()->width(),
                 800 - 2 * f.view->frameWidth() - f.view->verticalHeader()->width());
    QVERIFY(f.view->columnWidth(f.column(Field::FirstName)) < name1);
}

void TestContactGrid::emptyTextShowsOnlyWithoutRows()
{
    Fixture f(0);
    const QString text = QStringLiteral("<No data to display. Start with right mouse click.>");
    // Taken before the text is set, so any difference afterwards comes from the text.
    const QImage blank = f.view->viewport()->grab().toImage();
    f.grid->setEmptyText(text);
    QCOMPARE(f.grid->emptyText(), text);
    QVERIFY(f.view->viewport()->grab().toImage() != blank);

    QVERIFY(f.table.appendRecord(contact(2300001, "Novak")));
    const QImage withRow = f.view->viewport()->grab().toImage();
    // Removing the text must not change a single pixel, which shows that it was not being painted
    // while the table had a row.
    f.grid->setEmptyText(QString());
    QCOMPARE(f.view->viewport()->grab().toImage(), withRow);
}

void TestContactGrid::footerCountsUnderTheIdColumn()
{
    Fixture f(3);
    auto *footer = f.window.findChild<ContactGridFooter *>(QStringLiteral("gridDCLFooter"));
    QVERIFY(footer);
    // In the format # is a digit shown only when needed and 0 one that is shown regardless, so an
    // empty table still reads 0. The spaces separate thousands and vanish with unused digits: 3
    // gives "3", 1234 gives "1 234".
    f.grid->setFooterFormat(QStringLiteral("Count: ## ### ##0"));
    QCOMPARE(f.grid->footerText(), QStringLiteral("Count: 3"));
    QVERIFY(f.table.appendRecord(contact(2300100, "New")));
    QCOMPARE(f.grid->footerText(), QStringLiteral("Count: 4"));

    // Adds 1230 contacts, 4000000 to 4001229, to the four already there, which makes 1234. The
    // footer is read only after the listeners are resumed, as the grid isn't told of the inserts
    // before that.
    f.table.suspendListeners();
    for (qint32 id = 4000000; id < 4001230; ++id)
        QVERIFY(f.table.appendRecord(contact(id, "Bulk")));
    f.table.resumeListeners();
    QCOMPARE(f.grid->footerText(), QStringLiteral("Count: 1 234"));
    // Grouping counts the contacts, not the group rows.
    f.grid->groupBy(Field::Group);
    QCOMPARE(f.grid->footerText(), QStringLiteral("Count: 1 234"));

    const int id = f.column(Field::Id);
    // The section position is relative to the viewport, which starts to the right of the vertical
    // header, so the viewport's own offset is added.
    QCOMPARE(footer->cellRect().left(),
             f.view->viewport()->geometry().left() + f.header->sectionViewportPosition(id));
    f.table.clear();
    QCOMPARE(f.grid->footerText(), QStringLiteral("Count: 0"));
}

void TestContactGrid::groupingByApiAndByTheBox()
{
    Fixture f;
    auto *box = f.window.findChild<ContactGridGroupBox *>(QStringLiteral("gridDCLGroupByBox"));
    QVERIFY(box);
    f.grid->setGroupByBoxCaption(QStringLiteral("Drag a column header here to group by that column"));
    f.grid->setColumnCaption(Field::Group, QStringLiteral("Group"));
    f.grid->setGroupFormat(QStringLiteral("Count in group: # ### ##0"));
    QCOMPARE(f.grid->groupByBoxCaption(),
             QStringLiteral("Drag a column header here to group by that column"));
    QVERIFY(f.grid->isGroupByBoxVisible());

    f.grid->groupBy(Field::Group);
    QCOMPARE(f.grid->groupedBy(), std::optional<Field>(Field::Group));
    QCOMPARE(box->groupingCaption(), QStringLiteral("Group"));
    QVERIFY(f.view->isColumnHidden(f.column(Field::Group)));
    QCOMPARE(f.view->model()->rowCount(), 5); // the current contact's group opens: [230] and three, [310]
    // The current cell leaves the hidden column, or the keys could not move it.
    QVERIFY(!f.view->isColumnHidden(f.view->currentIndex().column()));
    // Row 0 is the group row of 230, rows 1 to 3 are its contacts and row 4 is the closed group
    // 310.
    QTest::keyClick(f.view, Qt::Key_Down);
    QCOMPARE(f.view->currentIndex().row(), 2);
    // The text joins the column's caption, the group's value and the group format filled with that
    // group's count, so the caption and format set above both show up here.
    QCOMPARE(f.view->model()->index(0, 0).data().toString(),
             QStringLiteral("Group: 230 (Count in group: 3)"));

    // The close mark ends the grouping.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->closeRect().center());
    QCOMPARE(f.grid->groupedBy(), std::nullopt);
    QVERIFY(!f.view->isColumnHidden(f.column(Field::Group)));
    QVERIFY(box->groupingCaption().isEmpty());

    // A header dropped into the box groups by its column; a column of another grid is refused.
    const auto drop = [&](const QByteArray &data) {
        // The events are sent directly and handled before sendEvent returns, so the mime data can
        // live on the stack. As in a real drag, the drop is sent only if the enter event was
        // accepted.
        QMimeData mime;
        mime.setData(ContactGridHeader::ColumnMimeType, data);
        QDragEnterEvent enter(box->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(box->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(box, &dropped);
        return dropped.isAccepted();
    };
    ContactTable otherTable;
    ContactGrid other(otherTable, nullptr);
    // The other grid has no fixture to look its header up, so the header is reached through the
    // view; the cast holds as long as the grid installs a ContactGridHeader there.
    auto *otherHeader = static_cast<ContactGridHeader *>(other.view()->horizontalHeader());
    // Both grids use the same MIME type and both have a City column, so only the content of the
    // drag data can tell the box that the column is foreign.
    QVERIFY(!drop(otherHeader->dragData(f.column(Field::City))));
    QCOMPARE(f.grid->groupedBy(), std::nullopt);
    QVERIFY(drop(f.header->dragData(f.column(Field::LastName))));
    QCOMPARE(f.grid->groupedBy(), std::optional<Field>(Field::LastName));

    f.grid->setGroupByBoxVisible(false);
    QVERIFY(!box->isVisible());
}

void TestContactGrid::currentContactFollowsTheTable()
{
    Fixture f;
    f.grid->sortBy(Field::LastName, Qt::AscendingOrder);
    f.grid->setCurrentId(3100004);
    // Reading the ID at the table's current row gives the table's own current contact, independent
    // of what the grid reports.
    QCOMPARE(f.table.idAt(f.table.currentRow()), std::optional<qint32>(3100004));
    QCOMPARE(f.grid->selectedIds(), ContactIds{3100004});

    QVERIFY(f.table.moveTo(2300003));
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300003));
    QCOMPARE(f.grid->selectedIds(), ContactIds{2300003}); // a single selection follows

    // Clicking a row moves the table's cursor, so the record editor edits what the user sees.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.cellCentre(f.rowOf(2300005)));
    QCOMPARE(f.table.idAt(f.table.currentRow()), std::optional<qint32>(2300005));

    // A long operation walks the table with the grid disabled; the grid catches up when it comes back.
    f.grid->setEnabled(false);
    QVERIFY(f.table.moveTo(3100002));
    // While disabled the grid keeps its old contact, although the table has already moved on.
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300005));
    f.grid->setEnabled(true);
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(3100002));
    QVERIFY(f.table.moveTo(2300005));

    // A new contact becomes current in its sorted place; in a grouped grid its group opens.
    f.grid->groupBy(Field::Group);
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300005));
    // The sort by last name still applies inside the groups, and only the current contact's group
    // is open.
    QCOMPARE(f.view->model()->rowCount(), 5); // [230] Novak, Smith, Young, [310]
    QVERIFY(f.table.appendRecord(contact(3100010, "Carter")));
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(3100010));
    // The insert opens group 310: rows 0 to 3 are [230], Novak, Smith and Young, row 4 is [310],
    // and Adams, Brown and Carter take rows 5 to 7.
    QCOMPARE(f.rowOf(3100010).row(), 7); // [310] Adams, Brown, Carter
    QCOMPARE(f.view->currentIndex().row(), 7);
}

void TestContactGrid::selectionSurvivesBulkWork()
{
    Fixture f;
    f.grid->sortBy(Field::LastName, Qt::DescendingOrder);
    // The current contact is deliberately outside the selection made next; the two are kept
    // separately, and the later checks follow each on its own.
    f.grid->setCurrentId(2300001);
    f.grid->selectIds({3100002, 2300003, 3100004});
    // The IDs come back in the order shown, not the order given to selectIds. Sorted by descending
    // name the list is Young, Smith, Novak, Brown, Adams.
    QCOMPARE(f.grid->selectedIds(), (ContactIds{2300003, 3100004, 3100002})); // Smith, Brown, Adams
    QCOMPARE(f.grid->selectedCount(), 3);

    // A bulk write resets the model; the same rows stay selected and the same contact current.
    QCOMPARE(f.table.setFieldForIds(f.grid->selectedIds(), Field::City, QStringLiteral("Brno")), 3);
    QCOMPARE(f.grid->selectedIds(), (ContactIds{2300003, 3100004, 3100002}));
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300001));

    // Regrouping keeps them too.
    f.grid->groupBy(Field::Group);
    // The order also holds when grouped: group 230 gives Smith, then group 310 gives Brown and
    // Adams.
    QCOMPARE(f.grid->selectedIds(), (ContactIds{2300003, 3100004, 3100002}));
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300001));

    // Deleted contacts leave the selection.
    QCOMPARE(f.table.removeIds(f.grid->selectedIds()), 3);
    // All selected contacts are gone, so nothing is selected. The current contact survives but
    // doesn't take over the selection.
    QCOMPARE(f.grid->selectedIds(), ContactIds{});
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2300001));
}

void TestContactGrid::loadedListSelectsOnlyItsCurrentContact_data()
{
    QTest::addColumn<bool>("replace");   // the list replaced (open, read) or added to (an import)
    QTest::addColumn<QString>("layout"); // how the grid shows it
    // Two ways of loading times three layouts make six runs, each with its own fixture.
    for (const bool replace : {true, false}) {
        for (const char *layout : {"plain", "sorted", "grouped"})
            QTest::addRow("%s, %s", replace ? "replaced" : "added to", layout) << replace << QString(layout);
    }
}

void TestContactGrid::loadedListSelectsOnlyItsCurrentContact()
{
    // Contacts of the new list carry the IDs that were selected before the load: they must not come back
    // selected, or F2 would edit the current contact and Delete delete those others.
    QFETCH(bool, replace);
    QFETCH(QString, layout);
    Fixture f;
    if (layout == u"sorted")
        f.grid->sortBy(Field::LastName, Qt::DescendingOrder);
    if (layout == u"grouped")
        f.grid->groupBy(Field::Group);
    f.grid->setCurrentId(3100004);
    f.grid->selectIds({2300003, 3100004, 2300005});
    QCOMPARE(f.grid->selectedCount(), 3);

    {
        // The load ends when this object goes out of scope at the closing brace, so the checks
        // have to stay outside the block.
        ContactBulkLoad load(f.table);
        if (replace)
            f.table.clear();
        // When the list is added to, the first three IDs are already in the table and are refused,
        // which is why the result is ignored. After a clear all four go in.
        for (const qint32 id : {2300003, 3100004, 2300005, 2300009})
            (void)f.table.appendRecord(contact(id, QStringLiteral("Loaded")));
        (void)f.table.appendRecord(contact(2200001, QStringLiteral("First")));
    }

    // The contact appended last becomes current. Its ID was not in the earlier selection, so a
    // restored selection can't be mistaken for the right result.
    QCOMPARE(f.table.idAt(f.table.currentRow()), std::optional<qint32>(2200001));
    QCOMPARE(f.grid->currentId(), std::optional<qint32>(2200001));
    QCOMPARE(f.grid->selectedIds(), ContactIds{2200001});
    // Counts the view's selected rows directly, which would also reveal a selected row that
    // selectedIds leaves out.
    QCOMPARE(f.view->selectionModel()->selectedRows().size(), 1);

    // Bulk work that is not a load keeps its selection, as before.
    f.grid->selectIds({2300003, 3100004});
    QCOMPARE(f.table.setFieldForIds(f.grid->selectedIds(), Field::City, QStringLiteral("Brno")), 2);
    QCOMPARE(f.grid->selectedCount(), 2);
}

void TestContactGrid::doubleClickAndContextMenu()
{
    Fixture f;
    QSignalSpy edits(f.grid, &ContactGrid::editRequested);
    QSignalSpy menus(f.grid, &ContactGrid::contextMenuRequested);

    const QPoint row = f.cellCentre(f.rowOf(2300003));
    // A real double click starts with a click.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(f.table.idAt(f.table.currentRow()), std::optional<qint32>(2300003));

    // On a group row a double click, anywhere along it, opens or closes the group instead; so do a click
    // on its indicator and the arrow keys.
    f.grid->groupBy(Field::Group);
    // With all groups closed the model has two rows, 230 in row 0 and 310 in row 1.
    f.grid->setAllGroupsOpen(false);
    ContactGridModel *model = f.grid->model();
    // A persistent index stays on its row while contacts are inserted and removed around it; a
    // plain index must not be kept across such changes.
    const QPersistentModelIndex group = model->index(1, 0);
    QVERIFY(model->isGroupRow(group));
    const QPoint groupRow(f.view->viewport()->width() / 2,
                          f.view->visualRect(model->index(group.row(), 1)).center().y());
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, groupRow);
    QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, groupRow);
    // Still the one request from the contact row: a double click on a group row asks for no edit.
    QCOMPARE(edits.count(), 1);
    // The click and the double click together must toggle the group exactly once. If the single
    // click toggled it as well, the group would end up closed again.
    QVERIFY(model->isGroupOpen(group));
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, groupRow);
    QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, groupRow);
    QVERIFY(!model->isGroupOpen(group));
    QHeaderView *indicator = f.view->verticalHeader();
    const QPoint arrow(indicator->width() / 2, indicator->sectionViewportPosition(group.row()) + 3);
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(model->isGroupOpen(group));
    QCOMPARE(model->rowCount(), 4); // [230] closed, [310] and its two contacts
    // The keys act on the current row, so the group row is made current first.
    f.view->setCurrentIndex(model->index(group.row(), 1));
    QTest::keyClick(f.view, Qt::Key_Left);
    QVERIFY(!model->isGroupOpen(group));
    QTest::keyClick(f.view, Qt::Key_Plus);
    QVERIFY(model->isGroupOpen(group));
    // Left on a contact goes up to its group row, then closes it.
    QTest::keyClick(f.view, Qt::Key_Down);
    QVERIFY(!model->isGroupRow(f.view->currentIndex()));
    QTest::keyClick(f.view, Qt::Key_Left);
    QCOMPARE(f.view->currentIndex().row(), group.row());
    QTest::keyClick(f.view, Qt::Key_Left);
    QVERIFY(!model->isGroupOpen(group));

    // This point was taken before grouping and may now lie on another row. Only its mapping to
    // global coordinates is checked.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, row, f.view->viewport()->mapToGlobal(row));
    QApplication::sendEvent(f.view->viewport(), &menu);
    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.first().first().toPoint(), f.view->viewport()->mapToGlobal(row));
}

void TestContactGrid::randomWorkKeepsCursorAndSelection()
{
    // Whatever the user and the table do in any order, the grid's current contact is the table's, and a
    // selection survives the table's bulk work for the contacts still there.
    Fixture f(40);
    // The fixed seed makes the same build repeat the same steps, so the step number in a failure
    // message can be reproduced.
    QRandomGenerator random(11);
    const QList<std::optional<Field>> groupings{std::nullopt, Field::Group, Field::City, Field::LastName};
    const QList<Field> sorts{Field::Id, Field::LastName, Field::City, Field::Group};
    const QStringList cities{"Praha", "Brno", "", "Denver"};
    ContactGridModel *model = f.grid->model();
    // A grid that had no selection selects its current contact after the table's bulk work; one whose
    // selected contacts all went selects nothing.
    const auto sameSelection = [&](const ContactIds &before, ContactIds expected) {
        // Both lists are sorted before comparing, because a bulk write to the sorted or grouped
        // field moves rows and so changes the order of selectedIds. The expected list is taken by
        // value so it can be extended and sorted here.
        ContactIds after = f.grid->selectedIds();
        if (before.isEmpty() && f.grid->currentId())
            expected << *f.grid->currentId();
        std::sort(after.begin(), after.end());
        std::sort(expected.begin(), expected.end());
        return after == expected;
    };
    // May pick the same contact twice, so callers get at most count different IDs. The count check
    // also keeps random.bounded from being called with 0.
    const auto randomIds = [&](int count) {
        ContactIds ids;
        for (int i = 0; i < count && f.table.count() > 0; ++i)
            ids << f.table.idAt(int(random.bounded(f.table.count())));
        return ids;
    };
    // Draws from three ranges of 60 IDs, 180 in all, so inserts sometimes hit an ID already in the
    // table and are refused.
    const auto randomContact = [&] {
        return contact(2300000 + qint32(random.bounded(3)) * 10000 + qint32(random.bounded(60)),
                       QStringLiteral("N%1").arg(random.bounded(9)));
    };
    for (int step = 0; step < 400; ++step) {
        // Deletions outrun inserts; a list run dry is topped up so that every step has contacts to act on.
        while (f.table.count() < 15)
            (void)f.table.appendRecord(randomContact());
        const int action = int(random.bounded(9));
        QString what;
        switch (action) {
        case 0:
            f.grid->groupBy(groupings[random.bounded(groupings.size())]);
            what = QStringLiteral("group");
            break;
        case 1:
            f.grid->sortBy(sorts[random.bounded(sorts.size())],
                           random.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
            what = QStringLiteral("sort");
            break;
        case 2:
            if (model->rowCount() > 0)
                f.view->setCurrentIndex(model->index(int(random.bounded(model->rowCount())), 1));
            what = QStringLiteral("click");
            break;
        case 3:
            // This also runs while nothing is grouped, so the model has to cope with a row that
            // belongs to no group.
            if (model->rowCount() > 0) {
                const QModelIndex group =
                    model->groupRowOf(model->index(int(random.bounded(model->rowCount())), 0));
                model->setGroupOpen(group, !model->isGroupOpen(group));
            }
            what = QStringLiteral("open or close a group");
            break;
        case 4:
            (void)f.table.appendRecord(randomContact());
            what = QStringLiteral("insert");
            break;
        case 5:
            if (f.table.count() > 0)
                f.table.deleteCurrent();
            what = QStringLiteral("delete the current contact");
            break;
        case 6:
            f.grid->selectIds(randomIds(1 + int(random.bounded(6))));
            what = QStringLiteral("select");
            break;
        case 7: {
            // Taken before the write, as the selection to compare with afterwards. With fewer than
            // two contacts selected the step writes nothing.
            const ContactIds before = f.grid->selectedIds();
            const Field field = random.bounded(2) ? Field::City : Field::LastName;
            if (before.size() > 1) {
                (void)f.table.setFieldForIds(before, field, cities[random.bounded(cities.size())]);
                QVERIFY2(sameSelection(before, before),
                         qPrintable(QStringLiteral("step %1: bulk write").arg(step)));
            }
            what = QStringLiteral("bulk write");
            break;
        }
        default: {
            const ContactIds before = f.grid->selectedIds();
            const ContactIds gone = randomIds(3);
            (void)f.table.removeIds(gone);
            ContactIds expected;
            // What should remain is the old selection without the removed contacts. If that leaves
            // nothing, sameSelection still expects an empty selection, unless it was empty from
            // the start.
            for (const ContactId &id : before) {
                if (!gone.contains(id))
                    expected << id;
            }
            QVERIFY2(sameSelection(before, expected),
                     qPrintable(QStringLiteral("step %1: delete").arg(step)));
            what = QStringLiteral("delete");
            break;
        }
        }
        // A contact row that is current is the table's current contact; a group row leaves the table's
        // cursor where it was.
        const std::optional<qint32> shown = f.grid->currentId();
        // Empty when no contact row is current, and then there is nothing to compare.
        if (shown)
            QVERIFY2(shown == f.table.idAt(f.table.currentRow()),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
        if (f.view->currentIndex().isValid())
            QVERIFY(!f.view->isColumnHidden(f.view->currentIndex().column()));
        // Contacts in closed groups count too, so the total must equal the table's whatever is
        // open.
        QCOMPARE(model->contactCount(), f.table.count());
    }
}

// The test class is declared in a .cpp, so its moc output has to be included here, after the
// class, or its slots would have no meta-object code.
QTEST_MAIN(TestContactGrid)
#include "tst_gui_contactgrid.moc"
