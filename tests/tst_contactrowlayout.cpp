/*
 * Checks that a row layout over a contact table shows the right rows, grouped, sorted and
 * filtered, and announces every change of them correctly. Changes go into the table, the follower
 * passes them on to the layout, and the layout reports to an observer that keeps its own copy of
 * the rows from those reports alone. Expected rows are either written out or read from a second
 * layout made afresh over the same table in the same mode. The observer is handed to the layout
 * before the layout exists for it, so it has to be attached afterwards.
 */
#include "core/grid/ContactRowLayout.h"
#include "core/grid/ContactRowLayoutObserver.h"
#include "core/grid/ContactTableFollower.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QRandomGenerator>
#include <QtTest>

#include <numeric>

using Field = ContactField;

namespace {
// A row as a test reads it: a contact's ID, or "[count]" for a group row (with "+" while open). Group rows
// are labelled without their values, so that reading them does not make the layout look its values up.
QString label(const ContactTable &table, const ContactRowLayout &layout, int row)
{
    // A group row is recognised by a non-null group. Only its count and open state are read,
    // neither of which needs the group's value.
    if (const ContactRowLayout::Group *group = layout.groupRowAt(row))
        return QStringLiteral("[%1%2]").arg(group->count).arg(group->open ? "+" : "");
    // A negative table row means that the display row has neither group nor contact. The "?" makes
    // it fail a comparison instead of reading the table out of range.
    const int tableRow = layout.tableRowAt(row);
    return tableRow < 0 ? QStringLiteral("?") : QString::number(*table.idAt(tableRow));
}

// Reads the layout from top to bottom, so two layouts can be compared as plain lists of strings.
QStringList labels(const ContactTable &table, const ContactRowLayout &layout)
{
    QStringList out;
    for (int row = 0; row < layout.rowCount(); ++row)
        out << label(table, layout, row);
    return out;
}

// The first contact of each open group, as table rows: what opens the same groups in another layout.
QList<int> firstsOfOpenGroups(const ContactRowLayout &layout)
{
    QList<int> firsts;
    for (int row = 0; row < layout.rowCount(); ++row) {
        // An open group has its first contact directly below its row. Table rows are returned
        // because display rows differ from one layout to the next.
        if (const ContactRowLayout::Group *group = layout.groupRowAt(row); group && group->open)
            firsts << layout.tableRowAt(row + 1);
    }
    return firsts;
}

// Keeps its own copy of the rows by applying each reported change, so a change reported at the wrong rows
// (or not at all) shows as a copy that differs from the layout. Every report is logged, with whether the
// follower said it was following the table then.
class MirrorObserver : public ContactRowLayoutObserver
{
public:
    // The layout cannot be given here, since its own constructor needs the observer. attach()
    // supplies it later.
    explicit MirrorObserver(const ContactTable &table) : m_table(table) {}

    // Takes the rows as they stand as the starting point; from here on the copy changes only
    // through reports. The follower is optional, for layouts compared at one moment only.
    void attach(const ContactRowLayout *layout, const ContactTableFollower *follower = nullptr)
    {
        m_layout = layout;
        m_follower = follower;
        m_rows = labels(m_table, *m_layout);
    }

    const QStringList &rows() const { return m_rows; }
    QStringList log;
    // The table's count when the last insert was announced.
    int countAtInsert = -1;
    // Turns false as soon as one report comes while the follower says that it is not following,
    // and stays so until a test sets it again.
    bool followingThroughout = true;

    // The announcement must come before the layout changes, so the layout still has to show as
    // many rows as the copy.
    void aboutToInsertRows(int first, int last) override
    {
        expectRows(m_rows.size());
        QVERIFY(first >= 0 && first <= m_rows.size() && last >= first);
        // Tells whether the table already held the new contact when the insert was announced:
        // seven if not, eight if so.
        countAtInsert = m_table.count();
        // The closing call brings no arguments, so the range is kept until then.
        m_pending = {first, last};
        record(QStringLiteral("insert %1-%2").arg(first).arg(last));
    }
    // The layout has grown by now, so the labels of the new rows can be read from it. For rows 5
    // to 7 the count must have risen by three.
    void insertedRows() override
    {
        const auto [first, last] = m_pending;
        expectRows(m_rows.size() + last - first + 1);
        // Going upwards keeps each index right, since the rows inserted before it are already in
        // the copy.
        for (int row = first; row <= last; ++row)
            m_rows.insert(row, label(m_table, *m_layout, row));
    }
    void aboutToRemoveRows(int first, int last) override
    {
        expectRows(m_rows.size());
        QVERIFY(first >= 0 && last < m_rows.size() && last >= first);
        m_pending = {first, last};
        record(QStringLiteral("remove %1-%2").arg(first).arg(last));
    }
    // Here the copy shrinks first, and the layout must then show just as many rows.
    void removedRows() override
    {
        const auto [first, last] = m_pending;
        m_rows.remove(first, last - first + 1);
        expectRows(m_rows.size());
    }
    // The destination is the row before which the moved one goes, counted before the move, as Qt's
    // item models do. The row itself and the one after it would leave everything in place and are
    // refused.
    void aboutToMoveRow(int row, int destination) override
    {
        QVERIFY(destination != row && destination != row + 1);
        m_pending = {row, destination};
        record(QStringLiteral("move %1>%2").arg(row).arg(destination));
    }
    void movedRow() override
    {
        const auto [row, destination] = m_pending;
        // QList::move() wants the final index. Downwards the removed row shifts the target up by
        // one: moving row 2 before row 6 ends at index 5, while moving row 6 before row 0 ends at
        // 0.
        m_rows.move(row, destination > row ? destination - 1 : destination);
    }
    // Only the reported rows are read again. A row that changed without a report keeps its old
    // label and shows in the next comparison.
    void changedRows(int first, int last) override
    {
        QVERIFY(first >= 0 && last < m_rows.size());
        for (int row = first; row <= last; ++row)
            m_rows[row] = label(m_table, *m_layout, row);
        record(first == last ? QStringLiteral("changed %1").arg(first)
                             : QStringLiteral("changed %1-%2").arg(first).arg(last));
    }
    // A count or open state changed. The row must be a group row at the time of the report, or the
    // layout named the wrong place.
    void changedGroupRow(int row) override
    {
        QVERIFY(m_layout->groupRowAt(row));
        m_rows[row] = label(m_table, *m_layout, row);
        record(QStringLiteral("group %1").arg(row));
    }
    // A change of the whole layout or a reset names no rows, so the copy is read anew once it has
    // finished. For these the log is the finer check.
    void aboutToChangeLayout() override { record(QStringLiteral("layout")); }
    void changedLayout() override { m_rows = labels(m_table, *m_layout); }
    void aboutToReset() override { record(QStringLiteral("reset")); }
    void finishedReset() override { m_rows = labels(m_table, *m_layout); }

private:
    // Before attach() there is no layout to ask. A mismatch ends the run, because a QVERIFY in a
    // callback would only leave the callback.
    void expectRows(qsizetype count) const
    {
        if (m_layout && m_layout->rowCount() != count)
            qFatal("the layout shows %d rows where %d were expected", m_layout->rowCount(), int(count));
    }
    // Logs the event and looks at the follower at that very moment, since the state after the
    // change would say nothing about it.
    void record(const QString &event)
    {
        log << event;
        if (m_follower && !m_follower->isFollowing())
            followingThroughout = false;
    }

    // A reference, so the table must outlive the observer.
    const ContactTable &m_table;
    const ContactRowLayout *m_layout = nullptr;
    const ContactTableFollower *m_follower = nullptr;
    QStringList m_rows;
    // First and last row of an insert or removal, or row and destination of a move, between the
    // opening and the closing call.
    std::pair<int, int> m_pending;
};

// Derives the group from the ID by the program's own rule, so grouping by number works on fixture
// contacts too.
Contact contact(qint32 id, const QString &name, const QString &city)
{
    Contact c;
    c.id = id;
    c.group = GroupRule::fromId(id);
    c.lastName = name;
    c.city = city;
    return c;
}

// A table of contacts, its layout and the follower that keeps the layout in step.
struct Grid
{
    // Declared first and so destroyed last: observer, layout and follower all refer to it.
    ContactTable table;
    MirrorObserver observer{table};
    // Optional because layout and follower are made only after the table has been filled.
    std::optional<ContactRowLayout> layout;
    std::optional<ContactTableFollower> follower;

    // Loads the contacts before there is a layout, so the loading leaves nothing in the log.
    // Without contacts the grid starts empty.
    explicit Grid(const QList<Contact> &contacts = {})
    {
        table.open();
        for (const Contact &c : contacts) {
            if (!table.appendRecord(c))
                qFatal("duplicate in the fixture");
        }
        start();
    }

    // The layout comes first, as the follower needs it, and the observer is attached last, when
    // both exist. The follower's callback is of no interest here and does nothing.
    void start()
    {
        layout.emplace(table, observer);
        follower.emplace(table, *layout, [](int) {});
        observer.attach(&*layout, &*follower);
    }

    QStringList rows() const { return labels(table, *layout); }
};

// Seven contacts whose names and cities sort otherwise than their IDs.
QList<Contact> fixture()
{
    // In table rows 0 to 6 the cities give Aš one contact, Brno one, Denver two and Praha three.
    // By name the order is Adams, Bauer, Cooper, Lind, Novak, Smith, Zeman.
    return {contact(2300001, "Novak", "Praha"),   contact(2300002, "Adams", "Brno"),
            contact(2300003, "Smith", "Praha"),   contact(2620001, "Bauer", "Denver"),
            contact(3100001, "Cooper", "Denver"), contact(3100002, "Zeman", "Aš"),
            contact(3100003, "Lind", "Praha")};
}

// Filters go by name so that data rows can carry and show them. An empty name gives an empty
// function, which stands for no filter; so does an unknown one.
std::function<bool(const ContactView &)> filterOf(const QString &name)
{
    if (name == u"not Praha")
        return [](const ContactView &c) {
            return c.city != u"Praha";
        };
    if (name == u"not Praha nor Denver")
        return [](const ContactView &c) {
            // Stricter than "not Praha": whatever passes here passes there as well. The narrowing
            // tests depend on that.
            return c.city != u"Praha" && c.city != u"Denver";
        };
    if (name == u"Aš only")
        return [](const ContactView &c) {
            return c.city == u"Aš";
        };
    if (name == u"Praha or A")
        return [](const ContactView &c) {
            // Depends on two fields, so a change of either name or city can bring a contact in or
            // take it out.
            return c.city == u"Praha" || c.lastName.startsWith(u'A');
        };
    return {};
}

struct Mode
{
    // Every argument has a default, so Mode{} is plain ID order and a data row writes only what it
    // needs.
    Mode(std::optional<Field> group = {}, std::optional<Field> sort = {},
         Qt::SortOrder order = Qt::AscendingOrder, const QString &filter = {})
        : group(group), sort(sort), order(order), filter(filter)
    {
    }

    std::optional<Field> group;
    std::optional<Field> sort;
    Qt::SortOrder order;
    QString filter;
};

// Sets all three settings one after the other, so the layout may rebuild its rows up to three
// times. A test that looks at the log clears it after this.
void apply(ContactRowLayout &layout, const Mode &mode)
{
    layout.groupBy(mode.group);
    layout.setRowFilter(filterOf(mode.filter));
    layout.sortBy(mode.sort, mode.order);
}

// A change of the table, written as a line: "insert ID NAME CITY", "remove ID", "name ID NAME",
// "city ID CITY", or "cities ID,ID CITY" (one write of many rows).
void change(ContactTable &table, const QString &line)
{
    // Empty pieces are kept: "city 2300001 " splits into three words, the last one empty, which
    // writes an empty city.
    const QStringList words = line.split(u' ');
    const QString &command = words.at(0);
    // Whatever follows the ID is put together again, so a value may contain blanks.
    const QString value = words.mid(2).join(u' ');
    if (command == u"insert") {
        // An insert takes its fields word by word. A missing city becomes an empty text, because
        // value() does not insist on the index.
        QVERIFY(table.appendRecord(contact(words.at(1).toInt(), words.at(2), words.value(3))));
    } else if (command == u"remove") {
        // Deletion acts on the current contact, so the table is moved there first.
        QVERIFY(table.moveTo(words.at(1).toInt()));
        table.deleteCurrent();
    } else if (command == u"name" || command == u"city") {
        const Field field = command == u"name" ? Field::LastName : Field::City;
        // One contact must be counted as written, even where the random test writes the value that
        // is already there.
        QCOMPARE(table.setFieldForIds({words.at(1).toInt()}, field, value), 1);
    } else if (command == u"cities") {
        ContactIds ids;
        for (const QString &id : words.at(1).split(u','))
            ids << id.toInt();
        // One call for all the IDs, so the table reports one write of many rows and not several
        // single ones.
        QCOMPARE(table.setFieldForIds(ids, Field::City, value), int(ids.size()));
    } else {
        QFAIL(qPrintable("unknown change: " + line));
    }
}
} // namespace

// Lets data rows carry a Mode. It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Mode)

class TestContactRowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsOfEachMode_data();
    void rowsOfEachMode();
    void tableChangesAreReported_data();
    void tableChangesAreReported();
    void groupsKeepTheirPlaceWithoutTheirValues();
    void randomChangesMatchAFreshLayout_data();
    void randomChangesMatchAFreshLayout();
    void anchorsFindTheirRowsAgain_data();
    void anchorsFindTheirRowsAgain();
    void narrowingMatchesAFreshFilter_data();
    void narrowingMatchesAFreshFilter();
    void wideningMatchesAFreshFilter_data();
    void wideningMatchesAFreshFilter();
    void changesForgetTheNarrowings_data();
    void changesForgetTheNarrowings();
    void bulkWorkShowsNoRows();
    void madeDuringBulkWork();
};

// Written-out rows for each kind of mode. The flag tells whether all groups are opened before the
// rows are read.
void TestContactRowLayout::rowsOfEachMode_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("rows");
    const auto city = std::optional<Field>(Field::City);
    const auto name = std::optional<Field>(Field::LastName);
    QTest::newRow("ID order") << Mode{} << false << QStringList{"2300001", "2300002", "2300003", "2620001",
                                                                "3100001", "3100002", "3100003"};
    // Zeman comes first and Adams last, the reverse of the name order.
    QTest::newRow("by name, downwards")
        << Mode{{}, name, Qt::DescendingOrder} << false
        << QStringList{"3100002", "2300003", "2300001", "3100003", "3100001", "2620001", "2300002"};
    // Aš sorts before Brno despite the accent, and within Denver and Praha the lower ID comes
    // first.
    QTest::newRow("by city, equal cities in ID order")
        << Mode{{}, city} << false
        << QStringList{"3100002", "2300002", "2620001", "3100001", "2300001", "2300003", "3100003"};
    QTest::newRow("grouped by city, closed")
        << Mode{city} << false << QStringList{"[1]", "[1]", "[2]", "[3]"};
    // The groups keep the order of their cities while the names order the contacts inside: in
    // Praha Lind comes before Novak and Smith.
    QTest::newRow("grouped by city, sorted by name")
        << Mode{city, name} << true
        << QStringList{"[1+]",    "3100002", "[1+]",    "2300002", "[2+]",   "2620001",
                       "3100001", "[3+]",    "3100003", "2300001", "2300003"};
    // Sorting by the grouping field turns the groups round, Praha first. Within a group all values
    // are equal, so the contacts stay in ID order.
    QTest::newRow("grouped and sorted by city downwards: the groups turn round")
        << Mode{city, city, Qt::DescendingOrder} << true
        << QStringList{"[3+]",    "2300001", "2300003", "3100003", "[2+]",   "2620001",
                       "3100001", "[1+]",    "2300002", "[1+]",    "3100002"};
    // The three contacts of Praha are gone before grouping, so group 230 counts one contact
    // instead of three.
    QTest::newRow("filtered and grouped by group number")
        << Mode{std::optional<Field>(Field::Group), {}, Qt::AscendingOrder, "not Praha"} << true
        << QStringList{"[1+]", "2300002", "[1+]", "2620001", "[2+]", "3100001", "3100002"};
    QTest::newRow("filtered, sorted by name") << Mode{{}, name, Qt::AscendingOrder, "not Praha"} << false
                                              << QStringList{"2300002", "2620001", "3100001", "3100002"};
}

// Besides the rows it checks the two directions of the mapping between display rows and table
// rows.
void TestContactRowLayout::rowsOfEachMode()
{
    QFETCH(Mode, mode);
    QFETCH(bool, open);
    QFETCH(QStringList, rows);

    Grid grid(fixture());
    apply(*grid.layout, mode);
    if (open)
        grid.layout->setAllGroupsOpen(true);
    QCOMPARE(grid.rows(), rows);
    // The copy built from the reports must agree after the settings changed as well.
    QCOMPARE(grid.observer.rows(), rows);
    // Contacts of closed groups count as well.
    int passing = 0;
    const auto filter = filterOf(mode.filter);
    // The conditional covers the whole "or": without a filter, or when it accepts the row, one is
    // added.
    for (int row = 0; row < grid.table.count(); ++row)
        passing += !filter || filter(grid.table.view(row)) ? 1 : 0;
    QCOMPARE(grid.layout->contactCount(), passing);
    // Every contact that shows maps back to its row.
    for (int row = 0; row < grid.layout->rowCount(); ++row) {
        // A contact row must lead back to itself by way of its table row. A group row has no table
        // row and is its own group row.
        const int tableRow = grid.layout->tableRowAt(row);
        if (tableRow >= 0)
            QCOMPARE(grid.layout->displayRowOf(tableRow), row);
        else
            QCOMPARE(grid.layout->groupRowOf(row), row);
    }
    // One row past the end gives -1 instead of failing.
    QCOMPARE(grid.layout->tableRowAt(grid.layout->rowCount()), -1);
}

// Each data row makes one change and lists the exact reports in order. Row numbers in a report
// count the rows as they are after the reports before it.
void TestContactRowLayout::tableChangesAreReported_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("opened"); // the ID whose group is opened first
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("rows");
    const auto city = std::optional<Field>(Field::City);
    const auto name = std::optional<Field>(Field::LastName);

    // In ID order the place of a new row is known before it arrives, so the insert is announced then.
    QTest::newRow("ID order: insert") << Mode{} << ""
                                      << "insert 2300004 Kral Brno" << QStringList{"insert 3-3"}
                                      << QStringList{"2300001", "2300002", "2300003", "2300004",
                                                     "2620001", "3100001", "3100002", "3100003"};
    // Kral sorts after Adams, Bauer and Cooper, which makes it row 3.
    QTest::newRow("sorted: insert at its place") << Mode{{}, name} << ""
                                                 << "insert 2300004 Kral Brno" << QStringList{"insert 3-3"}
                                                 << QStringList{"2300002", "2620001", "3100001", "2300004",
                                                                "3100003", "2300001", "2300003", "3100002"};
    // Zeman was last, row 6, and as Aaron goes before row 0. The move only changes the place, so
    // the new content is reported separately, at the new row.
    QTest::newRow("sorted: a renamed contact moves")
        << Mode{{}, name} << ""
        << "name 3100002 Aaron" << QStringList{"move 6>0", "changed 0"}
        << QStringList{"3100002", "2300002", "2620001", "3100001", "3100003", "2300001", "2300003"};
    // Baum still sorts between Adams and Cooper, so no move is reported.
    QTest::newRow("sorted: a rename that keeps the place")
        << Mode{{}, name} << ""
        << "name 2620001 Baum" << QStringList{"changed 1"}
        << QStringList{"2300002", "2620001", "3100001", "3100003", "2300001", "2300003", "3100002"};
    QTest::newRow("sorted: removal") << Mode{{}, name} << ""
                                     << "remove 2300001" << QStringList{"remove 4-4"}
                                     << QStringList{"2300002", "2620001", "3100001",
                                                    "3100003", "2300003", "3100002"};
    QTest::newRow("grouped: into a closed group, only its count")
        << Mode{city} << ""
        << "insert 2300004 Kral Denver" << QStringList{"group 2"} << QStringList{"[1]", "[1]", "[3]", "[3]"};
    // The new contact has the lowest ID in Denver and stands directly under the group row 2. The
    // group's count is reported after the insert.
    QTest::newRow("grouped: into an open group")
        << Mode{city} << "2620001"
        << "insert 2300004 Kral Denver" << QStringList{"insert 3-3", "group 2"}
        << QStringList{"[1]", "[1]", "[3+]", "2300004", "2620001", "3100001", "[3]"};
    // Ostrava sorts between Denver and Praha. The new group is closed, so only its group row is
    // inserted.
    QTest::newRow("grouped: a new value is a new, closed group")
        << Mode{city} << ""
        << "insert 2300004 Kral Ostrava" << QStringList{"insert 3-3"}
        << QStringList{"[1]", "[1]", "[2]", "[1]", "[3]"};
    // Aš had one contact. Its group row and the contact row are removed in one report, so no empty
    // group shows in between.
    QTest::newRow("grouped: the last contact takes its group row along")
        << Mode{city} << "3100002"
        << "remove 3100002" << QStringList{"remove 0-1"} << QStringList{"[1]", "[2]", "[3]"};
    QTest::newRow("grouped: removal from a closed group")
        << Mode{city} << ""
        << "remove 2300003" << QStringList{"group 3"} << QStringList{"[1]", "[1]", "[2]", "[2]"};
    // A contact in sight stays in sight: its new group opens, the emptied group goes.
    QTest::newRow("grouped: to another group")
        << Mode{city} << "2300002"
        << "city 2300002 Praha"
        << QStringList{"insert 5-7", "group 4", "move 2>6", "remove 1-1", "group 2", "changed 4"}
        << QStringList{"[1]", "[2]", "[4+]", "2300001", "2300002", "2300003", "3100003"};
    // A group row for Olomouc goes in at 4, before Praha. The contact moves from 2 to before 5,
    // under it, and the emptied Brno group at 1 is removed. That shifts both up by one, so the
    // last reports name rows 2 and 3.
    QTest::newRow("grouped: to a new group")
        << Mode{city} << "2300002"
        << "city 2300002 Olomouc"
        << QStringList{"insert 4-4", "move 2>5", "remove 1-1", "group 2", "changed 3"}
        << QStringList{"[1]", "[2]", "[1+]", "2300002", "[3]"};
    // The group's value comes from another of its contacts: its first one already has the new value.
    QTest::newRow("grouped: the first contact of a group to a value of its own")
        << Mode{city} << ""
        << "city 2300001 Zlín" << QStringList{"insert 4-4", "group 3", "group 4"}
        << QStringList{"[1]", "[1]", "[2]", "[2]", "[1]"};
    // Neither group is open, so no contact row moves: the counts of Denver and Praha change, and
    // that is all.
    QTest::newRow("grouped, hidden: to another closed group")
        << Mode{city} << ""
        << "city 2620001 Praha" << QStringList{"group 2", "group 3"}
        << QStringList{"[1]", "[1]", "[1]", "[4]"};
    QTest::newRow("filtered: a change out of the filter hides the row")
        << Mode{{}, {}, Qt::AscendingOrder, "not Praha"} << ""
        << "city 2620001 Praha" << QStringList{"remove 1-1"} << QStringList{"2300002", "3100001", "3100002"};
    // The contact passes the filter for the first time and is announced as an insert, at the place
    // its ID gives it, though the table itself gained no row.
    QTest::newRow("filtered: a change into the filter shows the row")
        << Mode{{}, {}, Qt::AscendingOrder, "not Praha"} << ""
        << "city 2300001 Brno" << QStringList{"insert 0-0"}
        << QStringList{"2300001", "2300002", "2620001", "3100001", "3100002"};
    // A contact the filter refuses leaves the visible rows alone, so there must be no report at
    // all.
    QTest::newRow("filtered: an insert held back") << Mode{{}, {}, Qt::AscendingOrder, "not Praha"} << ""
                                                   << "insert 2300004 Kral Praha" << QStringList{}
                                                   << QStringList{"2300002", "2620001", "3100001", "3100002"};
    // One report covers all seven rows although only rows 0 and 4 were written. The order is by
    // name, so nothing moves.
    QTest::newRow("a write of many rows of a field the order does not use")
        << Mode{{}, name} << ""
        << "cities 2300001,2300002 Brno" << QStringList{"changed 0-6"}
        << QStringList{"2300002", "2620001", "3100001", "3100003", "2300001", "2300003", "3100002"};
    // Many contacts may change groups at once, so the rows are rebuilt in one reset. Praha stays
    // open and keeps two of its three contacts.
    QTest::newRow("a write of many rows of the grouping field: the rows afresh, open groups kept")
        << Mode{city} << "2300001"
        << "cities 2300001,2300002 Brno" << QStringList{"reset"}
        << QStringList{"[1]", "[2]", "[2]", "[2+]", "2300003", "3100003"};
}

// Makes one change and compares the log, the layout and the observer's copy. The log shows what
// was said, the copy whether it was enough.
void TestContactRowLayout::tableChangesAreReported()
{
    QFETCH(Mode, mode);
    QFETCH(QString, opened);
    // This variable hides the function of the same name, so the function is called with a leading
    // "::" below.
    QFETCH(QString, change);
    QFETCH(QStringList, events);
    QFETCH(QStringList, rows);

    Grid grid(fixture());
    apply(*grid.layout, mode);
    if (!opened.isEmpty())
        grid.layout->openGroupsOf({*grid.table.locate(opened.toInt())});
    // Setting the mode and opening a group leave entries as well; what is checked starts here.
    grid.observer.log.clear();
    grid.observer.followingThroughout = true;
    grid.observer.countAtInsert = -1;
    ::change(grid.table, change);
    QCOMPARE(grid.observer.log, events);
    QCOMPARE(grid.rows(), rows);
    QCOMPARE(grid.observer.rows(), rows);
    QVERIFY(grid.observer.followingThroughout);
    // Following lasts only as long as the table's change does.
    QVERIFY(!grid.follower->isFollowing());
    // In plain ID order the layout announces the row while the table still holds its seven
    // contacts.
    if (!mode.group && !mode.sort && mode.filter.isEmpty() && change.startsWith(u"insert"))
        QCOMPARE(grid.observer.countAtInsert, int(fixture().size())); // before the table changed
}

// Grouped by last name nearly every contact is a group of its own, whose value the layout has not looked up
// when the contact changes: it then knows only where the new value sorts among the neighbouring groups.
void TestContactRowLayout::groupsKeepTheirPlaceWithoutTheirValues()
{
    Grid grid(fixture());
    grid.layout->groupBy(Field::LastName);
    // Adams Bauer Cooper Lind Novak Smith Zeman, one contact each.
    QCOMPARE(grid.rows(), (QStringList{"[1]", "[1]", "[1]", "[1]", "[1]", "[1]", "[1]"}));
    // groupValue() looks the value up, and from then on the group knows it. The steps below depend
    // on which groups were asked.
    const auto valueAt = [&](int row) {
        return grid.layout->groupValue(*grid.layout->groupRowAt(row));
    };

    // Still between its neighbours: the group stays, under the new value.
    grid.observer.log.clear();
    // Lind becomes Mraz, still between Cooper and Novak, so row 3 stays. Reading its value in the
    // check makes this the one group with a known value.
    change(grid.table, "name 3100003 Mraz");
    QCOMPARE(grid.observer.log, QStringList{"group 3"});
    QCOMPARE(valueAt(3).toString(), u"Mraz"_qs);
    // Beyond a neighbour: a group of the new value where it sorts, and the old one goes.
    grid.observer.log.clear();
    // Oswald belongs between Novak at 4 and Smith at 5, so a group is inserted at 5. The Adams
    // group at 0 then goes, and the new one is reported at 4.
    change(grid.table, "name 2300002 Oswald");
    QCOMPARE(grid.observer.log, (QStringList{"insert 5-5", "remove 0-0", "group 4"}));
    // Onto a neighbour's value: it joins that group.
    grid.observer.log.clear();
    // Cooper at row 1 takes the value of its neighbour Bauer at row 0. Its own group disappears
    // and the neighbour counts two.
    change(grid.table, "name 3100001 Bauer");
    QCOMPARE(grid.observer.log, (QStringList{"remove 1-1", "group 0"}));
    // A group whose value is known compares with it.
    grid.observer.log.clear();
    // Smith at row 4 joins Zeman at 5; once row 4 is removed, the joined group is row 4.
    change(grid.table, "name 2300003 Zeman");
    QCOMPARE(grid.observer.log, (QStringList{"remove 4-4", "group 4"}));
    QCOMPARE(grid.observer.rows(), grid.rows());

    QStringList values;
    for (int row = 0; row < grid.layout->rowCount(); ++row)
        values << valueAt(row).toString();
    // Looked up at the end, the values are those after the changes, in sorted order.
    QCOMPARE(values, (QStringList{"Bauer", "Mraz", "Novak", "Oswald", "Zeman"}));
    QCOMPARE(grid.rows(), (QStringList{"[2]", "[1]", "[1]", "[1]", "[2]"}));

    // Grouped afresh, no group knows its value. The search for the new group passes over the group the
    // contact leaves, which would claim the new value as its own.
    grid.layout->groupBy(std::nullopt);
    // Switching the grouping off and on makes new groups, so nothing looked up before is left.
    grid.layout->groupBy(Field::LastName);
    grid.observer.log.clear();
    // Novak, at row 2, goes to the Bauer group at row 0, which now counts three.
    change(grid.table, "name 2300001 Bauer");
    QCOMPARE(grid.observer.log, (QStringList{"remove 2-2", "group 0"}));
    QCOMPARE(grid.rows(), (QStringList{"[3]", "[1]", "[1]", "[2]"}));
}

// Five modes, each with and without a filter, so every kind of order also meets contacts that come
// into the filter and leave it.
void TestContactRowLayout::randomChangesMatchAFreshLayout_data()
{
    QTest::addColumn<Mode>("mode");
    const auto none = std::optional<Field>();
    const auto city = std::optional<Field>(Field::City);
    const auto name = std::optional<Field>(Field::LastName);
    for (const QString &filter : {QString(), QStringLiteral("Praha or A")}) {
        const QByteArray suffix = filter.isEmpty() ? "" : ", filtered";
        QTest::addRow("ID order%s", suffix.data()) << Mode{none, none, Qt::AscendingOrder, filter};
        QTest::addRow("by name, downwards%s", suffix.data()) << Mode{none, name, Qt::DescendingOrder, filter};
        // Sorting inside the groups is by another field than the grouping, so one change can alter
        // the group, the place in it, or both.
        QTest::addRow("grouped by city, sorted by name%s", suffix.data())
            << Mode{city, name, Qt::AscendingOrder, filter};
        QTest::addRow("grouped and sorted by city, downwards%s", suffix.data())
            << Mode{city, city, Qt::DescendingOrder, filter};
        // Nearly a group a contact, most of whose values are never looked up.
        QTest::addRow("grouped by name%s", suffix.data()) << Mode{name, none, Qt::AscendingOrder, filter};
    }
}

// Makes 400 random changes and after each compares the layout, updated step by step, with one
// built from nothing. Any shortcut of the updating that goes wrong shows at the step that caused
// it.
void TestContactRowLayout::randomChangesMatchAFreshLayout()
{
    QFETCH(Mode, mode);

    // Awkward neighbours on purpose: names differing only in case, one name that is the beginning
    // of another, and an empty one.
    const QStringList names{"Adams", "adams", "Bauer", "Novak", "Zeman", "", "Alexandrov", "Alexandrova"};
    const QStringList cities{"Praha", "Brno", "", "Denver"};
    // A fixed seed gives the same changes in every run, so a failure can be repeated.
    QRandomGenerator random(11);
    // Three groups of thirty numbers make ninety possible IDs, few enough for repeats to occur.
    const auto randomId = [&] {
        return 2300000 + qint32(random.bounded(3)) * 10000 + qint32(random.bounded(30));
    };
    Grid grid;
    // A repeated ID is refused and the result ignored, so the table may start with fewer than 25
    // contacts.
    for (int i = 0; i < 25; ++i)
        (void)grid.table.appendRecord(
            contact(randomId(), names[random.bounded(names.size())], cities[random.bounded(cities.size())]));
    apply(*grid.layout, mode);

    for (int step = 0; step < 400; ++step) {
        const int tableRow = int(random.bounded(grid.table.count()));
        const QString id = QString::number(*grid.table.idAt(tableRow));
        // Cases 0 to 3 change the table and case 4 opens or closes one group. The default, one
        // step in six, acts on all groups, and only one time in eight, so that single groups keep
        // mixed states.
        switch (random.bounded(6)) {
        case 0:
            (void)grid.table.appendRecord(contact(randomId(), names[random.bounded(names.size())],
                                                  cities[random.bounded(cities.size())]));
            break;
        case 1:
            change(grid.table, "remove " + id);
            break;
        case 2:
            change(grid.table, "name " + id + ' ' + names[random.bounded(names.size())]);
            break;
        case 3:
            change(grid.table, "city " + id + ' ' + cities[random.bounded(cities.size())]);
            break;
        case 4:
            // Any row may be named, also one of a contact; the row list is empty when the filter
            // refuses everybody.
            if (grid.layout->rowCount() > 0)
                grid.layout->setGroupOpen(int(random.bounded(grid.layout->rowCount())), random.bounded(2));
            break;
        default:
            if (random.bounded(8) == 0)
                grid.layout->setAllGroupsOpen(random.bounded(2));
            break;
        }
        // Checked before the comparison with the fresh layout: if this fails, a report was wrong,
        // whatever the rows are.
        QCOMPARE(grid.observer.rows(), grid.rows());

        // The same table laid out afresh, with the same groups open (found by their contacts, so that no
        // value is looked up in the layout under test).
        ContactTable &table = grid.table;
        MirrorObserver freshObserver(table);
        ContactRowLayout fresh(table, freshObserver);
        // Without a follower, because the fresh layout lives for one step only and never sees a
        // change.
        freshObserver.attach(&fresh);
        apply(fresh, mode);
        QList<int> open;
        for (int row = 0; row < grid.layout->rowCount(); ++row) {
            if (const ContactRowLayout::Group *group = grid.layout->groupRowAt(row); group && group->open)
                open << grid.layout->tableRowAt(row + 1);
        }
        // The fresh layout starts with closed groups. They are opened through one contact of each,
        // as group rows of the two layouts could differ.
        fresh.openGroupsOf(open);
        QCOMPARE(grid.rows(), labels(table, fresh));
        // Closed groups hide their contacts, so the total is compared as well.
        QCOMPARE(grid.layout->contactCount(), fresh.contactCount());
    }
    // Looked up now, the groups' values are those of their contacts.
    for (int row = 0; row < grid.layout->rowCount(); ++row) {
        // Only open groups are checked, since the row below them shows a contact to take the value
        // from. Without grouping there are no group rows, so the mode's group is set whenever it
        // is read.
        if (const ContactRowLayout::Group *group = grid.layout->groupRowAt(row); group && group->open) {
            const QVariant value = grid.table.value(grid.layout->tableRowAt(row + 1), *mode.group);
            QCOMPARE(grid.layout->groupValue(*group), value);
        }
    }
}

// Modes for a layout that is about to be narrowed to "not Praha nor Denver". The first four start
// from a filter that already refuses Praha.
void TestContactRowLayout::narrowingMatchesAFreshFilter_data()
{
    QTest::addColumn<Mode>("mode");
    const auto none = std::optional<Field>();
    const auto city = std::optional<Field>(Field::City);
    const auto name = std::optional<Field>(Field::LastName);
    const auto group = std::optional<Field>(Field::Group);
    QTest::newRow("ID order") << Mode{none, none, Qt::AscendingOrder, "not Praha"};
    QTest::newRow("by name, downwards") << Mode{none, name, Qt::DescendingOrder, "not Praha"};
    QTest::newRow("grouped by group number, sorted by city")
        << Mode{group, city, Qt::AscendingOrder, "not Praha"};
    // The Denver group goes altogether; the one of Aš stays, with its state.
    QTest::newRow("grouped by city") << Mode{city, none, Qt::AscendingOrder, "not Praha"};
    // Without a filter before, narrowing has to drop the contacts of both Praha and Denver.
    QTest::newRow("not filtered before") << Mode{city, name, Qt::AscendingOrder, QString()};
}

// Narrowing works on the rows already shown, and the result must equal filtering the whole table.
// Later changes and a return to the wider filter must agree too.
void TestContactRowLayout::narrowingMatchesAFreshFilter()
{
    QFETCH(Mode, mode);

    Grid grid(fixture());
    apply(*grid.layout, mode);
    // The last of Aš, a group after those the narrowing takes away, is to stay in sight.
    grid.layout->setRowsToKeepInSight([] { return QList<int>{5}; });
    // One group open, one closed, so the narrowing has states to keep.
    if (grid.layout->groupField())
        grid.layout->setGroupOpen(0, true);
    // Read before the narrowing and as table rows, which stay the same while the display rows
    // shift.
    const QList<int> open = firstsOfOpenGroups(*grid.layout);

    // Of the seven contacts only Adams in Brno and Zeman in Aš are left.
    grid.layout->narrowRowFilter(filterOf(QStringLiteral("not Praha nor Denver")));
    QCOMPARE(grid.observer.rows(), grid.rows());

    Mode narrower = mode;
    narrower.filter = QStringLiteral("not Praha nor Denver");
    MirrorObserver freshObserver(grid.table);
    ContactRowLayout fresh(grid.table, freshObserver);
    // This fresh layout gets a follower, as the table changes further down and both layouts must
    // keep up.
    ContactTableFollower freshFollower(grid.table, fresh, [](int) {});
    freshObserver.attach(&fresh, &freshFollower);
    apply(fresh, narrower);
    // Table row 5 is 3100002, the contact named as the one to keep in sight. Its group counts as
    // open even if it was closed before.
    fresh.openGroupsOf(open + QList<int>{5});
    QCOMPARE(grid.rows(), labels(grid.table, fresh));
    QCOMPARE(grid.layout->contactCount(), fresh.contactCount());

    // The narrowed filter goes on deciding for contacts that arrive or change.
    change(grid.table, "insert 2300009 Abel Brno");
    // Berg in Denver must stay out, while Abel in Brno, inserted just before, comes in.
    change(grid.table, "insert 2300008 Berg Denver");
    // Set afresh, the filter meets the rows of the table as it is now.
    grid.layout->setRowFilter(filterOf(narrower.filter));
    QCOMPARE(grid.rows(), labels(grid.table, fresh));
    // A move from Praha to Brno brings Smith into the filter without a new table row. The rename
    // below then shifts a contact in the modes ordered by name.
    change(grid.table, "city 2300003 Brno");
    change(grid.table, "name 3100002 Abbot");
    QCOMPARE(grid.observer.rows(), grid.rows());
    QCOMPARE(grid.rows(), labels(grid.table, fresh));

    // Widened again, the rows come in the order of the table as it is now.
    fresh.setRowsToKeepInSight([] { return QList<int>{5}; });
    // Both layouts get the wider filter, and both keep 3100002 in sight, so the same groups must
    // be open afterwards.
    grid.layout->setRowFilter(filterOf(mode.filter));
    fresh.setRowFilter(filterOf(mode.filter));
    QCOMPARE(grid.observer.rows(), grid.rows());
    QCOMPARE(grid.rows(), labels(grid.table, fresh));
}

// Uses the modes of the narrowing test, whose filters all let through at least what the narrower
// ones do.
void TestContactRowLayout::wideningMatchesAFreshFilter_data()
{
    narrowingMatchesAFreshFilter_data();
}

// Narrows twice and goes back level by level. Each level must look as if its filter had just been
// set.
void TestContactRowLayout::wideningMatchesAFreshFilter()
{
    QFETCH(Mode, mode);

    Grid grid(fixture());
    apply(*grid.layout, mode);
    if (grid.layout->groupField())
        grid.layout->setGroupOpen(0, true);
    // Kept for the modes without groups, where going all the way back has to bring exactly these
    // rows.
    const QStringList widest = grid.rows();
    // The index is the narrowing level: 0 for the mode's own filter, then two filters that each
    // let through less.
    const QStringList filters{mode.filter, QStringLiteral("not Praha nor Denver"), QStringLiteral("Aš only")};
    grid.layout->narrowRowFilter(filterOf(filters[1]));
    // Groups opened and closed while narrow are open or closed once widened: only their state may differ.
    if (grid.layout->groupField()) {
        // Changes group states between the levels, so widening cannot simply bring back the old
        // rows with the old states.
        grid.layout->setAllGroupsOpen(false);
        grid.layout->setGroupOpen(grid.layout->rowCount() - 1, true);
    }
    grid.layout->narrowRowFilter(filterOf(filters[2]));
    QCOMPARE(grid.layout->narrowedLevels(), 2);

    for (int level = 1; level >= 0; --level) {
        // Taken before widening, because these groups have to be open afterwards too.
        const QList<int> open = firstsOfOpenGroups(*grid.layout);
        // Returns true when the level was remembered and could be restored.
        QVERIFY(grid.layout->widenRowFilter(1));
        QCOMPARE(grid.layout->narrowedLevels(), level);
        QCOMPARE(grid.observer.rows(), grid.rows());
        Mode wider = mode;
        wider.filter = filters[level];
        MirrorObserver freshObserver(grid.table);
        ContactRowLayout fresh(grid.table, freshObserver);
        freshObserver.attach(&fresh);
        apply(fresh, wider);
        fresh.openGroupsOf(open);
        QCOMPARE(grid.rows(), labels(grid.table, fresh));
        QCOMPARE(grid.layout->contactCount(), fresh.contactCount());
        // At level 0 the mode's own filter is back, which for the last mode is none at all.
        QCOMPARE(grid.layout->hasRowFilter(), !wider.filter.isEmpty());
    }
    // With groups the states were changed in between, so the first rows need not return.
    if (!grid.layout->groupField())
        QCOMPARE(grid.rows(), widest);
    // All levels are used up, so there is nothing to go back to and the call has to refuse.
    QVERIFY(!grid.layout->widenRowFilter(1));

    // Two levels at once, and the widened filter goes on deciding for contacts that arrive.
    grid.layout->narrowRowFilter(filterOf(filters[1]));
    grid.layout->narrowRowFilter(filterOf(filters[2]));
    // Asking for three levels with two remembered is refused as a whole. Both are still there, as
    // the next call shows.
    QVERIFY(!grid.layout->widenRowFilter(3));
    QVERIFY(grid.layout->widenRowFilter(2));
    // Abel in Praha is refused by the filters that exclude Praha but counts in the mode without
    // one, so this tells which filter is in force.
    change(grid.table, "insert 2300009 Abel Praha");
    QCOMPARE(grid.observer.rows(), grid.rows());
    MirrorObserver freshObserver(grid.table);
    ContactRowLayout fresh(grid.table, freshObserver);
    freshObserver.attach(&fresh);
    apply(fresh, mode);
    // Only the totals are compared: the fresh layout has its groups closed, the other may not.
    QCOMPARE(grid.layout->contactCount(), fresh.contactCount());
}

// Whatever alters the contacts, their order or the filter makes remembered rows outdated, and each
// of these is tried once.
void TestContactRowLayout::changesForgetTheNarrowings_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("a contact changes") << "change" << false;
    QTest::newRow("a contact changes, grouped") << "change" << true;
    QTest::newRow("a contact arrives") << "insert" << false;
    QTest::newRow("a contact goes") << "remove" << true;
    QTest::newRow("another sort") << "sort" << true;
    // Setting a filter afresh forgets the levels, even when it is the one in force already.
    QTest::newRow("a filter set afresh") << "filter" << false;
}

// After one such change the layout must refuse to widen and must still be right when filtered
// afresh.
void TestContactRowLayout::changesForgetTheNarrowings()
{
    QFETCH(QString, what);
    QFETCH(bool, grouped);

    Grid grid(fixture());
    apply(*grid.layout, Mode{grouped ? std::optional<Field>(Field::City) : std::nullopt, Field::LastName});
    // Two levels are remembered before the change, so the 0 found after it shows that both were
    // dropped.
    grid.layout->narrowRowFilter(filterOf(QStringLiteral("not Praha")));
    grid.layout->narrowRowFilter(filterOf(QStringLiteral("not Praha nor Denver")));
    if (what == u"change")
        change(grid.table, "city 2300003 Aš"); // Smith leaves Praha for a town both filters let through
    else if (what == u"insert")
        change(grid.table, "insert 2300009 Abel Brno");
    else if (what == u"remove")
        change(grid.table, "remove 3100002");
    else if (what == u"sort")
        grid.layout->sortBy(Field::City);
    else
        grid.layout->setRowFilter(filterOf(QStringLiteral("not Praha nor Denver")));
    QCOMPARE(grid.layout->narrowedLevels(), 0);
    const QStringList rows = grid.rows();
    QVERIFY(!grid.layout->widenRowFilter(1));
    // The refused call must leave the rows untouched.
    QCOMPARE(grid.rows(), rows);
    // Widening is filtering afresh then, and it finds the table as it is now.
    grid.layout->setRowFilter(filterOf(QStringLiteral("not Praha")));
    QCOMPARE(grid.observer.rows(), grid.rows());
    MirrorObserver freshObserver(grid.table);
    ContactRowLayout fresh(grid.table, freshObserver);
    freshObserver.attach(&fresh);
    // Field and order are read from the layout under test, since one case sorts by another field.
    // No group was opened, so none needs opening here.
    apply(fresh, Mode{grid.layout->groupField(), grid.layout->sortField(), Qt::AscendingOrder,
                      QStringLiteral("not Praha")});
    QCOMPARE(grid.rows(), labels(grid.table, fresh));
    QCOMPARE(grid.layout->contactCount(), fresh.contactCount());
}

// An anchor notes what a display row stands for, so that selection or scroll position can be found
// again after rows change places. The last mode takes contact rows away altogether.
void TestContactRowLayout::anchorsFindTheirRowsAgain_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("operation");
    const auto city = std::optional<Field>(Field::City);
    QTest::newRow("flat: sort by name") << Mode{} << "sort";
    QTest::newRow("flat and filtered: sort by name")
        << Mode{{}, {}, Qt::AscendingOrder, "Praha or A"} << "sort";
    QTest::newRow("grouped: sort by name") << Mode{city} << "sort";
    QTest::newRow("grouped: sort by city downwards, the groups turn round") << Mode{city} << "turn";
    QTest::newRow("grouped: close all groups") << Mode{city} << "close";
}

// Takes an anchor for every row, changes the layout and checks where each one leads.
void TestContactRowLayout::anchorsFindTheirRowsAgain()
{
    QFETCH(Mode, mode);
    QFETCH(QString, operation);

    Grid grid(fixture());
    apply(*grid.layout, mode);
    // All contacts have rows at first, so there are anchors of both kinds. Without grouping the
    // call has no groups to open.
    grid.layout->setAllGroupsOpen(true);
    // Round brackets make a vector of that many entries; iota() then fills in 0, 1, 2 and so on.
    std::vector<int> rows(size_t(grid.layout->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    // The old labels are needed because group rows are recognised again by their count.
    const QStringList before = grid.rows();
    const std::vector<ContactRowLayout::Anchor> anchors = grid.layout->anchorsAt(rows);
    if (operation == u"sort")
        grid.layout->sortBy(Field::LastName);
    else if (operation == u"turn")
        grid.layout->sortBy(Field::City, Qt::DescendingOrder);
    else
        grid.layout->setAllGroupsOpen(false);
    // Sorting and closing all groups must be announced as a change of the layout, not as a reset.
    QCOMPARE(grid.observer.log.last(), u"layout"_qs);

    const std::vector<int> after = grid.layout->rowsOf(anchors);
    QCOMPARE(after.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ContactRowLayout::Anchor &anchor = anchors[i];
        // A group row's anchor has a table row as well: one contact that belongs to the group.
        QVERIFY(anchor.tableRow >= 0);
        if (!anchor.groupRow) {
            // A contact of a closed group has no row.
            QCOMPARE(after[i], operation == u"close" ? -1 : grid.layout->displayRowOf(anchor.tableRow));
            // The way back must lead to the same contact.
            if (after[i] >= 0)
                QCOMPARE(grid.layout->tableRowAt(after[i]), anchor.tableRow);
            continue;
        }
        // A group row: the row of the group that holds its contact.
        QVERIFY(grid.layout->groupRowAt(after[i]));
        // Cuts the end off the old label, "+]" or "]", so "[3+]" becomes "[3" and compares with
        // the count alone, whether the group is open or not.
        const QString label = before[qsizetype(i)];
        QCOMPARE(QStringLiteral("[%1").arg(grid.layout->groupRowAt(after[i])->count),
                 label.chopped(label.endsWith(u"+]") ? 2 : 1));
        // With the groups closed the contact has no display row from which to ask for its group.
        if (operation != u"close")
            QCOMPARE(grid.layout->groupRowOf(grid.layout->displayRowOf(anchor.tableRow)), after[i]);
    }
}

// While the table does bulk work the layout shows nothing and keeps its settings for the rebuild.
void TestContactRowLayout::bulkWorkShowsNoRows()
{
    // Suspends the table's listeners twice: first with changes to contacts and sorting, then with
    // a change of grouping.
    Grid grid(fixture());
    grid.layout->groupBy(Field::City);
    grid.layout->openGroupsOf({*grid.table.locate(2620001)});
    grid.observer.log.clear();

    grid.table.suspendListeners();
    QVERIFY(grid.layout->isDetached());
    // The follower counts as following until the listeners resume, since the layout is out of step
    // all that time.
    QVERIFY(grid.follower->isFollowing());
    // Every query must answer as for an empty layout, because the table rows it knew may no longer
    // be right.
    QCOMPARE(grid.layout->rowCount(), 0);
    QCOMPARE(grid.layout->contactCount(), 0);
    QCOMPARE(grid.layout->tableRowAt(0), -1);
    QCOMPARE(grid.layout->displayRowOf(0), -1);
    QVERIFY(grid.table.appendRecord(contact(2300004, "Kral", "Denver")));
    // The new order is kept for the rebuild. Opening all groups has no lasting effect, as there
    // are no groups at this time.
    grid.layout->sortBy(Field::LastName, Qt::DescendingOrder);
    grid.layout->setAllGroupsOpen(true);
    // The reset was announced when the listeners were suspended, and the two calls above add
    // nothing to it.
    QCOMPARE(grid.observer.log, QStringList{"reset"});

    grid.table.resumeListeners();
    // Still one entry: resuming finishes the reset already begun and does not start another.
    QCOMPARE(grid.observer.log, QStringList{"reset"});
    QVERIFY(!grid.follower->isFollowing());
    QCOMPARE(grid.layout->sortField(), std::optional<Field>(Field::LastName));
    // Denver stayed open, and its contacts are sorted downwards.
    QCOMPARE(grid.rows(), (QStringList{"[1]", "[1]", "[3+]", "2300004", "3100001", "2620001", "[3]"}));
    QCOMPARE(grid.observer.rows(), grid.rows());

    // A grouping set during bulk work starts closed.
    grid.table.suspendListeners();
    // The earlier open states belong to cities and are dropped with the grouping, so no group
    // number may come up open.
    grid.layout->groupBy(std::nullopt);
    grid.layout->groupBy(Field::Group);
    grid.table.resumeListeners();
    // With Kral from the first part, group 230 has four contacts, 262 one and 310 three.
    QCOMPARE(grid.rows(), (QStringList{"[4]", "[1]", "[3]"}));
}

// A layout made while the table does bulk work was never shown any rows: the end of the work brings them.
void TestContactRowLayout::madeDuringBulkWork()
{
    ContactTable table;
    table.open();
    // The listeners are suspended before layout and follower exist, so neither is told of the
    // suspension as it happens and both have to ask the table.
    table.suspendListeners();
    for (const Contact &c : fixture())
        QVERIFY(table.appendRecord(c));
    MirrorObserver observer(table);
    ContactRowLayout layout(table, observer);
    ContactTableFollower follower(table, layout, [](int) {});
    observer.attach(&layout, &follower);
    // Being made during bulk work must give the same state as being present when it began.
    QVERIFY(layout.isDetached());
    QVERIFY(follower.isFollowing());
    QCOMPARE(layout.rowCount(), 0);
    // The grouping is taken although there are no rows, and applied when the work ends.
    layout.groupBy(Field::City);

    table.resumeListeners();
    // Seven contacts arrived, yet one reset is all that is reported.
    QCOMPARE(observer.log, QStringList{"reset"});
    QVERIFY(!follower.isFollowing());
    QCOMPARE(labels(table, layout), (QStringList{"[1]", "[1]", "[2]", "[3]"}));
}

// No GUI application is needed for these tests. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestContactRowLayout)
#include "tst_contactrowlayout.moc"
