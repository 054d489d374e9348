/*
 * Drives a NavBar widget through clicks, keys, folding, resizing and tool tips, and checks what it
 * reports, stores and draws. addMainWindowGroups fills a bar with a fixed set of four groups, and
 * the tests count on its names, tags and starting states. init builds and shows a new bar in m_bar
 * before a test or data row runs, and cleanup deletes it afterwards, so changes made in one test
 * never reach the next. Widgets are looked up by object name, and signals are caught with
 * QSignalSpy. Checks that depend on layout or painting use the QTRY macros, which keep the event
 * loop running until the condition holds or times out.
 */
#include "gui/navbar/NavBar.h"
#include "gui/navbar/NavMarkPicture.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolTip>
#include <QtTest>

// Lets a NavMark travel through QVariant, which the "mark" column of flagsHaveTheirColours_data
// and its QFETCH depend on.
Q_DECLARE_METATYPE(NavMark)

namespace {

// The bar as the main window lays it out.
void addMainWindowGroups(NavBar &bar)
{
    // The number after the group name is the tag that linkClicked later reports for clicks in this
    // group; the groups here use 0 to 3.
    bar.addGroup(QStringLiteral("grDevice"), 0, QStringLiteral("Device"));
    for (int i = 1; i <= 10; ++i) {
        // Yields itSelDevice1 to itSelDevice10. They start without caption and hidden, so a test
        // that needs one has to show it first.
        const QString name = QStringLiteral("itSelDevice%1").arg(i);
        bar.addItem(QStringLiteral("grDevice"), name, QString());
        bar.setItemVisible(name, false);
    }
    bar.addGroup(QStringLiteral("grLang"), 1, QStringLiteral("Language"));
    bar.addItem(QStringLiteral("grLang"), QStringLiteral("itLangEn"), QStringLiteral("English"), 0,
                NavMark::FlagEnglish);
    bar.addItem(QStringLiteral("grLang"), QStringLiteral("itLangCz"), QStringLiteral("Česky"), 0,
                NavMark::FlagCzech);
    // The last argument makes the group start folded. Tests that click a filter must unfold it
    // first, and headerFoldsAndUnfoldsItsGroup checks this starting state.
    bar.addGroup(QStringLiteral("grFilter"), 2, QStringLiteral("Filters for BM"), false);
    const QStringList filters{"itFSetNone", "itFSetCzSk",     "itFSetEurope",
                              "itFSetUsa",  "itFSetNAmerica", "itFSetSAmerica",
                              "itFSetAsia", "itFSetAfrica",   "itFSetAustralia"};
    for (int i = 0; i < filters.size(); ++i) {
        // mid(6) drops the prefix "itFSet", so "itFSetEurope" gets the caption "Europe". The tag
        // is 1000 plus the position in the list: Europe at index 2 gets 1002 and Australia at
        // index 8 gets 1008. Reordering the list would break the tags that the tests expect.
        bar.addItem(QStringLiteral("grFilter"), filters[i], filters[i].mid(6), 1000 + i,
                    i == 0 ? NavMark::Selected : NavMark::None);
        // Filters start disabled as well as folded away, so a test has to undo both before a click
        // can count.
        bar.setItemEnabled(filters[i], false);
    }
    bar.addGroup(QStringLiteral("grSetting"), 3, QStringLiteral("Output settings"));
    bar.addItem(QStringLiteral("grSetting"), QStringLiteral("itDclDiacritics"), QStringLiteral("Diacritics"));
    bar.addItem(QStringLiteral("grSetting"), QStringLiteral("itDclLenStrLimit"),
                QStringLiteral("Length limit"));
    bar.addItem(QStringLiteral("grSetting"), QStringLiteral("itDclSetLenStrLimitValue"),
                QStringLiteral("Limit value"), 0, NavMark::LimitValue);
}

// Finds a group header or an item at any depth below the bar by its object name. The result is
// null when there is no such name, and most callers use it without a check, so a misspelt name
// crashes the test instead of failing it.
QWidget *child(const NavBar &bar, const char *name)
{
    return bar.findChild<QWidget *>(QLatin1String(name));
}

// A click that no widget takes (a disabled item, the right button): Qt Test reports it, as it should.
void clickUntaken(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt Test fails the test if an ignored message never arrives. The two patterns therefore also
    // assert that both the press and the release were refused, and using this helper on a widget
    // that accepts the click makes the test fail.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("MousePress.*not accepted")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("MouseRelease.*not accepted")));
    QTest::mouseClick(widget, button);
}

} // namespace

// Qt Test runs the private slots as tests, except init, cleanup and the slots ending in _data,
// which supply rows to the test of the same name. A new test only has to be declared among these
// slots.
class TestNavBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void clickReportsGroupAndItemTags_data();
    void clickReportsGroupAndItemTags();
    void disabledItemsAndBarAreNotClickable();
    void keyboardActivatesItems();
    void headerFoldsAndUnfoldsItsGroup();
    void hiddenItemsTakeNoRoom();
    void propertiesRoundTrip();
    void unknownNamesAreHarmless();
    void scrollsWhenTallerThanTheWindow();
    void followsTheSplitter();
    void cutCaptionShowsInFullAsTooltip();
    void itemShowsItsMark();
    void picturesDiffer();
    void flagsHaveTheirColours_data();
    void flagsHaveTheirColours();

private:
    // Owned by the fixture: set in init, deleted in cleanup. It may be null in between, because
    // followsTheSplitter gives up this bar and makes its own.
    NavBar *m_bar = nullptr;
};

// Shows the bar for real, since isVisible() and the positions of the items mean little on a window
// that was never shown. A height of 700 leaves room for the starting content without scrolling,
// which scrollsWhenTallerThanTheWindow relies on.
void TestNavBar::init()
{
    m_bar = new NavBar;
    m_bar->setObjectName(QStringLiteral("dxNavBar1"));
    addMainWindowGroups(*m_bar);
    m_bar->resize(201, 700);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
}

void TestNavBar::cleanup()
{
    // Also right after followsTheSplitter, which leaves m_bar null: deleting a null pointer does
    // nothing.
    delete m_bar;
    m_bar = nullptr;
}

void TestNavBar::clickReportsGroupAndItemTags_data()
{
    // The column names must match the QFETCH names in the test, and the values in a row follow the
    // order of the columns.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("groupTag");
    QTest::addColumn<int>("itemTag");
    // Tag 60 is not part of the common setup; the test assigns it to itSelDevice3 before clicking.
    QTest::newRow("profile item with its profile's tag") << QStringLiteral("itSelDevice3") << 0 << 60;
    QTest::newRow("language item") << QStringLiteral("itLangCz") << 1 << 0;
    QTest::newRow("region filter") << QStringLiteral("itFSetEurope") << 2 << 1002;
    QTest::newRow("last filter") << QStringLiteral("itFSetAustralia") << 2 << 1008;
    QTest::newRow("output setting") << QStringLiteral("itDclSetLenStrLimitValue") << 3 << 0;
}

void TestNavBar::clickReportsGroupAndItemTags()
{
    QFETCH(QString, item);
    QFETCH(int, groupTag);
    QFETCH(int, itemTag);

    // The same preparation runs for all rows: the device item is shown, the filter group unfolded
    // and its items enabled, so that whichever item the row names can be clicked.
    m_bar->setItemTag(QStringLiteral("itSelDevice3"), 60);
    m_bar->setItemVisible(QStringLiteral("itSelDevice3"), true);
    m_bar->setGroupExpanded(QStringLiteral("grFilter"), true);
    for (const QString &name : m_bar->itemNames(QStringLiteral("grFilter")))
        m_bar->setItemEnabled(name, true);

    QSignalSpy clicks(m_bar, &NavBar::linkClicked);
    auto *widget = m_bar->findChild<QWidget *>(item);
    QVERIFY(widget);
    // Showing or unfolding may take effect only on a later pass of the event loop, so wait before
    // clicking.
    QTRY_VERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    // The signal carries item name, group tag and item tag in that order, for instance
    // "itFSetEurope", 2, 1002.
    QCOMPARE(clicks[0], QVariantList({item, groupTag, itemTag}));

    // Pressing and letting go elsewhere is no click; nor is the right button.
    QTest::mousePress(widget, Qt::LeftButton);
    // The point lies 20 pixels below the item's bottom edge. The release still goes to the item,
    // which has to compare the position with its own area to reject the click.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() + 20));
    clickUntaken(widget, Qt::RightButton);
    QCOMPARE(clicks.size(), 1);
}

void TestNavBar::disabledItemsAndBarAreNotClickable()
{
    m_bar->setGroupExpanded(QStringLiteral("grFilter"), true);
    QSignalSpy clicks(m_bar, &NavBar::linkClicked);
    // This item is disabled by the common setup; unfolding its group makes it visible but must not
    // make it clickable.
    QWidget *none = child(*m_bar, "itFSetNone");
    QTRY_VERIFY(none->isVisible());

    QVERIFY(!m_bar->isItemEnabled(QStringLiteral("itFSetNone")));
    clickUntaken(none);
    QCOMPARE(clicks.size(), 0);

    m_bar->setItemEnabled(QStringLiteral("itFSetNone"), true);
    QTest::mouseClick(none, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);

    // A long operation locks the whole bar: its items keep their own state but take no clicks.
    m_bar->setEnabled(false);
    // QWidget::isEnabled() is false for any child of a disabled parent, so isItemEnabled has to
    // answer from the item's own state.
    QVERIFY(m_bar->isItemEnabled(QStringLiteral("itFSetNone")));
    clickUntaken(none);
    clickUntaken(child(*m_bar, "itLangEn"));
    // A header click normally folds the group; with the bar locked, grLang must still be expanded
    // afterwards.
    clickUntaken(child(*m_bar, "grLang"));
    QCOMPARE(clicks.size(), 1);
    QVERIFY(m_bar->isGroupExpanded(QStringLiteral("grLang")));

    m_bar->setEnabled(true);
    QTest::mouseClick(child(*m_bar, "itLangEn"), Qt::LeftButton);
    QCOMPARE(clicks.size(), 2);
    // Index 1 is the second recorded click; the first came from itFSetNone before the bar was
    // locked.
    QCOMPARE(clicks[1][0].toString(), QStringLiteral("itLangEn"));
}

void TestNavBar::keyboardActivatesItems()
{
    QSignalSpy clicks(m_bar, &NavBar::linkClicked);
    // Keys are sent straight to this widget, so the test covers how an item answers Space and
    // Return, not how focus moves between items.
    QWidget *item = child(*m_bar, "itDclDiacritics");
    QTest::keyClick(item, Qt::Key_Space);
    QTest::keyClick(item, Qt::Key_Return);
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(clicks[0][0].toString(), QStringLiteral("itDclDiacritics"));

    QTest::keyClick(child(*m_bar, "itFSetAsia"), Qt::Key_Space); // disabled
    QCOMPARE(clicks.size(), 2);

    // On a group header the same key folds the group, as a mouse click does.
    QTest::keyClick(child(*m_bar, "grSetting"), Qt::Key_Space);
    QVERIFY(!m_bar->isGroupExpanded(QStringLiteral("grSetting")));
}

void TestNavBar::headerFoldsAndUnfoldsItsGroup()
{
    // Both signals are watched for the whole test, so that the end can show that folding reports
    // only groupExpandedChanged and never linkClicked.
    QSignalSpy folds(m_bar, &NavBar::groupExpandedChanged);
    QSignalSpy clicks(m_bar, &NavBar::linkClicked);
    QWidget *filterHeader = child(*m_bar, "grFilter");
    QWidget *asia = child(*m_bar, "itFSetAsia");
    QVERIFY(filterHeader && asia);

    // The filter group starts closed.
    QVERIFY(!m_bar->isGroupExpanded(QStringLiteral("grFilter")));
    // The fold state and the widget's real visibility are checked separately: isGroupExpanded
    // answers at once, while the widget may follow a little later.
    QVERIFY(!asia->isVisible());

    QTest::mouseClick(filterHeader, Qt::LeftButton);
    QVERIFY(m_bar->isGroupExpanded(QStringLiteral("grFilter")));
    QTRY_VERIFY(asia->isVisible());

    QWidget *english = child(*m_bar, "itLangEn");
    QTest::mouseClick(child(*m_bar, "grLang"), Qt::LeftButton);
    QVERIFY(!m_bar->isGroupExpanded(QStringLiteral("grLang")));
    QTRY_VERIFY(!english->isVisible());
    // Folding does not change what the items are.
    QVERIFY(m_bar->isItemVisible(QStringLiteral("itLangEn")));
    // The groups below move up into the room the items left.
    QTRY_COMPARE(filterHeader->mapTo(m_bar, QPoint()).y(),
                 child(*m_bar, "grLang")->mapTo(m_bar, QPoint()).y() + child(*m_bar, "grLang")->height());

    // Changing the state from code emits the signal just as a header click does, and makes the
    // third entry in folds.
    m_bar->setGroupExpanded(QStringLiteral("grLang"), true);
    m_bar->setGroupExpanded(QStringLiteral("grLang"), true); // no change, no signal
    QTRY_VERIFY(english->isVisible());

    // The three changes are the click that opens grFilter, the click that closes grLang and the
    // first of the two setGroupExpanded calls. The repeated call adds nothing.
    QCOMPARE(folds.size(), 3);
    QCOMPARE(folds[0], QVariantList({QStringLiteral("grFilter"), true}));
    QCOMPARE(folds[1], QVariantList({QStringLiteral("grLang"), false}));
    QCOMPARE(folds[2], QVariantList({QStringLiteral("grLang"), true}));
    QCOMPARE(clicks.size(), 0);
}

void TestNavBar::hiddenItemsTakeNoRoom()
{
    // All ten profile items are hidden: the language group follows the device header closely.
    QWidget *deviceHeader = child(*m_bar, "grDevice");
    QWidget *languageHeader = child(*m_bar, "grLang");
    // The gap is measured instead of written as a number, so the test holds for any header
    // spacing. y() is relative to the parent widget, so the sum makes sense only while both
    // headers share one parent.
    const int emptyGap = languageHeader->y() - (deviceHeader->y() + deviceHeader->height());
    QVERIFY(!child(*m_bar, "itSelDevice1")->isVisible());
    QVERIFY(!m_bar->isItemVisible(QStringLiteral("itSelDevice1")));

    m_bar->setItemCaption(QStringLiteral("itSelDevice1"), QStringLiteral("AT-D878UV"));
    m_bar->setItemVisible(QStringLiteral("itSelDevice1"), true);
    m_bar->setItemCaption(QStringLiteral("itSelDevice2"), QStringLiteral("RT-4D"));
    m_bar->setItemVisible(QStringLiteral("itSelDevice2"), true);
    QVERIFY(m_bar->isItemVisible(QStringLiteral("itSelDevice2")));
    QWidget *first = child(*m_bar, "itSelDevice1");
    QWidget *second = child(*m_bar, "itSelDevice2");
    QTRY_VERIFY(second->isVisible());
    // The gap may grow by exactly the two item heights: with a gap of 4 and items 20 high it must
    // become 44. Spacing added between items, or room kept for the eight still hidden, would break
    // the equality.
    QTRY_COMPARE(languageHeader->y() - (deviceHeader->y() + deviceHeader->height()),
                 emptyGap + first->height() + second->height());
    QVERIFY(second->y() >= first->y() + first->height());
    QVERIFY(!child(*m_bar, "itSelDevice3")->isVisible());
}

void TestNavBar::propertiesRoundTrip()
{
    // On a bar that was never shown, QWidget::isVisible() is false for all children, yet
    // isItemVisible must return true for itLangEn below. The getters must therefore report stored
    // state.
    NavBar bar; // never shown: the state must not depend on the widgets being on screen
    addMainWindowGroups(bar);

    // Groups and items come back in the order in which they were added, not sorted by name.
    QCOMPARE(bar.groupNames(), QStringList({"grDevice", "grLang", "grFilter", "grSetting"}));
    QCOMPARE(bar.groupTag(QStringLiteral("grFilter")), 2);
    QCOMPARE(bar.itemNames(QStringLiteral("grLang")), QStringList({"itLangEn", "itLangCz"}));
    QCOMPARE(bar.itemNames(QStringLiteral("grDevice")).size(), 10);
    // itFSetUsa stands at index 3 of the filter list, hence 1000 + 3.
    QCOMPARE(bar.itemTag(QStringLiteral("itFSetUsa")), 1003);
    QCOMPARE(bar.itemMark(QStringLiteral("itFSetNone")), NavMark::Selected);
    QVERIFY(!bar.isGroupExpanded(QStringLiteral("grFilter")));
    QVERIFY(bar.isItemVisible(QStringLiteral("itLangEn")));
    QVERIFY(!bar.isItemVisible(QStringLiteral("itSelDevice4")));
    QVERIFY(!bar.isItemEnabled(QStringLiteral("itFSetAfrica")));
    QVERIFY(bar.isItemEnabled(QStringLiteral("itDclLenStrLimit")));

    // Values are changed through the setters first and read back afterwards, so a setter that
    // disturbed another item or property checked here would show up.
    bar.setGroupCaption(QStringLiteral("grSetting"), QStringLiteral("Nastavení výstupu"));
    bar.setItemCaption(QStringLiteral("itFSetNone"), QStringLiteral("Ne"));
    bar.setItemHint(QStringLiteral("itSelDevice1"), QStringLiteral("Anytone and compatibles"));
    bar.setItemTag(QStringLiteral("itSelDevice1"), 10);
    bar.setItemMark(QStringLiteral("itFSetNone"), NavMark::None);
    bar.setItemMark(QStringLiteral("itDclDiacritics"), NavMark::SwitchedOn);

    QCOMPARE(bar.groupCaption(QStringLiteral("grSetting")), QStringLiteral("Nastavení výstupu"));
    QCOMPARE(bar.itemCaption(QStringLiteral("itFSetNone")), QStringLiteral("Ne"));
    QCOMPARE(bar.itemHint(QStringLiteral("itSelDevice1")), QStringLiteral("Anytone and compatibles"));
    // The hint is stored for itemHint and also set as the tool tip of the widget itself.
    QCOMPARE(bar.findChild<QWidget *>(QStringLiteral("itSelDevice1"))->toolTip(),
             QStringLiteral("Anytone and compatibles"));
    QCOMPARE(bar.itemTag(QStringLiteral("itSelDevice1")), 10);
    QCOMPARE(bar.itemMark(QStringLiteral("itFSetNone")), NavMark::None);
    QCOMPARE(bar.itemMark(QStringLiteral("itDclDiacritics")), NavMark::SwitchedOn);

    // Every group and item is a widget of its own name, the header of a group included.
    for (const QString &group : bar.groupNames()) {
        // Tests and callers reach widgets through findChild, so losing an object name would break
        // them even if the bar looked right.
        QVERIFY2(bar.findChild<QWidget *>(group), qPrintable(group));
        for (const QString &item : bar.itemNames(group))
            QVERIFY2(bar.findChild<QWidget *>(item), qPrintable(item));
    }
}

void TestNavBar::unknownNamesAreHarmless()
{
    // An ignored message must be registered before the call that prints it. As a missing message
    // fails the test, each of these lines also requires a warning that mentions the given name.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("itNoSuch")));
    m_bar->setItemCaption(QStringLiteral("itNoSuch"), QStringLiteral("x"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("grNoSuch")));
    // The warning has to name the missing group, not the item, and the item must not be created:
    // itOrphan is looked up in vain below.
    m_bar->addItem(QStringLiteral("grNoSuch"), QStringLiteral("itOrphan"), QStringLiteral("x"));
    // A name may stand for one group or item only: findChild must find the right one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("itLangEn")));
    // A duplicate is refused, even in another group, and the first holder of the name stays as it
    // was. That is why the checks below still find the caption "English", three items in
    // grSetting, four groups and tag 1 for grLang.
    m_bar->addItem(QStringLiteral("grSetting"), QStringLiteral("itLangEn"), QStringLiteral("Again"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("grLang")));
    m_bar->addGroup(QStringLiteral("grLang"), 9, QStringLiteral("Again"));

    // Getters answer an unknown name with a neutral value: empty text, 0, NavMark::None, false or
    // an empty list.
    QCOMPARE(m_bar->itemCaption(QStringLiteral("itNoSuch")), QString());
    QCOMPARE(m_bar->itemTag(QStringLiteral("itNoSuch")), 0);
    QCOMPARE(m_bar->itemMark(QStringLiteral("itNoSuch")), NavMark::None);
    QVERIFY(!m_bar->isItemVisible(QStringLiteral("itNoSuch")));
    QVERIFY(!m_bar->isItemEnabled(QStringLiteral("itNoSuch")));
    QVERIFY(!m_bar->isGroupExpanded(QStringLiteral("grNoSuch")));
    QCOMPARE(m_bar->itemNames(QStringLiteral("grNoSuch")), QStringList());
    QVERIFY(!m_bar->findChild<QWidget *>(QStringLiteral("itOrphan")));
    QCOMPARE(m_bar->itemNames(QStringLiteral("grSetting")).size(), 3);
    QCOMPARE(m_bar->itemCaption(QStringLiteral("itLangEn")), QStringLiteral("English"));
    QCOMPARE(m_bar->groupNames().size(), 4);
    QCOMPARE(m_bar->groupTag(QStringLiteral("grLang")), 1);
}

void TestNavBar::scrollsWhenTallerThanTheWindow()
{
    QScrollBar *scroll = m_bar->verticalScrollBar();
    // A maximum of 0 means that the content fits and there is nothing to scroll.
    QTRY_COMPARE(scroll->maximum(), 0);

    m_bar->setGroupExpanded(QStringLiteral("grFilter"), true);
    for (const QString &name : m_bar->itemNames(QStringLiteral("grDevice")))
        m_bar->setItemVisible(name, true);
    // With the filters unfolded and all ten device items shown, 4 headers and 24 items compete for
    // 200 pixels, about 7 pixels for each row, so the bar has to scroll.
    m_bar->resize(201, 200);
    QTRY_VERIFY(scroll->maximum() > 0);
    QTRY_VERIFY(scroll->isVisible());

    // The last item can be scrolled into view and clicked.
    QSignalSpy clicks(m_bar, &NavBar::linkClicked);
    QWidget *last = child(*m_bar, "itDclSetLenStrLimitValue");
    m_bar->ensureWidgetVisible(last);
    // isVisible() stays true for a widget that is merely scrolled out of the viewport.
    // visibleRegion() is empty in that case, so it proves that the item really came into view.
    QTRY_VERIFY(!last->visibleRegion().isEmpty());
    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);

    // Growing again must take the scroll range back to 0, not leave the old one in place.
    m_bar->resize(201, 2000);
    QTRY_COMPARE(scroll->maximum(), 0);
}

void TestNavBar::followsTheSplitter()
{
    // This test needs a bar inside a splitter, so the one from init is dropped. Resetting the
    // pointer keeps cleanup from deleting it a second time.
    delete m_bar;
    m_bar = nullptr;

    QSplitter splitter;
    auto *bar = new NavBar;
    addMainWindowGroups(*bar);
    bar->setItemCaption(QStringLiteral("itLangEn"),
                        QStringLiteral("A caption far too long for a narrow bar"));
    // addWidget makes the splitter the parent, so the bar and the empty neighbour are destroyed
    // with it at the end of the function and need no delete.
    splitter.addWidget(bar);
    splitter.addWidget(new QWidget);
    // Only the second pane stretches, so spare width goes there and the bar keeps the width it
    // asks for. The test sets none, so the 201 expected below has to come from NavBar.
    splitter.setStretchFactor(1, 1);
    splitter.resize(900, 500);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    // The bar starts at the main window's width.
    QTRY_COMPARE(bar->width(), 201);

    for (const int width : {120, 320}) {
        // The sizes and the handle add up to the splitter's 900 pixels. With a handle of 5, a bar
        // of 120 leaves 775 for the neighbour. With another total the splitter would redistribute
        // the space and the bar would miss the exact width.
        splitter.setSizes({width, 900 - width - splitter.handleWidth()});
        QTRY_COMPARE(bar->width(), width);
        // The items follow the bar's width instead of pushing it wider or scrolling sideways.
        QTRY_COMPARE(child(*bar, "itLangEn")->width(), bar->viewport()->width());
        // Headers have to follow the viewport too, and a horizontal range of 0 shows that nothing
        // sticks out sideways.
        QCOMPARE(child(*bar, "grLang")->width(), bar->viewport()->width());
        QCOMPARE(bar->horizontalScrollBar()->maximum(), 0);
    }
}

void TestNavBar::cutCaptionShowsInFullAsTooltip()
{
    const QString longCaption = QStringLiteral("Motorola and other radios with a very long name");
    m_bar->setItemCaption(QStringLiteral("itSelDevice1"), longCaption);
    m_bar->setItemVisible(QStringLiteral("itSelDevice1"), true);
    m_bar->setItemCaption(QStringLiteral("itSelDevice2"), QStringLiteral("RT-4D"));
    m_bar->setItemVisible(QStringLiteral("itSelDevice2"), true);
    // At 120 pixels the long caption no longer fits while "RT-4D" still does, which gives one item
    // of each kind.
    m_bar->resize(120, 700);
    QWidget *cut = child(*m_bar, "itSelDevice1");
    QWidget *whole = child(*m_bar, "itSelDevice2");
    QTRY_VERIFY(whole->isVisible());
    // Whether a caption is cut depends on the item's width, so wait until the layout has taken up
    // the new size before asking for tool tips.
    QTRY_COMPARE(cut->width(), m_bar->viewport()->width());

    // Sends the tool tip event directly, without waiting for a hover, and returns the text on
    // screen or an empty string if no tip is shown. QTRY_COMPARE evaluates its expression again on
    // each attempt, so the event is resent until the answer matches.
    const auto askTooltip = [](QWidget *widget) {
        const QPoint at(widget->width() / 2, widget->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QTRY_COMPARE(askTooltip(cut), longCaption);
    // QToolTip shows one tip for the whole application. Left open, the tip of the first item would
    // be taken for an answer from the second.
    QToolTip::hideText();
    // A caption that fits needs no tool tip; a hint is shown instead of the caption.
    QTRY_COMPARE(askTooltip(whole), QString());
    m_bar->setItemHint(QStringLiteral("itSelDevice1"), QStringLiteral("Profile for testing"));
    QTRY_COMPARE(askTooltip(cut), QStringLiteral("Profile for testing"));
    QToolTip::hideText();
}

void TestNavBar::itemShowsItsMark()
{
    auto *item = child(*m_bar, "itDclDiacritics");
    // The item is rendered to an image, so marks are compared by what is painted and not by the
    // stored value.
    const QImage plain = item->grab().toImage();
    m_bar->setItemMark(QStringLiteral("itDclDiacritics"), NavMark::SwitchedOn);
    const QImage marked = item->grab().toImage();
    QVERIFY(plain != marked);
    m_bar->setItemMark(QStringLiteral("itDclDiacritics"), NavMark::None);
    // Removing the mark must restore the first picture pixel for pixel, with no trace or shift
    // left behind.
    QCOMPARE(item->grab().toImage(), plain);

    // A disabled item looks different from an enabled one.
    m_bar->setItemEnabled(QStringLiteral("itDclDiacritics"), false);
    // The mark is None again here, so the difference from the plain picture can come only from the
    // disabled state.
    QVERIFY(item->grab().toImage() != plain);
}

void TestNavBar::picturesDiffer()
{
    // NavMark::None is left out because it serves as the blank picture that the others must differ
    // from.
    const QList<NavMark> marks{NavMark::Selected, NavMark::SwitchedOn, NavMark::FlagEnglish,
                               NavMark::FlagCzech, NavMark::LimitValue};
    QList<QImage> images;
    for (const NavMark mark : marks) {
        const QImage image = NavMarkPicture::image(mark);
        QCOMPARE(image.size(), QSize(NavMarkPicture::size, NavMarkPicture::size));
        QVERIFY(image != NavMarkPicture::image(NavMark::None));
        // Each picture is compared with those before it, which covers all pairs: five marks give 0
        // + 1 + 2 + 3 + 4 = 10 comparisons.
        for (const QImage &other : std::as_const(images))
            QVERIFY(image != other);
        images << image;
    }
    // NavMark::None draws nothing.
    QImage empty(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before it can serve as the expected
    // picture. QImage equality also covers the dimensions, so the picture for None has to be 16 by
    // 16.
    empty.fill(Qt::transparent);
    QCOMPARE(NavMarkPicture::image(NavMark::None), empty);
}

void TestNavBar::flagsHaveTheirColours_data()
{
    QTest::addColumn<NavMark>("mark");
    // Points are given in grid units and may be fractions; the test multiplies them by 4 to get
    // pixels in its 64-pixel picture.
    QTest::addColumn<QPointF>("where"); // in the 16-pixel grid
    QTest::addColumn<QColor>("colour");
    const QColor white(Qt::white);
    const QColor czechRed(0xd7, 0x14, 0x1a);
    const QColor czechBlue(0x11, 0x45, 0x7e);
    const QColor unionBlue(0x01, 0x21, 0x69);
    const QColor unionRed(0xc8, 0x10, 0x2e);
    QTest::newRow("Czech, white above") << NavMark::FlagCzech << QPointF(13, 5) << white;
    QTest::newRow("Czech, red below") << NavMark::FlagCzech << QPointF(13, 11) << czechRed;
    QTest::newRow("Czech, blue at the hoist") << NavMark::FlagCzech << QPointF(2, 8) << czechBlue;
    QTest::newRow("English, red cross") << NavMark::FlagEnglish << QPointF(8, 8) << unionRed;
    // The field shows only in small areas between the crosses, hence the fractional point: (1.5,
    // 5.35) times 4 is (6, 21.4), which rounds to pixel (6, 21).
    QTest::newRow("English, blue field") << NavMark::FlagEnglish << QPointF(1.5, 5.35) << unionBlue;
    QTest::newRow("selection mark is green")
        << NavMark::Selected << QPointF(4, 11) << QColor(0x2e, 0x96, 0x3a);
    QTest::newRow("switch is green") << NavMark::SwitchedOn << QPointF(4, 8) << QColor(0x3e, 0xae, 0x4a);
}

void TestNavBar::flagsHaveTheirColours()
{
    QFETCH(NavMark, mark);
    QFETCH(QPointF, where);
    QFETCH(QColor, colour);
    // Drawn four times as large, so a point is well inside its area.
    const QImage image = NavMarkPicture::image(mark, 64);
    const QColor pixel = image.pixelColor((where * 4).toPoint());
    // Adds up the differences of the three channels. The limit of 60 allows for slight blending by
    // antialiasing but still separates the two flag blues, which are 16 + 36 + 21 = 73 apart. The
    // alpha check rejects a point where nothing opaque was painted.
    const int distance = qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                         qAbs(pixel.blue() - colour.blue());
    QVERIFY2(distance < 60 && pixel.alpha() == 255,
             qPrintable(pixel.name() + u" instead of " + colour.name()));
}

// Supplies main() with the QApplication that widgets need, and runs the test class. The moc output
// is included after it because a Q_OBJECT class defined in a source file needs its generated code
// compiled here, where the class definition is known.
QTEST_MAIN(TestNavBar)
#include "tst_gui_navbar.moc"
