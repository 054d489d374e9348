// The page of the downloaded user list in the main window: its layout, the region filters of the
// navigation bar, the header filters of the grid, Import and Cancel, and the way back to the contact list.
#include "LoopbackHttpsServer.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/grid/ColumnFilter.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/DataModule.h"
#include "core/online/UserListCommands.h"
#include "gui/grid/ColumnFilterPopup.h"
#include "gui/grid/ColumnValueListModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridHeader.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusProgress.h"
#include "gui/mainwindow/WindowMemory.h"
#include "gui/navbar/NavBar.h"
#include "gui/userlist/UserListPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Match = ColumnFilter::TextMatch;

namespace {
// Ends in a slash, so a file name can be appended directly.
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");
// Three users, which is the count the download tests expect. 2300001 also serves as the ID that is
// already in the contact list when the import runs.
const QByteArray userListBody = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                                "2300001,OK1ABC,Jan,Novak,Praha,Praha,Czech Republic\n"
                                "2300002,OK1ABD,Eva,Dvorak,Brno,Morava,Czech Republic\n"
                                "3100001,K1AA,John,Smith,Denver,Colorado,United States\n";

// A window over its own data module, for the download: no list yet, the contact page showing.
struct DownloadFixture
{
    // Relies on the order of the members: the folder and the interaction must exist before the
    // data module, and the module before the window. The window is not shown, so tests on this
    // fixture work through actions and calls, not through mouse events.
    DownloadFixture() : dm(DataFolder(dir.path()), ui), window(dm, ui, QString()) {}

    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    QString page() const
    {
        return window.findChild<QStackedWidget *>("pcMain")->currentWidget()->objectName();
    }
    // Comes back only when the download has ended, one way or another; the tests read the outcome
    // on the next line. Anything that must happen during the download has to be scheduled before
    // this call.
    void download() { window.findChild<QAction *>("actDclBrandMeister")->trigger(); }
};
// The object names of the navigation bar's filter items. The first one stands for no region and is
// the one marked when the page is entered.
const QStringList regionItems = {"itFSetNone", "itFSetCzSk",     "itFSetEurope",
                                 "itFSetUsa",  "itFSetNAmerica", "itFSetSAmerica",
                                 "itFSetAsia", "itFSetAfrica",   "itFSetAustralia"};

struct User
{
    // Dividing by 10000 gives the group, so all IDs here need seven digits: 2300001 belongs to 230
    // and 7240001 to 724.
    qint32 id;
    const char *first;
    const char *last;
};

// Users of six countries (the group is the ID's first three digits), names repeating across them.
const User users[] = {
    {2300001, "Jan", "Novak"},  {2300002, "Petr", "Svoboda"}, {2300003, "Jana", "Novakova"},
    {2310001, "Jan", "Kovac"},  {2620001, "Hans", "Muller"},  {2620002, "Jan", "Schmidt"},
    {3100001, "John", "Smith"}, {3100002, "Jane", "Doe"},     {4600001, "Li", "Wang"},
    {4600002, "Jan", "Chen"},   {5050001, "Jack", "Brown"},   {7240001, "Joao", "Silva"},
};

// The table is in ascending ID order, which is also the order of the unsorted grid, so this list
// can be compared with shownIds() directly.
QList<qint32> allIds()
{
    QList<qint32> ids;
    for (const User &u : users)
        ids << u.id;
    return ids;
}

// A visible window that is already on the user list page, with the twelve users loaded and no
// filter set. The real size and visibility are needed because the tests click with the mouse.
struct Fixture
{
    explicit Fixture(const ShippedDataFolder &dir) : dm(DataFolder(dir.path()), ui), window(dm, ui, QString())
    {
        dm.userList.clear();
        // Listeners stay suspended for the whole loop and are resumed before the page is shown, so
        // the page starts from the full list.
        dm.userList.suspendListeners();
        for (const User &u : users) {
            Contact c;
            c.id = u.id;
            // The region filters work on this number, so it has to follow from the ID: 2620002 /
            // 10000 = 262.
            c.group = u.id / 10000;
            c.firstName = QString::fromLatin1(u.first);
            c.lastName = QString::fromLatin1(u.last);
            c.callType = 0;
            c.callAlert = 0;
            // A repeated ID in the table above would make the expected counts wrong in many tests,
            // so it ends the run at once.
            if (!dm.userList.appendRecord(c))
                qFatal("duplicate in the fixture");
        }
        dm.userList.resumeListeners();
        window.resize(1200, 700);
        window.show();
        window.showUserListPage();
    }

    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;

    UserListPage *page() const { return window.userListPage(); }
    ContactGrid *grid() const { return page()->grid(); }
    NavBar *nav() const { return window.findChild<NavBar *>("dxNavBar1"); }
    QString activity() const { return window.statusPanel(MainWindow::StatusPanel::Activity)->text(); }

    // The IDs the grid shows, top to bottom.
    QList<qint32> shownIds() const
    {
        // Read from the model through the ID role and not from the cell texts, so captions, column
        // order and number format have no influence on the result.
        const ContactGridModel *model = grid()->model();
        QList<qint32> ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row, 0).data(ContactGridModel::ContactIdRole).toInt();
        return ids;
    }

    // Uses a real mouse click, which a disabled item would ignore. It waits for the window and the
    // item first, since a click on a widget that is not yet visible would not arrive.
    void clickItem(const QString &item)
    {
        auto *widget = window.findChild<QWidget *>(item);
        QVERIFY2(widget, qPrintable(item));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Joins all marked items with commas, so that two marks at once cannot pass for one:
    // "itFSetNone,itFSetUsa" differs from "itFSetUsa". With nothing marked the result is empty.
    QString markedItem() const
    {
        QString marked;
        for (const QString &item : regionItems) {
            if (nav()->itemMark(item) == NavMark::Selected)
                marked += (marked.isEmpty() ? QString() : QStringLiteral(",")) + item;
        }
        return marked;
    }

    // Opens a column's header filter with a click on its header button.
    ColumnFilterPopup *openFilter(ContactField field)
    {
        ContactGridHeader *header = grid()->header();
        const QRect button = header->filterButtonRect(grid()->model()->columnOf(field));
        // A column without a filter button has an empty rectangle. Null is returned then, so
        // callers check the pop-up before they use it.
        if (button.isEmpty())
            return nullptr;
        // The rectangle is in the coordinates of the header's viewport, so the click goes to the
        // viewport and not to the header itself.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
        return page()->columnFilterPopup();
    }

    // Sets a column's header filter through its pop-up: the values left checked (all when not given) and a
    // text condition, then OK.
    void filterThroughPopup(ContactField field, const std::optional<QStringList> &checked, Match match = {},
                            const QString &text = {})
    {
        ColumnFilterPopup *popup = openFilter(field);
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        ColumnValueListModel *values = popup->valueList();
        if (checked) {
            // Row 0 is the "(All)" entry. Unticking it clears all the values, after which only the
            // wanted ones are ticked; with {"Jan", "Hans"} exactly these two remain. Without a
            // given list this part is skipped and all values stay ticked.
            QVERIFY(values->setData(values->index(0), Qt::Unchecked, Qt::CheckStateRole));
            for (int row = 1; row < values->rowCount(); ++row) {
                const QModelIndex index = values->index(row);
                // The edit role holds the bare value, while the displayed text also carries a
                // count, as in "Jan  (1)", and would not match.
                if (checked->contains(index.data(Qt::EditRole).toString()))
                    QVERIFY(values->setData(index, Qt::Checked, Qt::CheckStateRole));
            }
        }
        auto *matchBox = popup->findChild<QComboBox *>("cbFilterMatch");
        auto *textBox = popup->findChild<QLineEdit *>("edFilterText");
        QVERIFY(matchBox && textBox);
        // Entry 1 of the box is the begins-with condition; any other match is set as entry 0.
        matchBox->setCurrentIndex(match == Match::BeginsWith ? 1 : 0);
        textBox->setText(text);
        QTest::mouseClick(popup->findChild<QPushButton *>("btnFilterOk"), Qt::LeftButton);
        // Waits until the page has let go of the pop-up; otherwise the next openFilter() could
        // hand out the one that is closing.
        QTRY_VERIFY(!page()->columnFilterPopup());
    }
};
} // namespace

// Tests whose name has a _data partner run once for each row of it. A folder and window are built
// anew every time, so filters and edits to Config.xml do not carry over.
class TestUserListPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadShowsThePageAndImportReturns();
    void downloadFailureSaysWhy();
    void downloadCanBeCancelled();
    void extraAuthorityKeptWithTheWindow();
    void pageLayout();
    void regionShowsOnlyItsGroups_data();
    void regionShowsOnlyItsGroups();
    void blanksInTheRegionList();
    void noRegionRestoresAllButNameFilters();
    void regionReplacesEveryFilter();
    void regionIsBusyWhileItWorks();
    void missingRegionList_data();
    void missingRegionList();
    void headerFilters_data();
    void headerFilters();
    void headerFilterPopupOffersWhatTheOtherFiltersLeave();
    void filterButtonNeitherSortsNorDrags();
    void importEmitsTheShownRowsInDisplayOrder();
    void buttonsIgnoreASecondClickWhileWorking();
    void cancelAndBackToTheContactList();
};

// Checks the page as the user first meets it, before any click. Sizes that depend on the layout
// are awaited, as they settle only after the window is shown.
void TestUserListPage::pageLayout()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    auto *pages = f.window.findChild<QStackedWidget *>("pcMain");
    QVERIFY(pages);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsBM"));
    QCOMPARE(f.page()->parentWidget(), pages);

    auto *panel = f.page()->findChild<QFrame *>("pnlBM");
    auto *import = f.page()->findChild<QPushButton *>("btnBMImport");
    auto *hint = f.page()->findChild<QLabel *>("lbBMInfo");
    auto *cancel = f.page()->findChild<QPushButton *>("btnBmCancel");
    QVERIFY(panel && import && hint && cancel);
    QCOMPARE(import->text(), QStringLiteral("Import"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(hint->text(), QStringLiteral("You can limit the number of items using the filter in the column "
                                          "headers. After clicking the Import button, the visible items are "
                                          "added to the Digital Contact List."));
    QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(0x800000));
    QTRY_COMPARE(panel->height(), 41);
    QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0xF9F9F9));
    // Import at the left, the hint, Cancel at the right; the grid below the panel.
    QVERIFY(import->geometry().right() < hint->geometry().left());
    QVERIFY(hint->geometry().right() < cancel->geometry().left());
    QVERIFY(panel->geometry().bottom() < f.grid()->geometry().top());

    QCOMPARE(f.grid()->objectName(), QStringLiteral("gridBM"));
    QVERIFY(!f.grid()->isGroupByBoxVisible());
    QCOMPARE(f.grid()->header()->height(), 40);
    QVERIFY(f.grid()->view()->verticalHeader()->isVisible());
    QCOMPARE(f.grid()->view()->selectionBehavior(), QAbstractItemView::SelectRows);
    // The order of this list is part of the check: it is the expected order of the columns from
    // left to right.
    const QList<std::pair<ContactField, QString>> captions = {{ContactField::Group, "Group"},
                                                              {ContactField::Id, "TG/DMR ID"},
                                                              {ContactField::CallAlertName, "Call\r\nAlert"},
                                                              {ContactField::FirstName, "First\r\nName"},
                                                              {ContactField::LastName, "Last\r\nName"},
                                                              {ContactField::City, "City"},
                                                              {ContactField::CallTypeName, "Call\r\nType"},
                                                              {ContactField::CallSign, "Call\r\nSignature"},
                                                              {ContactField::State, "State/Prov"},
                                                              {ContactField::Country, "Country"},
                                                              {ContactField::Remarks, "Remarks"}};
    // Starts below zero so that a first column at position 0 still counts as further right.
    int lastLeft = -1;
    for (const auto &[field, caption] : captions) {
        QCOMPARE(f.grid()->columnCaption(field), caption);
        QCOMPARE(f.grid()->headerColor(field), QColor(0xE9E9E9));
        const int column = f.grid()->model()->columnOf(field);
        QVERIFY(!f.grid()->view()->isColumnHidden(column));
        const int left = f.grid()->header()->sectionViewportPosition(column);
        QVERIFY2(left > lastLeft, qPrintable(caption));
        lastLeft = left;
        // Only these three columns offer a filter button; for the others the header must report
        // that they cannot be filtered.
        const bool filterable = field == ContactField::Group || field == ContactField::FirstName ||
                                field == ContactField::LastName;
        QCOMPARE(f.grid()->header()->isSectionFilterable(column), filterable);
    }
    // Fitted to the width: the columns fill the view and no more.
    QTRY_COMPARE(f.grid()->header()->length(), f.grid()->view()->viewport()->width());
    const QPalette colors = f.grid()->view()->palette();
    QCOMPARE(colors.color(QPalette::Base), QColor(0xFFFAFA));
    QCOMPARE(colors.color(QPalette::Highlight), QColor(0xFFB4B4));
    QCOMPARE(colors.color(QPalette::HighlightedText), QColor(Qt::black));
    QCOMPARE(f.grid()->footerText(), QStringLiteral("Count: 12"));
    // The group's hint names its country.
    QCOMPARE(f.grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Czech Republic"));

    // Entering the page offers the region filters, none chosen.
    QVERIFY(f.nav()->isGroupExpanded("grFilter"));
    for (const QString &item : regionItems)
        QVERIFY2(f.nav()->isItemEnabled(item), qPrintable(item));
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetNone"));
    QCOMPARE(f.ui.texts(), QStringList());
}

// The IDs are given in list order. Europe must also contain the CZ and SK users, and Africa has
// none on purpose: an empty result is a valid selection and not an error.
void TestUserListPage::regionShowsOnlyItsGroups_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::newRow("CZ + SK") << "itFSetCzSk" << QList<qint32>{2300001, 2300002, 2300003, 2310001};
    QTest::newRow("Europe") << "itFSetEurope"
                            << QList<qint32>{2300001, 2300002, 2300003, 2310001, 2620001, 2620002};
    QTest::newRow("USA") << "itFSetUsa" << QList<qint32>{3100001, 3100002};
    QTest::newRow("Asia") << "itFSetAsia" << QList<qint32>{4600001, 4600002};
    QTest::newRow("South America") << "itFSetSAmerica" << QList<qint32>{7240001};
    QTest::newRow("Africa, nobody") << "itFSetAfrica" << QList<qint32>{};
    QTest::newRow("Australia") << "itFSetAustralia" << QList<qint32>{5050001};
}

void TestUserListPage::regionShowsOnlyItsGroups()
{
    QFETCH(QString, item);
    QFETCH(QList<qint32>, ids);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.clickItem(item);
    QCOMPARE(f.shownIds(), ids);
    QCOMPARE(f.grid()->footerText(), QStringLiteral("Count: %1").arg(ids.size()));
    // The chosen item must be the only one marked, which also holds for a region that shows
    // nobody.
    QCOMPARE(f.markedItem(), item);
    QCOMPARE(f.activity(), QStringLiteral(" Downloaded BrandMeister user list"));
    // A region counts as a filter on the group column, so that column's header has to show it.
    QVERIFY(f.grid()->header()->isSectionFiltered(f.grid()->model()->columnOf(ContactField::Group)));
    QVERIFY(f.nav()->isEnabled());
    QVERIFY(f.page()->importButton()->isEnabled());
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestUserListPage::blanksInTheRegionList()
{
    ShippedDataFolder dir;
    // Blanks, a line break and a comma with nothing after it must still give just the groups 230
    // and 231. The file is changed before the fixture is built, since the data module is created
    // over this folder.
    dir.replace("Config.xml", "<FCzSk>230,231</FCzSk>", "<FCzSk> 230 ,\n   231 , </FCzSk>");
    Fixture f(dir);
    f.clickItem("itFSetCzSk");
    QCOMPARE(f.shownIds(), (QList<qint32>{2300001, 2300002, 2300003, 2310001}));
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestUserListPage::noRegionRestoresAllButNameFilters()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.clickItem("itFSetEurope");
    // Europe shows six users; leaving out group 231 takes away 2310001. Of the five left, "ja"
    // keeps Jan, Jana and Jan, while Petr and Hans drop out.
    f.filterThroughPopup(ContactField::Group, QStringList{"230", "262"});
    f.filterThroughPopup(ContactField::FirstName, std::nullopt, Match::BeginsWith, "ja");
    QCOMPARE(f.shownIds(), (QList<qint32>{2300001, 2300003, 2620002}));

    // Seven of all twelve users have a first name starting with "ja" in any case: four times Jan,
    // then Jana, Jane and Jack. John and Joao do not match.
    f.clickItem("itFSetNone");
    // Every condition on the group column goes, the region and the user's own; the name filter stays.
    QCOMPARE(f.shownIds(), (QList<qint32>{2300001, 2300003, 2310001, 2620002, 3100002, 4600002, 5050001}));
    QCOMPARE(f.grid()->footerText(), QStringLiteral("Count: 7"));
    QVERIFY(!f.page()->filter().hasRegion());
    QVERIFY(!f.page()->filter().hasColumnFilter(ContactField::Group));
    QVERIFY(f.page()->filter().hasColumnFilter(ContactField::FirstName));
    QVERIFY(!f.grid()->header()->isSectionFiltered(f.grid()->model()->columnOf(ContactField::Group)));
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetNone"));
    QCOMPARE(f.activity(), QStringLiteral(" Downloaded BrandMeister user list"));
}

// Choosing a region starts afresh, unlike choosing no region, which keeps name filters. The order
// therefore matters: a name filter set before the region is lost, one set after it narrows the
// region.
void TestUserListPage::regionReplacesEveryFilter()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.filterThroughPopup(ContactField::FirstName, QStringList{"Li"});
    QCOMPARE(f.shownIds(), (QList<qint32>{4600001}));
    // A region clears the name filter the user set before it.
    f.clickItem("itFSetEurope");
    QCOMPARE(f.shownIds(), (QList<qint32>{2300001, 2300002, 2300003, 2310001, 2620001, 2620002}));
    QVERIFY(!f.page()->filter().hasColumnFilter(ContactField::FirstName));
    // A second region replaces the first.
    f.clickItem("itFSetAsia");
    QCOMPARE(f.shownIds(), (QList<qint32>{4600001, 4600002}));
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetAsia"));
    // Header filters set after a region narrow it.
    f.filterThroughPopup(ContactField::FirstName, QStringList{"Jan"});
    QCOMPARE(f.shownIds(), (QList<qint32>{4600002}));
    QCOMPARE(f.grid()->footerText(), QStringLiteral("Count: 1"));
}

void TestUserListPage::regionIsBusyWhileItWorks()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // What the window shows at the moment the grid takes the new rows.
    QStringList seen;
    // This signal is sent from inside the filtering, so the handler runs between the moment the
    // controls are locked and the moment they are released. Reading the state after the click
    // would be too late.
    connect(f.grid()->model(), &QAbstractItemModel::modelAboutToBeReset, &f.window, [&] {
        seen << f.activity();
        // Writes -1 when no override cursor is set, so a missing wait cursor fails the comparison
        // without a null pointer being followed.
        seen << QString::number(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                                  : -1);
        seen << QStringLiteral("nav %1, import %2, cancel %3")
                    .arg(f.nav()->isEnabled())
                    .arg(f.page()->importButton()->isEnabled())
                    .arg(f.page()->cancelButton()->isEnabled());
    });
    f.clickItem("itFSetUsa");
    // Exactly three entries also means that the model was reset once; a second reset would add
    // three more.
    QCOMPARE(seen, (QStringList{" I am making a selection according to the selected filter",
                                QString::number(Qt::WaitCursor), "nav 0, import 0, cancel 0"}));
    // The cursor and the controls have to be given back by the time the click returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(f.nav()->isEnabled());
    QVERIFY(f.page()->importButton()->isEnabled());
    QVERIFY(f.page()->cancelButton()->isEnabled());
}

// Two ways for a region to have no groups: its element is absent, here by being renamed, or it
// holds nothing but blanks. The element's name is needed again for the message and to pick the
// item to click.
void TestUserListPage::missingRegionList_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("element");
    QTest::newRow("missing") << QByteArray("<FAsie>") << QByteArray("<Other>") << "FAsie";
    QTest::newRow("empty") << QByteArray("<FUSA>310,311,312,313,314,315,316,317</FUSA>")
                           << QByteArray("<FUSA>  </FUSA>") << "FUSA";
}

void TestUserListPage::missingRegionList()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, element);
    ShippedDataFolder dir;
    dir.replace("Config.xml", before, after);
    // The row's own replacement changes the opening tag only. The closing tag must follow, or the
    // XML would no longer be well formed and a different error would be tested.
    if (before == "<FAsie>")
        dir.replace("Config.xml", "</FAsie>", "</Other>");
    Fixture f(dir);
    // A region and a name filter are set first, so there is something the failed choice could
    // destroy. "ova" is found in Novak, Novakova and Kovac.
    f.clickItem("itFSetCzSk");
    f.filterThroughPopup(ContactField::LastName, std::nullopt, Match::Contains, "ova");
    const QList<qint32> shownBefore = f.shownIds();
    QCOMPARE(shownBefore, (QList<qint32>{2300001, 2300003, 2310001}));

    f.clickItem(element == "FAsie" ? "itFSetAsia" : "itFSetUsa");
    QCOMPARE(
        f.ui.messages(),
        QStringList{"This region filter cannot be used: Config.xml holds no group numbers for it, so the "
                    "list stays as it was. Check the element Config/Filter/" +
                    element});
    // Nothing changed, and every control works again.
    QCOMPARE(f.shownIds(), shownBefore);
    QVERIFY(f.page()->filter().hasRegion());
    // The mark must stay on the region still in force, not move to the item that was just clicked.
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetCzSk"));
    QVERIFY(f.nav()->isEnabled());
    for (const QString &item : regionItems)
        QVERIFY(f.nav()->isItemEnabled(item));
    QVERIFY(f.page()->importButton()->isEnabled());
    QVERIFY(f.page()->cancelButton()->isEnabled());
    QVERIFY(f.grid()->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Each row gives a region, which may be empty, then the ticked values and a text condition for one
// column. The regions and IDs come from the table of twelve users, so a change there has to be
// followed here.
void TestUserListPage::headerFilters_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<ContactField>("field");
    QTest::addColumn<std::optional<QStringList>>("checked");
    QTest::addColumn<Match>("match");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("ids");
    // Holds no value, which tells filterThroughPopup() to leave all the ticks in place, so the
    // text condition works alone.
    const auto all = std::optional<QStringList>();
    QTest::newRow("first names checked")
        << "" << ContactField::FirstName << std::optional<QStringList>({"Jan", "Hans"}) << Match::Contains
        << "" << QList<qint32>{2300001, 2310001, 2620001, 2620002, 4600002};
    // Written in capitals to show that case is ignored: it finds Novak, Novakova and Kovac.
    QTest::newRow("last name contains") << "" << ContactField::LastName << all << Match::Contains << "OVA"
                                        << QList<qint32>{2300001, 2300003, 2310001};
    QTest::newRow("last name begins with") << "" << ContactField::LastName << all << Match::BeginsWith << "s"
                                           << QList<qint32>{2300002, 2620002, 3100001, 7240001};
    QTest::newRow("group checked") << "" << ContactField::Group << std::optional<QStringList>({"310", "505"})
                                   << Match::Contains << "" << QList<qint32>{3100001, 3100002, 5050001};
    // Both parts must hold: Li is ticked but does not begin with "ja", so 4600001 is missing from
    // the result.
    QTest::newRow("checked and condition")
        << "" << ContactField::FirstName << std::optional<QStringList>({"Jan", "Jana", "Li"})
        << Match::BeginsWith << "ja" << QList<qint32>{2300001, 2300003, 2310001, 2620002, 4600002};
    QTest::newRow("with a region") << "itFSetEurope" << ContactField::FirstName << all << Match::BeginsWith
                                   << "jan" << QList<qint32>{2300001, 2300003, 2310001, 2620002};
    QTest::newRow("nothing left") << "itFSetUsa" << ContactField::LastName << all << Match::Contains << "xyz"
                                  << QList<qint32>{};
}

void TestUserListPage::headerFilters()
{
    QFETCH(QString, region);
    QFETCH(ContactField, field);
    QFETCH(std::optional<QStringList>, checked);
    QFETCH(Match, match);
    QFETCH(QString, text);
    QFETCH(QList<qint32>, ids);
    ShippedDataFolder dir;
    Fixture f(dir);
    // The region has to come first, because choosing one clears the header filters.
    if (!region.isEmpty())
        f.clickItem(region);
    f.filterThroughPopup(field, checked, match, text);
    QCOMPARE(f.shownIds(), ids);
    QCOMPARE(f.grid()->footerText(), QStringLiteral("Count: %1").arg(ids.size()));
    QVERIFY(f.grid()->header()->isSectionFiltered(f.grid()->model()->columnOf(field)));

    // Clear filter in the pop-up takes the column's filter away again.
    ColumnFilterPopup *popup = f.openFilter(field);
    QVERIFY(popup);
    QTest::mouseClick(popup->findChild<QPushButton *>("btnFilterClear"), Qt::LeftButton);
    QVERIFY(!f.page()->filter().hasColumnFilter(field));
    // With a region chosen the list stays narrowed after the clearing, so the full list is
    // expected only without one.
    if (region.isEmpty()) {
        QCOMPARE(f.shownIds(), allIds());
        QVERIFY(!f.grid()->header()->isSectionFiltered(f.grid()->model()->columnOf(field)));
    }
}

// The pop-up lists only the values that the filters of the other columns and the region let
// through, with the number of users for each.
void TestUserListPage::headerFilterPopupOffersWhatTheOtherFiltersLeave()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.clickItem("itFSetCzSk");
    // Of the four CZ and SK users, "nov" leaves Novak and Novakova. Petr is therefore not offered,
    // and Jan counts 1 and not 2, because Jan Kovac is filtered out.
    f.filterThroughPopup(ContactField::LastName, std::nullopt, Match::BeginsWith, "nov");
    ColumnFilterPopup *popup = f.openFilter(ContactField::FirstName);
    QVERIFY(popup);
    ColumnValueListModel *values = popup->valueList();
    QStringList rows;
    for (int row = 0; row < values->rowCount(); ++row) {
        const QModelIndex index = values->index(row);
        // Appends the tick as a sign, so one comparison covers the values, their counts and their
        // state.
        rows << index.data().toString() +
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " +" : " -");
    }
    QCOMPARE(rows, (QStringList{"(All) +", "Jan  (1) +", "Jana  (1) +"}));

    // The search narrows the list once typing pauses; (All) then acts on the values listed.
    auto *search = popup->findChild<QLineEdit *>("edFilterSearch");
    QVERIFY(search);
    QTest::keyClicks(search, "jana");
    QTRY_COMPARE(values->listedCount(), 1);
    // Only Jana is listed at this point, so unticking "(All)" removes Jana alone. Jan is hidden by
    // the search but keeps the tick.
    QVERIFY(values->setData(values->index(0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(values->checkedValues(), std::optional<QStringList>(QStringList{"Jan"}));
    // Escape leaves without a change.
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!f.page()->columnFilterPopup());
    // Jana was unticked in the pop-up, yet 2300003 is still shown, as nothing was confirmed with
    // OK.
    QCOMPARE(f.shownIds(), (QList<qint32>{2300001, 2300003}));
}

// The filter button sits inside a header section that sorts when clicked, so a click on the button
// must not reach the sorting as well.
void TestUserListPage::filterButtonNeitherSortsNorDrags()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    QVERIFY(f.openFilter(ContactField::LastName));
    QVERIFY(!f.grid()->sortedBy());
    f.page()->columnFilterPopup()->close();
    // The pop-up has to be gone before the next click, which is meant for the header below it.
    QTRY_VERIFY(!f.page()->columnFilterPopup());
    // The caption beside it still sorts.
    ContactGridHeader *header = f.grid()->header();
    const int column = f.grid()->model()->columnOf(ContactField::LastName);
    // Ten pixels from the left edge of the section hits the caption and keeps clear of the filter
    // button.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    QCOMPARE(f.grid()->sortedBy(), std::optional<ContactField>(ContactField::LastName));
}

// The rows handed to the import are positions in the user list, not in the grid. They follow the
// filters and the sorting the user sees.
void TestUserListPage::importEmitsTheShownRowsInDisplayOrder()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.clickItem("itFSetEurope");
    f.filterThroughPopup(ContactField::FirstName, QStringList{"Jan", "Hans", "Petr"});
    f.grid()->sortBy(ContactField::LastName, Qt::DescendingOrder);
    // Svoboda, Schmidt, Novak, Muller, Kovac: their rows in the list (which keeps ID order).
    const QList<int> expected = {1, 5, 0, 4, 3};
    QCOMPARE(f.page()->visibleUserListRows(), expected);
    const auto shownIds = f.shownIds();
    // Ties the two numberings together: the list's ID at each reported row must be the ID the grid
    // shows at the same place.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(*f.dm.userList.idAt(expected.at(i)), shownIds.at(i));
    // The import takes them and the window then returns to the contact list.
    QSignalSpy imports(f.page(), &UserListPage::importRequested);
    QTest::mouseClick(f.page()->importButton(), Qt::LeftButton);
    QCOMPARE(imports.count(), 1);
    QCOMPARE(imports.at(0).at(0).value<QList<int>>(), expected);
}

void TestUserListPage::buttonsIgnoreASecondClickWhileWorking()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // A flow that takes its time lets events run, and the user clicks again meanwhile.
    int imports = 0;
    int cancels = 0;
    QStringList enabledDuringWork;
    // The handler runs inside the first click, so whatever it does happens while the page counts
    // as busy. If the page accepted the clicks below, the handler would be entered again and the
    // counters would rise.
    connect(f.page(), &UserListPage::importRequested, &f.window, [&] {
        ++imports;
        enabledDuringWork << QStringLiteral("%1 %2")
                                 .arg(f.page()->importButton()->isEnabled())
                                 .arg(f.page()->cancelButton()->isEnabled());
        QTest::mouseClick(f.page()->importButton(), Qt::LeftButton);
        QTest::mouseClick(f.page()->cancelButton(), Qt::LeftButton);
        // Calls the button directly as well, past the mouse handling. In Qt, click() does nothing
        // on a disabled button, so this relies on the button being disabled and not merely
        // covered.
        QMetaObject::invokeMethod(f.page()->importButton(), &QPushButton::click);
        // Lets queued events through, so a click that was only postponed would be counted too.
        QCoreApplication::processEvents();
    });
    connect(f.page(), &UserListPage::cancelRequested, &f.window, [&] { ++cancels; });
    QTest::mouseClick(f.page()->importButton(), Qt::LeftButton);
    QCOMPARE(imports, 1);
    QCOMPARE(cancels, 0);
    // A single entry with both buttons disabled: import first, then cancel.
    QCOMPARE(enabledDuringWork, QStringList{"0 0"});
    QVERIFY(f.page()->importButton()->isEnabled());
    QVERIFY(f.page()->cancelButton()->isEnabled());
}

void TestUserListPage::cancelAndBackToTheContactList()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.clickItem("itFSetAsia");
    f.filterThroughPopup(ContactField::FirstName, QStringList{"Jan"});
    QSignalSpy cancels(f.page(), &UserListPage::cancelRequested);
    QSignalSpy imports(f.page(), &UserListPage::importRequested);
    // The flow behind Cancel brings the contact list back, as the import's flow does when it is done.
    connect(f.page(), &UserListPage::cancelRequested, &f.window, &MainWindow::showContactPage);
    QTest::mouseClick(f.page()->cancelButton(), Qt::LeftButton);
    QCOMPARE(cancels.count(), 1);
    QCOMPARE(imports.count(), 0);

    auto *pages = f.window.findChild<QStackedWidget *>("pcMain");
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsDCL"));
    QCOMPARE(f.activity(), QStringLiteral(" Digital Contact List Database"));
    QVERIFY(!f.nav()->isGroupExpanded("grFilter"));
    // Without the list page the region items have nothing to act on, so they must be disabled, and
    // the mark falls back to no region.
    for (const QString &item : regionItems)
        QVERIFY2(!f.nav()->isItemEnabled(item), qPrintable(item));
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetNone"));
    QVERIFY(!f.page()->filter().hasRegion());
    QVERIFY(!f.page()->filter().hasColumnFilter(ContactField::Group));

    // Back on the list page, the region filters are offered afresh.
    f.window.showUserListPage();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsBM"));
    QVERIFY(f.nav()->isGroupExpanded("grFilter"));
    QVERIFY(f.nav()->isItemEnabled("itFSetEurope"));
    QCOMPARE(f.markedItem(), QStringLiteral("itFSetNone"));
}

// Runs the whole path: download over HTTPS from a local server, the list page, import, and the
// return to the contact list. A second round ends with Cancel.
void TestUserListPage::downloadShowsThePageAndImportReturns()
{
    LoopbackHttpsServer server;
    QVERIFY(server.start(tls + u"server.pem", tls + u"server-key.pem"));
    server.setResponse("/user.csv", {200, "OK", {}, userListBody});
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    window.userListCommands().setAddress(server.url(u"/user.csv"_qs));
    // The server's certificate is accepted only through this test authority, so it has to be set
    // before the download starts.
    window.userListCommands().setExtraCaCertificates(QSslCertificate::fromPath(tls + u"test-ca.pem"));
    auto *pages = window.findChild<QStackedWidget *>("pcMain");
    Contact kept;
    // The same ID as the first downloaded user but with another name, so the import meets a
    // contact that is already there.
    kept.id = 2300001;
    kept.firstName = u"Kept as it is"_qs;
    QVERIFY(dm.contacts.appendRecord(kept));

    window.findChild<QAction *>("actDclBrandMeister")->trigger();
    // Can be read at once, as the trigger returns only after the download is over.
    QCOMPARE(dm.userList.count(), 3);
    QCOMPARE(pages->currentWidget()->objectName(), u"tsBM"_qs);
    QVERIFY(window.findChild<NavBar *>("dxNavBar1")->isItemEnabled(u"itFSetCzSk"_qs));

    // Import of the shown rows over a list that holds one of them: asked first, the contact kept as it was.
    ui.yesAnswers.enqueue(true);
    window.userListPage()->findChild<QPushButton *>("btnBMImport")->click();
    QTRY_COMPARE(pages->currentWidget()->objectName(), u"tsDCL"_qs);
    // One contact kept and two new ones added. Had the kept one been doubled, there would be four.
    QCOMPARE(dm.contacts.count(), 3);
    QCOMPARE(dm.contacts.record(*dm.contacts.locate(2300001)).firstName, u"Kept as it is"_qs);
    QVERIFY(!window.findChild<NavBar *>("dxNavBar1")->isItemEnabled(u"itFSetCzSk"_qs));
    QCOMPARE(window.statusPanel(MainWindow::StatusPanel::Activity)->text(),
             u" Digital Contact List Database"_qs);

    // A second download, left with Cancel: nothing is imported.
    window.findChild<QAction *>("actDclBrandMeister")->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), u"tsBM"_qs);
    window.userListPage()->findChild<QPushButton *>("btnBmCancel")->click();
    QTRY_COMPARE(pages->currentWidget()->objectName(), u"tsDCL"_qs);
    QCOMPARE(dm.contacts.count(), 3);
}

// No response is registered for the address, so the server answers with 404. The message has to
// give that status and the address, and the window must stay on the contact page, ready for use.
void TestUserListPage::downloadFailureSaysWhy()
{
    LoopbackHttpsServer server;
    QVERIFY(server.start(tls + u"server.pem", tls + u"server-key.pem"));
    DownloadFixture f;
    f.window.userListCommands().setAddress(server.url(u"/missing.csv"_qs));
    f.window.userListCommands().setExtraCaCertificates(QSslCertificate::fromPath(tls + u"test-ca.pem"));

    f.download();

    // The reason, as the command line gives it, not a time-out that never happened.
    QCOMPARE(f.ui.messages(),
             QStringList{u"File download failed. The server answered with an error: HTTP 404 "
                         u"Not Found ("_qs +
                         server.url(u"/missing.csv"_qs) + u')'});
    QCOMPARE(f.page(), u"tsDCL"_qs);
    QVERIFY(f.window.findChild<NavBar *>("dxNavBar1")->isEnabled());

    // Without the test authority the certificate is what is named.
    f.window.userListCommands().setExtraCaCertificates({});
    f.download();
    QVERIFY2(f.ui.messages().last().startsWith(u"File download failed. The server's certificate cannot be "
                                               u"trusted: "_qs),
             qPrintable(f.ui.messages().last()));
}

void TestUserListPage::downloadCanBeCancelled()
{
    LoopbackHttpsServer server;
    QVERIFY(server.start(tls + u"server.pem", tls + u"server-key.pem"));
    LoopbackHttpsServer::Response slow{200, "OK", {}, userListBody};
    // Slows the answer down so that the download is still running when the timer below fires after
    // 300 ms.
    slow.trickleMs = 50;
    server.setResponse("/slow.csv", slow);
    DownloadFixture f;
    f.window.userListCommands().setAddress(server.url(u"/slow.csv"_qs));
    f.window.userListCommands().setExtraCaCertificates(QSslCertificate::fromPath(tls + u"test-ca.pem"));
    Contact earlier;
    // Stands for a list from an earlier download; it must survive a download that is cancelled.
    earlier.id = 9999999;
    QVERIFY(f.dm.userList.appendRecord(earlier));
    auto *nav = f.window.findChild<NavBar *>("dxNavBar1");
    bool lockedAndCancellable = false;
    // Started before the download, as download() does not return until it is over; the timer fires
    // from the events handled meanwhile. The state is read before cancelling, since cancelling
    // releases the navigation bar again.
    QTimer::singleShot(300, &f.window, [&] {
        lockedAndCancellable = !nav->isEnabled() && f.window.progress().isCancellable();
        f.window.progress().requestCancel();
    });

    f.download();

    QVERIFY(lockedAndCancellable);
    // The user's own cancelling is no failure, so it shows in the status panel and not in a
    // message.
    QCOMPARE(f.ui.texts(), QStringList());
    QCOMPARE(f.page(), u"tsDCL"_qs);
    // The count alone could also come from a partly read list, so the earlier ID is looked for as
    // well.
    QCOMPARE(f.dm.userList.count(), 1);
    QVERIFY(f.dm.userList.locate(9999999));
    QVERIFY(nav->isEnabled());
    QVERIFY(!f.window.progress().isCancellable());
    QCOMPARE(f.window.statusPanel(MainWindow::StatusPanel::Activity)->text(),
             f.dm.texts.downloadCancelledStatus);
}

// Follows an authority file chosen by the user through two windows sharing one memory file: chosen
// in the first, used without asking in the second, and then let go.
void TestUserListPage::extraAuthorityKeptWithTheWindow()
{
    LoopbackHttpsServer server;
    QVERIFY(server.start(tls + u"server.pem", tls + u"server-key.pem"));
    server.setResponse("/user.csv", {200, "OK", {}, userListBody});
    QTemporaryDir memoryDir;
    const QString memoryFile = memoryDir.filePath(u"window.ini"_qs);
    {
        // The inner scope ends the first window and its memory, so what is read afterwards can
        // only come from the file.
        DownloadFixture f;
        WindowMemory memory(memoryFile);
        f.window.setMemory(&memory);
        f.window.userListCommands().setAddress(server.url(u"/user.csv"_qs));
        f.ui.fileAnswers.enqueue(tls + u"test-ca.pem");
        f.window.findChild<QAction *>("actDclCaFile")->trigger();
        // Shows that choosing the file asked nothing beyond the one answer queued for it.
        QCOMPARE(f.ui.unanswered, QStringList());
        f.download();
        QCOMPARE(f.page(), u"tsBM"_qs);
    }
    QCOMPARE(WindowMemory(memoryFile).extraCaFile(), tls + u"test-ca.pem");

    // The next window trusts it from the start, until the user lets it go.
    DownloadFixture f;
    WindowMemory memory(memoryFile);
    // Nothing else gives this window the authority: no file is chosen and no certificates are set,
    // so the successful download below rests on the memory alone.
    f.window.setMemory(&memory);
    f.window.userListCommands().setAddress(server.url(u"/user.csv"_qs));
    f.download();
    QCOMPARE(f.dm.userList.count(), 3);
    QCOMPARE(f.ui.messages(), QStringList());
    f.window.showContactPage();
    // With a file already kept, the same action asks whether to forget it and opens no file
    // dialog, so a yes is queued and not a file name.
    f.ui.yesAnswers.enqueue(true);
    f.window.findChild<QAction *>("actDclCaFile")->trigger();
    QCOMPARE(f.ui.shown.last().text, f.dm.texts.forgetCaFileQuestion + tls + u"test-ca.pem");
    QCOMPARE(WindowMemory(memoryFile).extraCaFile(), QString());
    // Forgetting must work at once in the open window, not just in the file, so this download
    // fails over the certificate.
    f.download();
    QCOMPARE(f.window.userListCommands().lastFailureKind(), UserListDownload::Failure::Certificate);
}

QTEST_MAIN(TestUserListPage)
#include "tst_gui_userlist.moc"
