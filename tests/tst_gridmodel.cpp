/*
 * Builds small contact tables in memory and checks what the grid model makes of them: cell texts,
 * sort order, groups, signals, selections and hints. Most tests fill a Store, put a
 * ContactGridModel over its table, attach a QAbstractItemModelTester and some signal spies, then
 * change the table or the model. The result is compared as a list of strings taken row by row
 * through the model's public roles. The expected list is either written out or taken from a second
 * model built afresh over the same table, which shows whether step-by-step updates reach the same
 * state as a full build. Spies are attached after the setup steps whose signals must not count.
 */
#include "core/config/CountryCodeTable.h"
#include "core/grid/ColumnRanks.h"
#include "core/grid/ContactGridModel.h"
#include "core/grid/CountFormat.h"
#include "core/grid/TextOrder.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

using Field = ContactField;

namespace {
// The group number is derived from the ID, so 2300001 falls into group 230. Call type and alert
// are set to 0, the first code in the Store's lookup tables. A test that needs missing numbers
// uses a plain Contact() instead.
Contact contact(qint32 id, const QString &name2 = {}, const QString &city = {})
{
    Contact c;
    c.id = id;
    c.group = GroupRule::fromId(id);
    c.lastName = name2;
    c.city = city;
    c.callType = 0;
    c.callAlert = 0;
    return c;
}

// The rows as the view shows them: contact IDs, and "[value:count]" for a group row before its contacts
// (when the group is open).
QStringList shown(const ContactGridModel &model)
{
    // The text is built from model indexes and roles alone, as a view would read them. A group
    // without a text value therefore prints as "[:1]", and a closed group prints its count with no
    // IDs after it.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (model.isGroupRow(index))
            out << QStringLiteral("[%1:%2]")
                       .arg(index.data(ContactGridModel::RawValueRole).toString())
                       .arg(index.data(ContactGridModel::GroupCountRole).toInt());
        else
            out << index.data(ContactGridModel::ContactIdRole).toString();
    }
    return out;
}

// The whole order: every group opened.
QStringList layout(ContactGridModel &model)
{
    // This changes the model: its groups stay open afterwards, and opening them can emit a layout
    // change. Tests that look at closed groups, or count layout changes of a grouped model, call
    // shown() instead.
    model.setAllGroupsOpen(true);
    return shown(model);
}

// The values of the open groups.
QVariantList openValues(const ContactGridModel &model)
{
    QVariantList values;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // No separate test for a group row is needed, because isGroupOpen() answers false for a
        // contact row.
        if (model.isGroupOpen(index))
            values << index.data(ContactGridModel::RawValueRole);
    }
    return values;
}

// The group row of a contact, open or not.
QModelIndex groupRowOf(const ContactGridModel &model, qint32 id)
{
    // Both optionals are dereferenced unchecked, so the contact must be in the table and the model
    // must be grouped when this is called.
    const int tableRow = *model.table().locate(id);
    const QVariant value = model.table().value(tableRow, *model.groupField());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (model.isGroupRow(index) && index.data(ContactGridModel::RawValueRole) == value)
            return index;
    }
    // An invalid index means that no visible row stands for the contact's group value.
    return {};
}

// A store with the lookup tables of the program.
struct Store
{
    // The table is given the addresses of the two lookup tables, so they are declared before it.
    // They are then built first and destroyed last.
    CodeNameTable types;
    CodeNameTable alerts;
    ContactTable table{&types, &alerts};

    Store()
    {
        // Codes 0 to 2 get a type and an alert name each. Alphabetical order differs from code
        // order, "All Call" being code 2, which lets a test tell a sort by name from a sort by
        // code.
        for (auto [code, type, alert] :
             {std::tuple{0, "Private Call", "None"}, std::tuple{1, "Group Call", "Ring"},
              std::tuple{2, "All Call", "Online Alert"}}) {
            types.append(code, QString::fromLatin1(type));
            alerts.append(code, QString::fromLatin1(alert));
        }
        table.open();
    }

    void add(const QList<Contact> &contacts)
    {
        for (const Contact &c : contacts) {
            // A refused contact ends the whole run. QVERIFY would only return from this helper,
            // and the calling test would go on with an incomplete table.
            if (!table.appendRecord(c))
                qFatal("duplicate in the fixture");
        }
    }

    // A few contacts whose names sort differently from their IDs, with accents and case in play.
    void addNames()
    {
        // The contacts are added out of ID order on purpose. By number they form groups 230
        // (four), 262 (one) and 310 (two); by city they form the empty text, Brno and München with
        // one each, and Denver and Praha with two each.
        add({contact(2300001, QString::fromUtf8("Čermák"), "Praha"), contact(2300002, "novak", "Brno"),
             contact(3100001, "Smith", "Denver"), contact(2300003, QString::fromUtf8("Novák"), "Praha"),
             contact(2620001, QString::fromUtf8("Müller"), QString::fromUtf8("München")),
             contact(2300004, "Adams", ""), contact(3100002, "cooper", "Denver")});
    }
};

struct Mode
{
    std::optional<Field> group;
    std::optional<Field> sort;
    Qt::SortOrder order = Qt::AscendingOrder;
};
} // namespace

// QTest::addColumn and QFETCH carry their values in QVariant, which needs the types declared here.
Q_DECLARE_METATYPE(ContactField)
Q_DECLARE_METATYPE(std::optional<ContactField>)

class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row that one adds. Each run builds its own table and model, so the tests do not depend on
    // their order.
    void countFormat_data();
    void countFormat();
    void columnsAndCells_data();
    void columnsAndCells();
    void sorting_data();
    void sorting();
    void textOrder();
    void ranksOfALargeColumn();
    void sortKeepsPersistentIndexes();
    void grouping();
    void regroupingKeepsTheSort_data();
    void regroupingKeepsTheSort();
    void groupRowsFollowTheirTexts();
    void openAndClosedGroups();
    void contactsChangingGroupStayInSight();
    void singleChangesArriveAtTheirRows_data();
    void singleChangesArriveAtTheirRows();
    void randomEditsKeepTheOrder_data();
    void randomEditsKeepTheOrder();
    void bulkWorkIsOneReset();
    void selectedIds_data();
    void selectedIds();
    void groupCellHint_data();
    void groupCellHint();
    void tableCursorIsReported();
};

void TestGridModel::countFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    // A "0" place prints a digit in any case, while a "#" place vanishes together with its
    // separator when the number does not reach it. For 1000 the last three places take 000, the
    // next one takes 1, and the rest drop out, which leaves "Count: 1 000".
    const QString footer = QStringLiteral("Count: ## ### ##0");
    const QString group = QStringLiteral("Count in group: # ### ##0");
    QTest::newRow("zero") << footer << qint64(0) << "Count: 0";
    QTest::newRow("one digit") << footer << qint64(5) << "Count: 5";
    QTest::newRow("three digits") << footer << qint64(999) << "Count: 999";
    QTest::newRow("thousand") << footer << qint64(1000) << "Count: 1 000";
    QTest::newRow("six digits") << footer << qint64(300000) << "Count: 300 000";
    QTest::newRow("seven digits") << footer << qint64(1234567) << "Count: 1 234 567";
    QTest::newRow("fills every place") << footer << qint64(12345678) << "Count: 12 345 678";
    // The pattern has eight places and the number nine digits. The surplus digit goes in front of
    // the first place, so nothing is cut off: "123 456 789".
    QTest::newRow("more digits than places")
        << QStringLiteral("## ### ##0") << qint64(123456789) << "123 456 789";
    QTest::newRow("group pattern") << group << qint64(4321) << "Count in group: 4 321";
    QTest::newRow("group pattern, small") << group << qint64(12) << "Count in group: 12";
    QTest::newRow("text after the number") << QStringLiteral("# ##0 rows") << qint64(2500) << "2 500 rows";
    QTest::newRow("text after, small") << QStringLiteral("(# ##0)") << qint64(7) << "(7)";
    // Zeros in the pattern pad the number and keep the separator between them: 42 fills the last
    // two of four places, giving "0 042".
    QTest::newRow("leading zeros kept") << QStringLiteral("No. 0 000") << qint64(42) << "No. 0 042";
    // A count of zero prints a digit only where the pattern has a "0" place. With nothing but
    // hashes the number disappears and the fixed text remains.
    QTest::newRow("all hashes, zero") << QStringLiteral("n=# ###") << qint64(0) << "n=";
    QTest::newRow("Czech separator text")
        << QString::fromUtf8("Počet: ## ### ##0") << qint64(10500) << QString::fromUtf8("Počet: 10 500");
    // Without any place in the pattern the number is put after the text, so an empty pattern gives
    // the bare number.
    QTest::newRow("no placeholder") << QStringLiteral("Count: ") << qint64(17) << "Count: 17";
    QTest::newRow("empty pattern") << QString() << qint64(3) << "3";
    // The sign stands directly before the first printed digit and takes up no place of the
    // pattern: -1234 becomes "-1 234".
    QTest::newRow("negative") << QStringLiteral("# ##0") << qint64(-1234) << "-1 234";
}

void TestGridModel::countFormat()
{
    QFETCH(QString, pattern);
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(CountFormat::format(pattern, count), expected);
}

void TestGridModel::columnsAndCells_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("full");  // display text of a contact with every value
    QTest::addColumn<QString>("empty"); // display text of a contact with none
    QTest::addColumn<int>("alignment");
    // The ID and the free texts are aligned left. The group number, the codes and the names looked
    // up from codes are centred.
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int centre = Qt::AlignCenter;
    QTest::newRow("group") << Field::Group << "230"
                           << "" << centre;
    QTest::newRow("ID") << Field::Id << "2300001"
                        << "" << left;
    QTest::newRow("alert code") << Field::CallAlert << "1"
                                << "" << centre;
    // The two name columns hold nothing of their own in the contact. Alert code 1 is looked up as
    // "Ring" and type code 2 as "All Call" in the tables the Store sets up.
    QTest::newRow("alert name") << Field::CallAlertName << "Ring"
                                << "" << centre;
    QTest::newRow("first name") << Field::FirstName << "Jan"
                                << "" << left;
    QTest::newRow("last name") << Field::LastName << QString::fromUtf8("Novák") << "" << left;
    QTest::newRow("city") << Field::City << "Praha"
                          << "" << left;
    QTest::newRow("type code") << Field::CallType << "2"
                               << "" << centre;
    QTest::newRow("type name") << Field::CallTypeName << "All Call"
                               << "" << centre;
    QTest::newRow("call sign") << Field::CallSign << "OK1ABC"
                               << "" << left;
    QTest::newRow("state") << Field::State << "Bohemia"
                           << "" << left;
    QTest::newRow("country") << Field::Country << "Czech Republic"
                             << "" << left;
    QTest::newRow("remarks") << Field::Remarks << "club"
                             << "" << left;
}

void TestGridModel::columnsAndCells()
{
    QFETCH(Field, field);
    QFETCH(QString, full);
    QFETCH(QString, empty);
    QFETCH(int, alignment);

    Store store;
    // The fields get values that differ from one another, so a column that reads the wrong field
    // shows up as a wrong text.
    Contact c = contact(2300001, QString::fromUtf8("Novák"), "Praha");
    c.firstName = "Jan";
    c.callAlert = 1;
    c.callType = 2;
    c.callSign = "OK1ABC";
    c.state = "Bohemia";
    c.country = "Czech Republic";
    c.remarks = "club";
    store.add({c, Contact()}); // the contact without any value sorts first
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    // The tester checks the item model rules when it is attached and again on the model's signals.
    // In this mode a broken rule counts as a failure of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.rowCount(), 2);
    const int column = model.columnOf(field);
    QVERIFY(column >= 0);
    // No caption has been set on this model, so the header falls back to the field's own name.
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), ContactFields::name(field));
    QCOMPARE(model.index(1, column).data().toString(), full);
    QCOMPARE(model.index(0, column).data().toString(), empty);
    QCOMPARE(model.index(1, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(alignment));
    // The raw value keeps a missing number apart from an empty text.
    QCOMPARE(model.index(1, column).data(ContactGridModel::RawValueRole), store.table.value(1, field));
    QCOMPARE(model.index(0, column).data(ContactGridModel::RawValueRole).isNull(),
             !ContactFields::isText(field));
    // The grid is a flat list: group rows are ordinary rows beside the contacts, not their
    // parents, so a cell can tell the view that it has no children.
    QVERIFY(model.flags(model.index(1, column)).testFlag(Qt::ItemNeverHasChildren));
}

void TestGridModel::sorting_data()
{
    QTest::addColumn<std::optional<Field>>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<qint32>>("ids");
    const auto asc = Qt::AscendingOrder;
    const auto desc = Qt::DescendingOrder;
    // Names: 2300001 Čermák, 2300002 novak, 3100001 Smith, 2300003 Novák, 2620001 Müller, 2300004 Adams,
    // 3100002 cooper. Accents and case count only between names that are otherwise alike; ties keep ID
    // order in both directions.
    QTest::newRow("ID order") << std::optional<Field>() << asc
                              << QList<qint32>{2300001, 2300002, 2300003, 2300004, 2620001, 3100001, 3100002};
    QTest::newRow("ID descending") << std::optional<Field>(Field::Id) << desc
                                   << QList<qint32>{3100002, 3100001, 2620001, 2300004,
                                                    2300003, 2300002, 2300001};
    // Adams, Čermák, cooper, Müller, Novák, novak, Smith. Novák and novak are alike without case
    // and accents, so the exact text decides, and the capital N has the lower character code.
    QTest::newRow("last name") << std::optional<Field>(Field::LastName) << asc
                               << QList<qint32>{2300004, 2300001, 3100002, 2620001,
                                                2300003, 2300002, 3100001};
    // All seven names differ, so there are no ties and this is the ascending list read backwards.
    QTest::newRow("last name descending")
        << std::optional<Field>(Field::LastName) << desc
        << QList<qint32>{3100001, 2300002, 2300003, 2620001, 3100002, 2300001, 2300004};
    QTest::newRow("city, empty first")
        << std::optional<Field>(Field::City) << asc
        << QList<qint32>{2300004, 2300002, 3100001, 3100002, 2620001, 2300001, 2300003};
    // This is not the ascending list read backwards. Within Praha 2300001 still comes before
    // 2300003, and within Denver 3100001 before 3100002, because only the comparison of the texts
    // is turned round.
    QTest::newRow("city descending, ties in ID order")
        << std::optional<Field>(Field::City) << desc
        << QList<qint32>{2300001, 2300003, 2620001, 3100001, 3100002, 2300002, 2300004};
    QTest::newRow("group number") << std::optional<Field>(Field::Group) << asc
                                  << QList<qint32>{2300001, 2300002, 2300003, 2300004,
                                                   2620001, 3100001, 3100002};
    QTest::newRow("group number descending")
        << std::optional<Field>(Field::Group) << desc
        << QList<qint32>{3100001, 3100002, 2620001, 2300001, 2300002, 2300003, 2300004};
    // The test gives 2300003 type 2, "All Call", and 2300001 type 1, "Group Call"; the others stay
    // at "Private Call". Sorted by code, 2300003 would come last instead of first.
    QTest::newRow("type name") << std::optional<Field>(Field::CallTypeName) << asc
                               << QList<qint32>{2300003, 2300001, 2300002, 2300004,
                                                2620001, 3100001, 3100002};
}

void TestGridModel::sorting()
{
    QFETCH(std::optional<Field>, field);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<qint32>, ids);

    Store store;
    store.addNames();
    // Two contacts with other call types, so the looked-up names decide.
    QCOMPARE(store.table.setFieldForIds({2300001}, Field::CallType, 1), 1);
    // setFieldForIds() returns how many contacts it wrote, so 1 also confirms that the ID was
    // found.
    QCOMPARE(store.table.setFieldForIds({2300003}, Field::CallType, 2), 1);
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are attached before sortBy() so that they see its signals, but the later layout()
    // call must not add to the count: with no grouping there are no groups to open.
    QSignalSpy layoutChanges(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.sortBy(field, order);
    QStringList expected;
    for (qint32 id : ids)
        expected << QString::number(id);
    QCOMPARE(layout(model), expected);
    // A sort must announce itself as one layout change, which lets views keep their selection and
    // current row. Asking for no sort on an unsorted model changes nothing and emits nothing.
    QCOMPARE(layoutChanges.count(), field ? 1 : 0);
    QCOMPARE(resets.count(), 0);

    // The sort outlives a reload of the table.
    store.table.suspendListeners();
    // The table is emptied and refilled between suspend and resume, so the model sees one piece of
    // bulk work and applies its remembered sort at the end.
    store.table.clear();
    store.addNames();
    // addNames() creates the contacts anew with type 0, so both call types have to be written
    // again before the old expectation can hold.
    QCOMPARE(store.table.setFieldForIds({2300001}, Field::CallType, 1), 1);
    QCOMPARE(store.table.setFieldForIds({2300003}, Field::CallType, 2), 1);
    store.table.resumeListeners();
    QCOMPARE(layout(model), expected);

    // The header's sort() reaches the same order.
    ContactGridModel byColumn(store.table, ContactGridModel::contactListColumns());
    // Column -1 stands for no sort, which brings back the ID order.
    byColumn.sort(field ? byColumn.columnOf(*field) : -1, order);
    QCOMPARE(layout(byColumn), expected);
}

void TestGridModel::textOrder()
{
    // In the order the grid sorts them: letters first without case and accents, the exact text only
    // between texts that fold alike, a text before its own continuations. Some share their first eight
    // letters, which the sort settles by integers, so the texts after them decide.
    const QStringList expected{"",
                               "Ab",
                               QString::fromUtf8("Ádám"),
                               "adams",
                               "Alexandr",
                               "Alexandrov",
                               QString::fromUtf8("ALEXANDROVÁ"),
                               "Alexandrova",
                               QString::fromUtf8("alexandrová"),
                               "Alexandrovna",
                               "cermak",
                               QString::fromUtf8("Čermák"),
                               QString::fromUtf8("Ivan\U0001F4FB"),
                               QString::fromUtf8("Łukasz"),
                               "Lukasz Z",
                               "Muller",
                               "Muller",
                               QString::fromUtf8("Müller"),
                               "Zeman",
                               QString::fromUtf8("Иванов")};
    // The names go in one at a time under scattered IDs, so the order of the table gives no help
    // to the ranking under test.
    Store store;
    QList<qint32> shuffled;
    // The list has 20 texts, and 7 shares no factor with 20, so i * 7 modulo 20 runs through 0, 7,
    // 14, 1, 8 and so on without repeating. With a length that is a multiple of 7 the IDs would
    // collide and the fixture would abort.
    for (int i = 0; i < expected.size(); ++i)
        shuffled << 2300000 + (i * 7) % int(expected.size()); // a store order unlike the expected one
    for (int i = 0; i < expected.size(); ++i) {
        Contact c = contact(shuffled[i], expected[i]);
        c.lastName = ContactFields::cutToWidth(expected[i], 40);
        store.add({c});
    }
    const ColumnRanks ranks = ColumnRanks::compute(store.table, Field::LastName);
    // Equal texts share a rank. The two "Muller" entries therefore turn 20 rows into 19 ranks,
    // numbered from 0.
    QCOMPARE(ranks.count(), quint32(expected.size() - 1)); // two texts are the same
    QStringList sorted(expected.size());
    for (int row = 0; row < store.table.count(); ++row) {
        const quint32 rank = ranks.rankOf(row);
        const QString text = store.table.value(row, Field::LastName).toString();
        // Each row's text is put at the position of its rank. A position may be filled twice only
        // by the same text, otherwise two different texts would have been given one rank.
        QVERIFY(sorted[rank].isEmpty() || sorted[rank] == text);
        sorted[rank] = text;
    }
    // Two positions are empty here: rank 0, which belongs to the empty text, and the last one,
    // which no row reaches because there is one rank fewer than rows. The expected list loses its
    // empty text below to match.
    sorted.removeAll(QString());
    QStringList distinct = expected;
    distinct.removeDuplicates();
    distinct.removeAll(QString());
    QCOMPARE(sorted, distinct);
    // Single comparisons, which place a new contact in a sorted grid, agree with the bulk order.
    for (int i = 1; i < expected.size(); ++i) {
        // The neighbours cover the fine cases. "Łukasz" folds to the beginning of "Lukasz Z" and
        // so comes first; ALEXANDROVÁ, Alexandrova and alexandrová fold alike, and their exact
        // letters decide, capitals first.
        const int order = ColumnRanks::compareValues(expected[i - 1], expected[i], Field::LastName);
        QVERIFY2(expected[i - 1] == expected[i] ? order == 0 : order < 0, qPrintable(expected[i]));
        // With the arguments swapped, the result must be the exact negated number and not just
        // have the other sign. This also ties the two comparison functions to each other.
        QCOMPARE(TextOrder::compare(expected[i], expected[i - 1]), -order);
    }
}

// A column long enough to be numbered on two threads: the ranks order the rows as single comparisons do, and
// equal ranks mean equal texts, whichever half of the numbering a text fell into.
void TestGridModel::ranksOfALargeColumn()
{
    const QStringList stems{"Novák",  "novak",        "Müller",         "Muller",
                            "Иванов", "Παπαδόπουλος", "Ivan\U0001F4FB", ""};
    // The lookup tables can be left out because only last names are read here.
    ContactTable table;
    table.open();
    table.suspendListeners();
    // The fixed seed gives the same column on every run, so a failure can be repeated.
    QRandomGenerator random(5);
    for (int i = 0; i < 60000; ++i) {
        Contact c;
        c.id = 1000000 + i;
        // With 60000 rows and 5000 variants a text occurs about twelve times on average, so equal
        // texts are spread over the whole column.
        const int variant = int(random.bounded(5000));
        // The remainder by 8 picks the stem, and the quotient becomes a number behind it unless
        // the variant is divisible by 3. Variant 10 gives "Müller1", variant 9 plain "novak". The
        // number keeps variants with the same stem apart, while the bare stems repeat far more
        // often.
        c.lastName = stems[variant % stems.size()] + (variant % 3 ? QString::number(variant / 8) : QString());
        QVERIFY(table.appendRecord(c));
    }
    table.resumeListeners();

    const ColumnRanks ranks = ColumnRanks::compute(table, Field::LastName);
    std::vector<int> rows(size_t(table.count()));
    std::iota(rows.begin(), rows.end(), 0);
    // Rows of equal rank may come out in any order, since std::sort is not stable. That does no
    // harm, because such neighbours are only checked for having the same text.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return ranks.rankOf(a) < ranks.rankOf(b); });
    QSet<QString> distinct;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString text = table.value(rows[i], Field::LastName).toString();
        distinct.insert(text);
        QVERIFY(ranks.rankOf(rows[i]) < ranks.count());
        if (i == 0)
            continue;
        const QString before = table.value(rows[i - 1], Field::LastName).toString();
        // Comparing neighbours is enough: if each step between different ranks goes up and each
        // step within a rank keeps the text, the whole column is in order.
        if (ranks.rankOf(rows[i]) == ranks.rankOf(rows[i - 1]))
            QCOMPARE(text, before);
        else
            QVERIFY2(ColumnRanks::compareValues(before, text, Field::LastName) < 0,
                     qPrintable(before + " / " + text));
    }
    // The ranks lie below count(), so as many ranks as there are distinct texts means that the
    // numbering has no gaps and gives no text two numbers.
    QCOMPARE(ranks.count(), quint32(distinct.size()));
}

void TestGridModel::sortKeepsPersistentIndexes()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a sort the grid is in ID order: four contacts of group 230, then 2620001, then
    // 3100001 in row 5.
    const QPersistentModelIndex smith = model.index(5, 3); // 3100001, in a column other than the first
    QCOMPARE(smith.data(ContactGridModel::ContactIdRole).toInt(), 3100001);

    model.sortBy(Field::LastName, Qt::AscendingOrder);
    // Smith is the last of the seven names, so the index must follow it from row 5 to row 6 and
    // keep its column.
    QCOMPARE(smith.row(), 6);
    QCOMPARE(smith.column(), 3);
    QCOMPARE(smith.data(ContactGridModel::ContactIdRole).toInt(), 3100001);

    // Grouping resets the model, and a reset invalidates persistent indexes, so new ones are taken
    // below for the rest of the test.
    model.groupBy(Field::Group);
    model.setAllGroupsOpen(true);
    // With the name sort still in force, rows 0 to 4 are group 230 and its contacts, rows 5 and 6
    // group 262, row 7 is group 310, row 8 cooper and row 9 Smith.
    const QPersistentModelIndex group310 = model.index(7, 0);
    const QPersistentModelIndex cooper = model.index(8, 0);
    QCOMPARE(group310.data(ContactGridModel::RawValueRole).toInt(), 310);
    QCOMPARE(cooper.data(ContactGridModel::ContactIdRole).toInt(), 3100002);
    // Sorting by the grouping column downwards turns the groups round; inside a group ties keep ID order.
    model.sortBy(Field::Group, Qt::DescendingOrder);
    // The rows are now group 310, 3100001, 3100002, group 262, 2620001 and then group 230. cooper
    // goes from first to second in its group because the name no longer decides.
    QCOMPARE(group310.row(), 0);
    QCOMPARE(cooper.row(), 2);
    QCOMPARE(cooper.data(ContactGridModel::ContactIdRole).toInt(), 3100002);
    // Closing a group drops the indexes of its contacts and moves those after it up.
    const QPersistentModelIndex muller = model.index(4, 2);
    QCOMPARE(muller.data(ContactGridModel::ContactIdRole).toInt(), 2620001);
    model.setAllGroupsOpen(false);
    // With the groups closed only three group rows are left. The index of a contact becomes
    // invalid rather than pointing at whatever row has taken its place, while the index of the
    // group row stays usable.
    QVERIFY(!cooper.isValid());
    QCOMPARE(group310.row(), 0);
    QVERIFY(!muller.isValid());
}

void TestGridModel::grouping()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setHeaderData(model.columnOf(Field::Group), Qt::Horizontal, QStringLiteral("Group"));
    model.setGroupFormat(QStringLiteral("Count in group: # ### ##0"));
    // The spy is in place before the first groupBy(), since a change of grouping is expected to be
    // exactly one reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.groupBy(Field::Group);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.groupField(), std::optional<Field>(Field::Group));
    // The groups start closed.
    QCOMPARE(shown(model), (QStringList{"[230:4]", "[262:1]", "[310:2]"}));
    // A contact in a closed group is still in the model's count but has no row, so asking for its
    // index gives an invalid one. Callers have to check for that.
    QVERIFY(!model.indexOfTableRow(*store.table.locate(2620001)).isValid());
    QCOMPARE(layout(model), (QStringList{"[230:4]", "2300001", "2300002", "2300003", "2300004", "[262:1]",
                                         "2620001", "[310:2]", "3100001", "3100002"}));
    QCOMPARE(model.contactCount(), 7);
    const QModelIndex first = model.index(0, 0);
    QVERIFY(model.isGroupRow(first));
    // A group row stands for no record of the table, which -1 tells the caller. It must not be
    // used as a table row.
    QCOMPARE(model.tableRow(first), -1);
    // The text is put together from the column's caption, the group's value and the count run
    // through the group format.
    QCOMPARE(first.data().toString(), QStringLiteral("Group: 230 (Count in group: 4)"));
    QVERIFY(model.index(0, 1).data().isNull()); // the text stands in the first column only

    // Inside the groups the sort applies; the groups keep the order of their values.
    model.sortBy(Field::LastName, Qt::DescendingOrder);
    // The names run downwards inside group 230 (novak, Novák, Čermák, Adams), yet 230 still comes
    // before 262 and 310. Only a sort by the grouping column itself turns the groups round.
    QCOMPARE(layout(model), (QStringList{"[230:4]", "2300002", "2300003", "2300001", "2300004", "[262:1]",
                                         "2620001", "[310:2]", "3100001", "3100002"}));

    // A two-line caption names the group on one line; a new count format shows at once.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setHeaderData(model.columnOf(Field::Group), Qt::Horizontal, QStringLiteral("Country\r\nCode"));
    model.setGroupFormat(QStringLiteral("# ##0 rows"));
    // The caption and the count format are both part of the group row's text, so each of the two
    // calls has to report changed data. Otherwise the view would keep drawing the old text.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(first.data().toString(), QStringLiteral("Country Code: 230 (4 rows)"));

    model.groupBy(std::nullopt);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 7);
    // Smith comes first because the descending name sort set while grouped carries over to the
    // flat list.
    QCOMPARE(model.index(0, 0).data(ContactGridModel::ContactIdRole).toInt(), 3100001); // still sorted
}

void TestGridModel::regroupingKeepsTheSort_data()
{
    QTest::addColumn<Field>("sort");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<std::optional<Field>>("first");
    QTest::addColumn<std::optional<Field>>("second");
    const auto none = std::optional<Field>();
    // Each row names the grouping before and the grouping after. The cases cover going from flat
    // to grouped, from grouped to flat, and from one grouping to another.
    QTest::newRow("sorted flat to grouped")
        << Field::LastName << Qt::AscendingOrder << none << std::optional<Field>(Field::Group);
    // Going flat from this state must not rearrange ties: the cities run downwards, but contacts
    // of one city stay in ID order.
    QTest::newRow("grouped by the sort column to flat")
        << Field::City << Qt::DescendingOrder << std::optional<Field>(Field::City) << none;
    QTest::newRow("grouped to flat") << Field::LastName << Qt::DescendingOrder
                                     << std::optional<Field>(Field::Group) << none;
    QTest::newRow("one grouping to another")
        << Field::LastName << Qt::AscendingOrder << std::optional<Field>(Field::Group)
        << std::optional<Field>(Field::City);
}

void TestGridModel::regroupingKeepsTheSort()
{
    QFETCH(Field, sort);
    QFETCH(Qt::SortOrder, order);
    QFETCH(std::optional<Field>, first);
    QFETCH(std::optional<Field>, second);

    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.sortBy(sort, order);
    model.groupBy(first);
    // Here the sort is set first and has to survive two changes of grouping. In the first data row
    // the call above asks for no grouping, so the model is still flat at this point.
    model.groupBy(second);
    // The reference takes the short way: it is grouped once and sorted last, so its order owes
    // nothing to an earlier grouping.
    ContactGridModel reference(store.table, ContactGridModel::contactListColumns());
    reference.groupBy(second);
    reference.sortBy(sort, order);
    QCOMPARE(layout(model), layout(reference));
}

void TestGridModel::groupRowsFollowTheirTexts()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // No sort is set, so contacts that share a city stand in ID order under it.
    model.groupBy(Field::City);
    // Texts group by their exact value and in text order, the empty text first.
    QCOMPARE(layout(model),
             (QStringList{"[:1]", "2300004", "[Brno:1]", "2300002", "[Denver:2]", "3100001", "3100002",
                          QString::fromUtf8("[München:1]"), "2620001", "[Praha:2]", "2300001", "2300003"}));
}

void TestGridModel::openAndClosedGroups()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    model.groupBy(Field::Group);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The four spies tell the kinds of change apart: opening one group inserts rows, a contact
    // joining a closed group changes data, and opening or closing many groups at once changes the
    // layout.
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // Opening shows the contacts right under their group row.
    model.setGroupOpen(model.index(1, 0), true);
    QCOMPARE(shown(model), (QStringList{"[230:4]", "[262:1]", "2620001", "[310:2]"}));
    QCOMPARE(inserts.count(), 1);
    // The arguments of rowsInserted are the parent, the first row and the last row. Group 262 is
    // in row 1, so its contact appears in row 2.
    QCOMPARE(inserts.first().at(1).toInt(), 2);
    QVERIFY(model.isGroupOpen(model.index(1, 0)));
    QVERIFY(!model.isGroupOpen(model.index(2, 0))); // a contact row is no group
    QVERIFY(model.index(1, 0).data(ContactGridModel::GroupOpenRole).toBool());

    // Contacts arriving in or leaving a closed group only change its count.
    inserts.clear();
    changes.clear();
    // 2300005 belongs to group 230, which is closed. The only visible effect is the new count, so
    // row 0 reports changed data and no row is inserted.
    QVERIFY(store.table.appendRecord(contact(2300005, "Bauer")));
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).value<QModelIndex>().row(), 0);
    QVERIFY(store.table.moveTo(2300001));
    store.table.deleteCurrent();
    QCOMPARE(removals.count(), 0);
    // One contact came and one went, so the group is back at four, though not with the same four
    // contacts.
    QCOMPARE(shown(model), (QStringList{"[230:4]", "[262:1]", "2620001", "[310:2]"}));
    // A new value is a new, closed group; the last contact of a group takes its row along.
    QVERIFY(store.table.appendRecord(contact(2400001, "Lind")));
    // Group 240 takes its place by value between 230 and 262 and starts closed, although the group
    // after it is open.
    QCOMPARE(shown(model), (QStringList{"[230:4]", "[240:1]", "[262:1]", "2620001", "[310:2]"}));
    QVERIFY(store.table.moveTo(2620001));
    store.table.deleteCurrent();
    QCOMPARE(removals.count(), 1);
    // By now group 262 is in row 2 and its only contact in row 3. Both leave in one removal, so
    // the view does not see an open group without contacts in between.
    QCOMPARE(removals.first().at(1).toInt(), 2);
    QCOMPARE(removals.first().at(2).toInt(), 3);
    QCOMPARE(shown(model), (QStringList{"[230:4]", "[240:1]", "[310:2]"}));

    // Opening the groups of many rows is one change of the layout; the indexes that point at rows
    // follow them.
    const QPersistentModelIndex group310 = model.index(2, 0);
    // The table rows of all contacts are passed, which asks for each group several times over. The
    // model must still open each group once and report it together.
    QList<int> rows(store.table.count());
    std::iota(rows.begin(), rows.end(), 0);
    model.openGroupsOf(rows);
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(shown(model), (QStringList{"[230:4]", "2300002", "2300003", "2300004", "2300005", "[240:1]",
                                        "2400001", "[310:2]", "3100001", "3100002"}));
    // The row moves from 2 to 7 because four contacts of group 230 and one of group 240 now stand
    // above it.
    QCOMPARE(group310.row(), 7);

    // The open groups stay open across the table's bulk work; a new grouping starts closed.
    model.setGroupOpen(model.index(5, 0), false);
    // The city is neither the grouping nor a sort column here. The write must leave the order
    // alone and keep group 240, closed just above, closed.
    QCOMPARE(store.table.setFieldForIds({2300002, 3100001}, Field::City, QStringLiteral("Brno")), 2);
    QCOMPARE(shown(model), (QStringList{"[230:4]", "2300002", "2300003", "2300004", "2300005", "[240:1]",
                                        "[310:2]", "3100001", "3100002"}));
    model.groupBy(Field::City);
    // The text "[" occurs only in group rows, so as many matches as rows means that no contact is
    // showing.
    QCOMPARE(shown(model).filter(QStringLiteral("[")).size(), model.rowCount());
    model.setAllGroupsOpen(true);
    model.setAllGroupsOpen(false);
    // One change came from openGroupsOf() and one from each of the last two calls. The bulk write
    // and the new grouping added none.
    QCOMPARE(layouts.count(), 3);
    model.setAllGroupsOpen(false); // nothing to do, no signal
    QCOMPARE(layouts.count(), 3);
}

void TestGridModel::contactsChangingGroupStayInSight()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    model.groupBy(Field::City);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // [:1] 2300004, [Brno:1] 2300002, [Denver:2], [München:1], [Praha:2]
    model.openGroupsOf({*store.table.locate(2300002)});
    // The index is taken in column 3 rather than 0 to show that a move keeps the column as well as
    // the row.
    const QPersistentModelIndex novak = model.indexOfTableRow(*store.table.locate(2300002), 3);
    QCOMPARE(novak.row(), 2);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

    // Into a closed group: the group opens and the row moves there, the emptied group goes.
    QCOMPARE(store.table.setFieldForIds({2300002}, Field::City, QStringLiteral("Denver")), 1);
    // The change of group must arrive as a move. A removal followed by an insert would lose the
    // selection and the persistent index of the contact the user is looking at.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(shown(model), (QStringList{"[:1]", "[Denver:3]", "2300002", "3100001", "3100002",
                                        QString::fromUtf8("[München:1]"), "[Praha:2]"}));
    // The row number is the same by coincidence: the Brno row above has gone, Denver has moved up
    // to row 1, and 2300002 has the lowest ID in it.
    QCOMPARE(novak.row(), 2);
    QCOMPARE(novak.column(), 3);

    // Into a group that does not exist yet: it appears open with the row in it.
    QCOMPARE(store.table.setFieldForIds({2300002}, Field::City, QStringLiteral("Aš")), 1);
    // "Aš" comes after the empty text and before Denver. Denver stays open although the contact
    // that caused it to open has left.
    QCOMPARE(shown(model),
             (QStringList{"[:1]", QString::fromUtf8("[Aš:1]"), "2300002", "[Denver:2]", "3100001", "3100002",
                          QString::fromUtf8("[München:1]"), "[Praha:2]"}));
    QCOMPARE(novak.row(), 2);
    QCOMPARE(novak.data(ContactGridModel::ContactIdRole).toInt(), 2300002);

    // A contact out of sight stays out of sight; an open group still takes it in.
    QCOMPARE(store.table.setFieldForIds({2300001}, Field::City, QStringLiteral("Ostrava")), 1);
    // 2620001 was hidden in closed München and becomes visible only because Denver is open.
    // 2300001 goes from closed Praha to the new group Ostrava, which therefore starts closed.
    // München, now empty, loses its row.
    QCOMPARE(store.table.setFieldForIds({2620001}, Field::City, QStringLiteral("Denver")), 1);
    QCOMPARE(shown(model), (QStringList{"[:1]", QString::fromUtf8("[Aš:1]"), "2300002", "[Denver:3]",
                                        "2620001", "3100001", "3100002", "[Ostrava:1]", "[Praha:1]"}));
}

void TestGridModel::singleChangesArriveAtTheirRows_data()
{
    QTest::addColumn<std::optional<Field>>("group");
    QTest::addColumn<std::optional<Field>>("sort");
    QTest::addColumn<int>("insertedRow");
    QTest::addColumn<int>("removedRow");
    // Insert 2300005 "Bauer" (Brno); then remove 3100001 Smith. Grouped, every group is open.
    QTest::newRow("ID order") << std::optional<Field>() << std::optional<Field>() << 4 << 6;
    // Bauer comes right after Adams, in row 1. With eight contacts in the list Smith, the last
    // name, is in row 7 when it is removed.
    QTest::newRow("sorted by last name")
        << std::optional<Field>() << std::optional<Field>(Field::LastName) << 1 << 7;
    // Group row 230 is row 0 and its old contacts are rows 1 to 4, so 2300005 gets row 5. Group
    // 262 then takes rows 6 and 7 and group 310 row 8, which puts 3100001 in row 9.
    QTest::newRow("grouped") << std::optional<Field>(Field::Group) << std::optional<Field>() << 5 << 9;
    // Below group row 230 Adams has row 1 and Bauer row 2. Later, group row 310 is row 8, cooper
    // row 9 and Smith row 10.
    QTest::newRow("grouped and sorted")
        << std::optional<Field>(Field::Group) << std::optional<Field>(Field::LastName) << 2 << 10;
}

void TestGridModel::singleChangesArriveAtTheirRows()
{
    QFETCH(std::optional<Field>, group);
    QFETCH(std::optional<Field>, sort);
    QFETCH(int, insertedRow);
    QFETCH(int, removedRow);

    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    model.groupBy(group);
    model.sortBy(sort);
    // The groups are opened before the spies are attached, and layout() opens them in the
    // reference too, so both lists show the same rows.
    model.setAllGroupsOpen(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Builds the expected list from nothing for the table as it stands at the moment of the call.
    // It is called after each change, since an earlier result would be out of date.
    const auto fresh = [&] {
        ContactGridModel reference(store.table, ContactGridModel::contactListColumns());
        reference.groupBy(group);
        reference.sortBy(sort);
        return layout(reference);
    };

    QVERIFY(store.table.appendRecord(contact(2300005, "Bauer", "Brno")));
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.first().at(1).toInt(), insertedRow);
    QCOMPARE(inserts.first().at(2).toInt(), insertedRow);
    QCOMPARE(shown(model), fresh());

    QVERIFY(store.table.moveTo(3100001));
    store.table.deleteCurrent();
    QCOMPARE(removals.count(), 1);
    // Group 310 still has 3100002, so its group row stays and the removal covers one row.
    QCOMPARE(removals.first().at(1).toInt(), removedRow);
    QCOMPARE(removals.first().at(2).toInt(), removedRow);
    QCOMPARE(shown(model), fresh());

    // A new name moves the row to its sorted place; in ID order it only changes.
    changes.clear();
    QCOMPARE(store.table.setFieldForIds({2300004}, Field::LastName, QStringLiteral("Zeman")), 1);
    // Adams becomes Zeman. Only a sort by name gives the row another place; the call without a
    // sort field has to do without a move even when the grid is grouped.
    QCOMPARE(moves.count(), sort == Field::LastName ? 1 : 0);
    // The text in the cell is new in either case, so changed data is reported even when a move has
    // been reported as well.
    QVERIFY(!changes.isEmpty());
    QCOMPARE(shown(model), fresh());

    // A new ID is a removal and an insert.
    QVERIFY(store.table.moveTo(2300002));
    store.table.edit();
    store.table.setField(Field::Id, 3100009);
    // The group number is written along with the ID, so the contact changes its group and its
    // place within one edit.
    store.table.setField(Field::Group, 310);
    QVERIFY(store.table.post());
    QCOMPARE(shown(model), fresh());
    QCOMPARE(resets.count(), 0);
}

void TestGridModel::randomEditsKeepTheOrder_data()
{
    QTest::addColumn<std::optional<Field>>("group");
    QTest::addColumn<std::optional<Field>>("sort");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("filtered");
    const auto none = std::optional<Field>();
    // The seven arrangements run once without and once with a filter, which makes 14 rows.
    for (const bool filtered : {false, true}) {
        // Filtered, edits move contacts in and out of sight as well as within the order.
        const QByteArray suffix = filtered ? ", filtered" : "";
        QTest::addRow("ID order%s", suffix.data()) << none << none << Qt::AscendingOrder << filtered;
        QTest::addRow("ID descending%s", suffix.data())
            << none << std::optional<Field>(Field::Id) << Qt::DescendingOrder << filtered;
        QTest::addRow("by city%s", suffix.data())
            << none << std::optional<Field>(Field::City) << Qt::AscendingOrder << filtered;
        QTest::addRow("by group number, descending%s", suffix.data())
            << none << std::optional<Field>(Field::Group) << Qt::DescendingOrder << filtered;
        QTest::addRow("grouped by group number%s", suffix.data())
            << std::optional<Field>(Field::Group) << none << Qt::AscendingOrder << filtered;
        QTest::addRow("grouped by city, sorted by name%s", suffix.data())
            << std::optional<Field>(Field::City) << std::optional<Field>(Field::LastName)
            << Qt::DescendingOrder << filtered;
        // Grouping and sorting by the same column is a case of its own: the descending order acts
        // on the groups, while the contacts inside them tie and stay in ID order.
        QTest::addRow("grouped and sorted by city%s", suffix.data())
            << std::optional<Field>(Field::City) << std::optional<Field>(Field::City) << Qt::DescendingOrder
            << filtered;
    }
}

void TestGridModel::randomEditsKeepTheOrder()
{
    QFETCH(std::optional<Field>, group);
    QFETCH(std::optional<Field>, sort);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, filtered);
    // An empty function means no filter, both for setRowFilter() and for the count at the end of
    // each step.
    std::function<bool(const ContactView &)> filter;
    if (filtered) {
        // The filter reads the two fields that the edits write, so a single edit can hide or show
        // a contact. Ignoring case does not ignore accents, so "Ádám" passes only when the city is
        // Praha.
        filter = [](const ContactView &c) {
            return c.city == u"Praha" || c.lastName.startsWith(u"a", Qt::CaseInsensitive);
        };
    }

    // Short and long names, some alike for their first eight letters.
    const QStringList names{"Adams",
                            "adams",
                            QString::fromUtf8("Ádám"),
                            "Bauer",
                            "Novak",
                            "Zeman",
                            "",
                            "Alexandrov",
                            "Alexandrova",
                            "ALEXANDROVA",
                            "Alexandr"};
    const QStringList cities{"Praha", "Brno", "", "Denver", QString::fromUtf8("Plzeň")};
    QRandomGenerator random(7);
    const auto randomContact = [&] {
        // Three groups with 40 numbers each make 120 possible IDs: 230, 231 and 232 are the
        // groups. The range is kept small so that IDs often collide and groups often fill up and
        // run empty.
        const qint32 id = 2300000 + qint32(random.bounded(3)) * 10000 + qint32(random.bounded(40));
        return contact(id, names[random.bounded(names.size())], cities[random.bounded(cities.size())]);
    };
    Store store;
    // A random ID that is already taken is refused and skipped, so the table may start with fewer
    // than 30 contacts.
    for (int i = 0; i < 30; ++i)
        (void)store.table.appendRecord(randomContact());

    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    model.groupBy(group);
    model.setRowFilter(filter);
    model.sortBy(sort, order);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    for (int step = 0; step < 300; ++step) {
        const int row = int(random.bounded(store.table.count()));
        switch (random.bounded(5)) {
        case 0:
            (void)store.table.appendRecord(randomContact());
            break;
        case 1:
            QVERIFY(store.table.setCurrentRow(row));
            store.table.deleteCurrent();
            break;
        case 2: {
            const qint32 id = *store.table.idAt(row);
            const Field field = random.bounded(2) ? Field::City : Field::LastName;
            const QStringList &values = field == Field::City ? cities : names;
            // The new value may happen to be the old one. The contact still counts as written, so
            // the result is 1 in that case too.
            QCOMPARE(store.table.setFieldForIds({id}, field, values[random.bounded(values.size())]), 1);
            break;
        }
        case 3:
            QVERIFY(store.table.setCurrentRow(row));
            store.table.edit();
            // The new ID may belong to another contact, and then post() fails. The edit has to be
            // given up with cancel() so that the next step does not start in the middle of it.
            store.table.setField(Field::Id,
                                 2300000 + qint32(random.bounded(3)) * 10000 + qint32(random.bounded(40)));
            if (!store.table.post())
                store.table.cancel();
            break;
        default: {
            // Open or close a group, so that changes also reach groups whose contacts do not show.
            if (model.rowCount() == 0)
                break;
            // From a random row the search goes up to the nearest group row. In a flat grid it
            // ends at row 0, which is a contact, and the comparison below then shows that trying
            // to open a contact row changes nothing.
            QModelIndex index = model.index(int(random.bounded(model.rowCount())), 0);
            while (!model.isGroupRow(index) && index.row() > 0)
                index = model.index(index.row() - 1, 0);
            model.setGroupOpen(index, !model.isGroupOpen(index));
            break;
        }
        }
        ContactGridModel reference(store.table, ContactGridModel::contactListColumns());
        reference.setRowFilter(filter);
        reference.groupBy(group);
        reference.sortBy(sort, order);
        // A fresh model starts with its groups closed. The open groups are carried over by value,
        // since their row numbers differ between the two models.
        const QVariantList open = openValues(model);
        // rowCount() is asked again on each pass because opening a group adds rows below it. The
        // loop then simply walks over the new contact rows.
        for (int row = 0; row < reference.rowCount(); ++row) {
            const QModelIndex index = reference.index(row, 0);
            if (reference.isGroupRow(index) && open.contains(index.data(ContactGridModel::RawValueRole)))
                reference.setGroupOpen(index, true);
        }
        QCOMPARE(shown(model), shown(reference));
        int passing = 0;
        for (int row = 0; row < store.table.count(); ++row)
            passing += !filter || filter(store.table.view(row)) ? 1 : 0;
        // The count covers contacts in closed groups but leaves out those the filter hides, so it
        // cannot be taken from the number of rows.
        QCOMPARE(model.contactCount(), passing);
    }
    // None of the edits is bulk work, so the model has to follow them with single row signals
    // throughout.
    QCOMPARE(resets.count(), 0);
}

void TestGridModel::bulkWorkIsOneReset()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    model.sortBy(Field::LastName);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The start and the end of a reset are watched separately, because the table's bulk work
    // happens between the two.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    store.table.suspendListeners();
    // The reset begins as soon as the table suspends its listeners, before anything has changed,
    // and ends when it resumes them.
    QCOMPARE(aboutToReset.count(), 1);
    // While the table works nothing is shown, so nothing is read.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    // The number in the name falls as the ID rises, from "Name 999999" for 4000001 to "Name
    // 999900" for 4000100. Name order is thus the reverse of ID order, and leaving the new rows
    // unsorted would show.
    for (qint32 id = 4000001; id <= 4000100; ++id)
        QVERIFY(store.table.appendRecord(contact(id, QStringLiteral("Name %1").arg(5000000 - id))));
    QCOMPARE(model.rowCount(), 0);
    store.table.resumeListeners();
    QCOMPARE(resets.count(), 1);
    // These are the seven contacts of the fixture and the hundred new ones.
    QCOMPARE(model.rowCount(), 107);
    QCOMPARE(model.index(0, 0).data(ContactGridModel::ContactIdRole).toInt(), 2300004); // Adams, still sorted

    // Deleting many IDs is bulk work as well.
    QCOMPARE(store.table.removeIds({4000001, 4000002, 4000003}), 3);
    QCOMPARE(aboutToReset.count(), 2);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 104);

    // Writing a field the grid is not ordered by leaves the rows (and a selection of them) where they are.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(store.table.setFieldForIds({4000004, 4000005}, Field::City, QStringLiteral("Ostrava")), 2);
    QCOMPARE(resets.count(), 2);
    // The two written contacts are reported in one signal, not in one each.
    QCOMPARE(changes.count(), 1);
    // The contact's row in the sorted grid is not its row in the table, so it is looked up through
    // indexOfTableRow().
    const QModelIndex written = model.indexOfTableRow(*store.table.locate(4000004), 0);
    QCOMPARE(model.index(written.row(), model.columnOf(Field::City)).data().toString(), u"Ostrava"_qs);

    // Writing the field it is sorted by puts the rows in their new order.
    QCOMPARE(store.table.setFieldForIds({4000004, 4000005}, Field::LastName, QStringLiteral("Aaron")), 2);
    QCOMPARE(aboutToReset.count(), 3);
    QCOMPARE(resets.count(), 3);
    // "Aaron" comes before "Adams". Both contacts now have the same name, so the lower ID is
    // first.
    QCOMPARE(model.index(0, 0).data(ContactGridModel::ContactIdRole).toInt(), 4000004);
    QCOMPARE(model.index(1, 0).data(ContactGridModel::ContactIdRole).toInt(), 4000005);
    // No bulk change in this test may show up as single rows in addition to its reset, which would
    // announce the same rows twice.
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(removals.count(), 0);
    QCOMPARE(model.rowCount(), 104);

    store.table.clear();
    // Clearing the table is a reset of its own, without suspend and resume around it.
    QCOMPARE(resets.count(), 4);
    QCOMPARE(model.rowCount(), 0);
}

void TestGridModel::selectedIds_data()
{
    QTest::addColumn<std::optional<Field>>("group");
    QTest::addColumn<QList<qint32>>("picked"); // selected through their table rows, in any order
    QTest::addColumn<QList<qint32>>("ids");    // as the grid reports them: display order
    QTest::addColumn<int>("ranges");
    // By name, Adams and Čermák are rows 0 and 1 and make one range. Smith in row 6 makes the
    // second.
    QTest::newRow("sorted") << std::optional<Field>() << QList<qint32>{3100001, 2300004, 2300001}
                            << QList<qint32>{2300004, 2300001, 3100001} << 2;
    // Under group row 230 Adams and Čermák are rows 1 and 2; under group row 310 cooper and Smith
    // are rows 8 and 9. The group rows between them are not selected, so two ranges remain.
    QTest::newRow("grouped") << std::optional<Field>(Field::Group)
                             << QList<qint32>{3100001, 2300004, 2300001, 3100002}
                             << QList<qint32>{2300004, 2300001, 3100002, 3100001} << 2;
}

void TestGridModel::selectedIds()
{
    QFETCH(std::optional<Field>, group);
    QFETCH(QList<qint32>, picked);
    QFETCH(QList<qint32>, ids);
    QFETCH(int, ranges);

    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.groupBy(group);
    model.sortBy(Field::LastName);
    model.setAllGroupsOpen(true);

    const QItemSelection selection =
        model.selectionOfTableRows(store.table.rowsOf(ContactIds(picked.begin(), picked.end())));
    QCOMPARE(selection.size(), ranges); // neighbours merge into one range
    QCOMPARE(model.idsIn(selection), ContactIds(ids.begin(), ids.end()));
    for (const QItemSelectionRange &range : selection)
        QCOMPARE(range.right(), model.columnCount() - 1);

    // A selected group row adds no ID; a row selected twice counts once.
    QItemSelection withGroup = selection;
    if (group)
        withGroup.select(model.index(0, 0), model.index(0, 0));
    // Appending leaves the first range's top row in two ranges at once, as a view can report it.
    // idsIn() has to leave out the repetition without disturbing the display order.
    withGroup.append(QItemSelectionRange(selection.first().topLeft()));
    QCOMPARE(model.idsIn(withGroup), ContactIds(ids.begin(), ids.end()));

    // Many rows at once are placed through one pass over the order rather than a search each.
    for (qint32 id = 2300010; id < 2300040; ++id)
        store.add({contact(id, QStringLiteral("Name %1").arg(3000000 - id))});
    // Now 37 contacts are in the table, the 30 new ones in group 230, which is open, so they get
    // rows straight away.
    QList<int> all(store.table.count());
    std::iota(all.begin(), all.end(), 0);
    // The expected IDs are read from the displayed list. Passing in the table's rows in their own
    // order must still give IDs in display order.
    ContactIds shown;
    for (const QString &text : layout(model)) {
        if (!text.startsWith(u'['))
            shown << text.toInt();
    }
    QCOMPARE(model.idsIn(model.selectionOfTableRows(all)), shown);
}

void TestGridModel::groupCellHint_data()
{
    QTest::addColumn<QByteArray>("countryFile"); // empty: the table is filled without a load
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QVariant>("hint");
    // The second name contains an encoded line break. The hint has to show it as a space, which
    // gives "United States of America".
    const QByteArray complete = "<CountryCode><Item Code=\"230\" Country=\"Czech Republic\"/>"
                                "<Item Code=\"310\" Country=\"United States&#10;of America\"/></CountryCode>";
    const QByteArray stopsAtBadCode = "<CountryCode><Item Code=\"230\" Country=\"Czech Republic\"/>"
                                      "<Item Code=\"x\" Country=\"Nowhere\"/>"
                                      "<Item Code=\"310\" Country=\"United States\"/></CountryCode>";
    QTest::newRow("code found") << complete << 2300001 << QVariant(QStringLiteral("Czech Republic"));
    QTest::newRow("name on one line")
        << complete << 3100001 << QVariant(QStringLiteral("United States of America"));
    // A loaded table without an entry for 262 is not the same as no table: the hint then repeats
    // the group number instead of being empty.
    QTest::newRow("code absent: own number") << complete << 2620001 << QVariant(QStringLiteral("262"));
    // The load stopped at the second entry: the row before it still names its country.
    QTest::newRow("load stopped: row before the failure")
        << stopsAtBadCode << 2300001 << QVariant(QStringLiteral("Czech Republic"));
    // The entry for 310 stands after the one that stopped the load, so it was not taken in and the
    // hint falls back to the number.
    QTest::newRow("load stopped: code after the failure")
        << stopsAtBadCode << 3100001 << QVariant(QStringLiteral("310"));
    // The entry for 230 is readable, but the elements are not closed. Unlike a bad code, this
    // makes the hint disappear altogether, even for entries before the failure.
    QTest::newRow("not well-formed: no hint")
        << QByteArray("<CountryCode><Item Code=\"230\" Country=\"C\">") << 2300001 << QVariant();
    QTest::newRow("table not open: no hint") << QByteArray() << 2300001 << QVariant();
}

void TestGridModel::groupCellHint()
{
    QFETCH(QByteArray, countryFile);
    QFETCH(qint32, id);
    QFETCH(QVariant, hint);

    QTemporaryDir dir;
    QFile file(dir.filePath("CountryCode.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(countryFile);
    // The file is closed before it is loaded so that the written bytes have left the buffer.
    file.close();
    // The model is given the address of this table, so it is declared before the model and
    // outlives it.
    CountryCodeTable countries;
    if (!countryFile.isEmpty()) {
        // A load may stop early in some of the data rows. Its outcome is judged by the hints
        // alone.
        countries.loadFromFile(file.fileName());
    } else {
        // Rows without a load: the table is not open and names nothing.
        countries.append(230, QStringLiteral("Czech Republic"));
        QVERIFY(!countries.isOpen());
    }

    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCountryTable(&countries);
    // The model is not grouped yet, so the contact certainly has a row of its own here.
    const QModelIndex cell = model.indexOfTableRow(*store.table.locate(id), model.columnOf(Field::Group));
    QCOMPARE(cell.data(Qt::ToolTipRole), hint);
    // Other cells have no hint of their own.
    QVERIFY(cell.siblingAtColumn(model.columnOf(Field::LastName)).data(Qt::ToolTipRole).isNull());

    // A group row of the group column names its country as well.
    model.groupBy(Field::Group);
    // The groups are closed after groupBy(), so the hint is read from the group row itself. It
    // must be the same as that of the contact's cell.
    QCOMPARE(groupRowOf(model, id).data(Qt::ToolTipRole), hint);
}

void TestGridModel::tableCursorIsReported()
{
    Store store;
    store.addNames();
    ContactGridModel model(store.table, ContactGridModel::contactListColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.groupBy(Field::Group);
    model.sortBy(Field::LastName);
    QSignalSpy cursor(&model, &ContactGridModel::tableCurrentChanged);

    QVERIFY(store.table.moveTo(2300002)); // novak: fourth in group 230 by name
    QCOMPARE(cursor.count(), 1);
    // The signal carries the row in the table, not in the grid, because at that moment the contact
    // may have no row in the grid at all.
    QCOMPARE(cursor.first().first().toInt(), store.table.currentRow());
    // A contact of a closed group has no row until its group opens.
    QVERIFY(!model.indexOfTableRow(store.table.currentRow()).isValid());
    model.openGroupsOf({store.table.currentRow()});
    const QModelIndex index = model.indexOfTableRow(store.table.currentRow());
    // The group row is row 0, followed by Adams, Čermák, Novák and then novak in row 4.
    QCOMPARE(index.row(), 4);
    QCOMPARE(model.idAt(index), std::optional<qint32>(2300002));
    // Only the group of the requested contact has opened; the other two stay closed.
    QCOMPARE(shown(model),
             (QStringList{"[230:4]", "2300004", "2300001", "2300003", "2300002", "[262:1]", "[310:2]"}));
}

// The test needs no display, so it runs under a QCoreApplication. The include below brings in the
// generated meta-object code, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
