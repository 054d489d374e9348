/*
 * Checks how two contact tables are compared and how the newer one is merged into the current one.
 * Contacts are written as lines of text, fill() turns them into tables, ListDifference::compare()
 * pairs them by ID, and ListMerge::apply() changes the current table by what is ticked. The
 * difference refers to contacts by row number, so the merge has to be applied to the same two
 * tables, unchanged since the comparison. Results are read back through toText().
 */
#include "core/model/ContactStep.h"
#include "core/model/ContactTable.h"
#include "core/update/ListDifference.h"
#include "core/update/ListMerge.h"

#include "TestContacts.h"

#include <QtTest>

namespace {

using TestContacts::fromText;
using TestContacts::toText;
using Category = ListMerge::Category;

// Contacts as one line each: ID|group|call sign|name1|name2|city|state|country|remarks|type|alert.
void fill(ContactTable &table, const QStringList &lines)
{
    // QVERIFY2 returns from fill() only: a line that cannot be appended marks the test as failed,
    // but the caller goes on with a shorter table.
    table.open();
    for (const QString &line : lines)
        QVERIFY2(table.appendRecord(fromText(line)), qPrintable(line));
}

const QString Base = QStringLiteral("2300001|230|OK1ABC|Jan|Novak|Praha|Stredocesky|Czechia|friend|0|1");

// The base contact with one field of the line replaced.
QString withPart(int part, const QString &value)
{
    // Parts count from 0 to 10, so part 5 with "Brno" changes the city, and part 1 with "-" leaves
    // the contact without a group.
    QStringList parts = Base.split(u'|');
    parts[part] = value;
    return parts.join(u'|');
}

QList<qint32> idsOf(const ContactTable &table, const std::vector<int> &rows)
{
    QList<qint32> ids;
    // The rows must belong to the table passed in: added() holds rows of the newer table,
    // removed() rows of the current one. A contact without an ID shows up as -1.
    for (const int row : rows)
        ids << table.idAt(row).value_or(-1);
    return ids;
}

} // namespace

class TestListUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneFieldDiffers_data();
    void oneFieldDiffers();
    void sortsContactsIntoCategories();
    void skipsFieldsNotCompared();
    void formatsDecideWhatIsCompared_data();
    void formatsDecideWhatIsCompared();
    void joinedNamesCompareAsWritten_data();
    void joinedNamesCompareAsWritten();
    void mergeTakesWhatIsTicked_data();
    void mergeTakesWhatIsTicked();
    void mergeIsOneUndoableStep();
};

void TestListUpdate::oneFieldDiffers_data()
{
    QTest::addColumn<QString>("newer");
    QTest::addColumn<ContactField>("field");
    QTest::addColumn<bool>("reassigned");

    QTest::newRow("group") << withPart(1, "231") << ContactField::Group << false;
    QTest::newRow("group gone") << withPart(1, "-") << ContactField::Group << false;
    // Only a different call sign counts as reassigned. Going from OK1ABC to ok1abc, or to none at
    // all, is a changed field and no more.
    QTest::newRow("call sign of another") << withPart(2, "OK2XYZ") << ContactField::CallSign << true;
    QTest::newRow("call sign in other case") << withPart(2, "ok1abc") << ContactField::CallSign << false;
    QTest::newRow("call sign dropped") << withPart(2, "") << ContactField::CallSign << false;
    QTest::newRow("first name") << withPart(3, "Jana") << ContactField::FirstName << false;
    QTest::newRow("last name") << withPart(4, "Novakova") << ContactField::LastName << false;
    QTest::newRow("city") << withPart(5, "Brno") << ContactField::City << false;
    QTest::newRow("city in other case") << withPart(5, "praha") << ContactField::City << false;
    QTest::newRow("state") << withPart(6, "Jihomoravsky") << ContactField::State << false;
    QTest::newRow("country") << withPart(7, "Slovakia") << ContactField::Country << false;
    QTest::newRow("remarks") << withPart(8, "") << ContactField::Remarks << false;
    QTest::newRow("call type") << withPart(9, "1") << ContactField::CallType << false;
    QTest::newRow("call type gone") << withPart(9, "-") << ContactField::CallType << false;
    QTest::newRow("call alert") << withPart(10, "0") << ContactField::CallAlert << false;
}

void TestListUpdate::oneFieldDiffers()
{
    QFETCH(QString, newer);
    QFETCH(ContactField, field);
    QFETCH(bool, reassigned);
    ContactTable current;
    ContactTable next;
    fill(current, {Base});
    fill(next, {newer});

    const ListDifference difference = ListDifference::compare(current, next);
    QVERIFY(!difference.isEqual());
    QVERIFY(difference.added().empty());
    QVERIFY(difference.removed().empty());
    QCOMPARE(difference.changed().size(), size_t(1));
    QCOMPARE(difference.changed().front().fields, ListDifference::bit(field));
    QCOMPARE(difference.changed().front().reassigned, reassigned);
    QCOMPARE(difference.reassignedCount(), reassigned ? 1 : 0);
    QCOMPARE(difference.unchangedCount(), 0);

    // The other way round is the same difference.
    const ListDifference back = ListDifference::compare(next, current);
    QCOMPARE(back.changed().size(), size_t(1));
    QCOMPARE(back.changed().front().fields, ListDifference::bit(field));
}

void TestListUpdate::sortsContactsIntoCategories()
{
    // Gaps on either side, at the ends, and the one contact without an ID, which sorts first.
    ContactTable current;
    ContactTable next;
    // Paired by ID, 1 is only in the current list, 2, 10 and 11 only in the newer one, 3 and 9 are
    // the same in both, and 5 and the contact without an ID differ in call sign.
    fill(current,
         {"-|-|NOID|||||||0|0", "1|-|A|||||||0|0", "3|-|C|||||||0|0", "5|-|E|||||||0|0", "9|-|I|||||||0|0"});
    fill(next, {"-|-|NOID2|||||||0|0", "2|-|B|||||||0|0", "3|-|C|||||||0|0", "5|-|E5|||||||0|0",
                "9|-|I|||||||0|0", "10|-|J|||||||0|0", "11|-|K|||||||0|0"});

    const ListDifference difference = ListDifference::compare(current, next);
    QCOMPARE(idsOf(next, difference.added()), (QList<qint32>{2, 10, 11}));
    QCOMPARE(idsOf(current, difference.removed()), (QList<qint32>{1}));
    QCOMPARE(difference.changed().size(), size_t(2));
    // The two contacts without an ID are matched with each other, not counted as one removed and
    // one added.
    QCOMPARE(current.idAt(difference.changed().front().currentRow), std::nullopt);
    QCOMPARE(current.idAt(difference.changed().back().currentRow), 5);
    QCOMPARE(next.idAt(difference.changed().back().newRow), 5);
    QCOMPARE(difference.unchangedCount(), 2);

    // Everything taken, the current list becomes the newer one, the contact without an ID included.
    ListMerge merge(difference);
    // Added and changed contacts are ticked from the start, so only the removed ones need a tick
    // here.
    merge.setTicked(Category::Removed, true);
    merge.setTakenFields(ListDifference::comparableFields());
    merge.apply(current, next);
    QCOMPARE(toText(current), toText(next));

    ContactTable empty;
    empty.open();
    const ListDifference fromNothing = ListDifference::compare(empty, next);
    QCOMPARE(fromNothing.added().size(), size_t(next.count()));
    QVERIFY(ListDifference::compare(next, next).isEqual());
    QCOMPARE(ListDifference::compare(next, next).unchangedCount(), next.count());
}

void TestListUpdate::skipsFieldsNotCompared()
{
    // A downloaded user list carries no remarks nor call codes: they cannot differ.
    ContactTable current;
    ContactTable next;
    fill(current, {Base});
    fill(next, {"2300001|230|OK1ABC|Jan|Novak|Praha|Stredocesky|Czechia||-|-"});
    ListDifference::Options options;
    options.compared = ListDifference::comparableFields() & ~ListMerge::defaultOwnedFields();
    QVERIFY(ListDifference::compare(current, next, options).isEqual());
    // With default options the same pair differs in exactly the owned fields, which shows that set
    // to be remarks, call type and call alert.
    QCOMPARE(ListDifference::compare(current, next).changed().front().fields,
             ListMerge::defaultOwnedFields());
}

void TestListUpdate::formatsDecideWhatIsCompared_data()
{
    QTest::addColumn<CsvFamily>("current");
    QTest::addColumn<CsvFamily>("newer");
    QTest::addColumn<bool>("joinedNames");
    QTest::addColumn<bool>("lastName");
    QTest::addColumn<bool>("remarks");
    // In these rows names are joined as soon as one side is AT, while remarks are compared only
    // when both sides are.
    QTest::newRow("AT beside the user list") << CsvFamily::AT << CsvFamily::BlueDV << true << true << false;
    QTest::newRow("the user list beside AT") << CsvFamily::BlueDV << CsvFamily::AT << true << true << false;
    QTest::newRow("two user lists") << CsvFamily::BlueDV << CsvFamily::BlueDV << false << true << false;
    QTest::newRow("two AT lists") << CsvFamily::AT << CsvFamily::AT << true << true << true;
}

void TestListUpdate::formatsDecideWhatIsCompared()
{
    QFETCH(CsvFamily, current);
    QFETCH(CsvFamily, newer);
    QFETCH(bool, joinedNames);
    QFETCH(bool, lastName);
    QFETCH(bool, remarks);
    const ListDifference::Options options = ListDifference::Options::forFamilies(current, newer);
    QCOMPARE(options.joinedNames, joinedNames);
    QCOMPARE(bool(options.compared & ListDifference::bit(ContactField::LastName)), lastName);
    QCOMPARE(bool(options.compared & ListDifference::bit(ContactField::Remarks)), remarks);
    QVERIFY(options.compared & ListDifference::bit(ContactField::CallSign));
    // The ID is what pairs two contacts, so it cannot be a field in which a pair differs.
    QVERIFY(!(options.compared & ListDifference::bit(ContactField::Id)));
}

void TestListUpdate::joinedNamesCompareAsWritten_data()
{
    // First and last name of the current and of the newer contact.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("differ");
    // Joining puts one blank between first and last name: Jan and Novak give the same nine
    // characters as Jan Novak in a single column.
    QTest::newRow("one column against two") << QStringList{"Jan Novak", "", "Jan", "Novak"} << false;
    QTest::newRow("two against one") << QStringList{"Jan", "Novak", "Jan Novak", ""} << false;
    QTest::newRow("no last name") << QStringList{"Jan", "", "Jan", ""} << false;
    QTest::newRow("blank at the end") << QStringList{"Jan ", "", "Jan", ""} << true;
    QTest::newRow("another last name") << QStringList{"Jan Novak", "", "Jan", "Novotny"} << true;
    QTest::newRow("same length, another letter") << QStringList{"Jan Novak", "", "Jan", "Nowak"} << true;
}

void TestListUpdate::joinedNamesCompareAsWritten()
{
    QFETCH(QStringList, names);
    QFETCH(bool, differ);
    ContactTable current;
    ContactTable next;
    // The six separators at the end leave everything from city to alert empty, so only the names
    // can differ.
    fill(current, {"1|-|A|" + names[0] + '|' + names[1] + "||||||"});
    fill(next, {"1|-|A|" + names[2] + '|' + names[3] + "||||||"});
    ListDifference::Options options;
    options.joinedNames = true;
    const ListDifference difference = ListDifference::compare(current, next, options);
    QCOMPARE(difference.isEqual(), !differ);
    if (differ) {
        // A joined name cannot be traced back to one column, so a difference sets the bits of both
        // names.
        QCOMPARE(difference.changed().front().fields,
                 ListDifference::maskOf({ContactField::FirstName, ContactField::LastName}));
    }
}

void TestListUpdate::mergeTakesWhatIsTicked_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("removed");
    // Positions in changed(), which follows the order of IDs: 0 is contact 3 and 1 is contact 4.
    QTest::addColumn<QList<int>>("changedOff");
    QTest::addColumn<ListDifference::FieldMask>("taken");
    QTest::addColumn<QStringList>("expected");

    const ListDifference::FieldMask unowned =
        ListDifference::comparableFields() & ~ListMerge::defaultOwnedFields();
    // Contact 1 goes, 2 is new, 3 changes its city and remarks, 4 its call sign and call type, 5 stays.
    const QString one = "1|-|A||||||mine|0|0";
    const QString two = "2|-|B|||||||0|0";
    // Contacts 3 and 4 both go from 1|1 to 0|0 in the newer list, so the last two parts of each
    // expected line show whether the call codes were taken.
    const QString threeWas = "3|-|C|||Praha|||note|1|1";
    const QString fourWas = "4|-|D|||||||1|1";
    const QString five = "5|-|E|||||||0|0";

    QTest::newRow("defaults keep owned fields and removed contacts")
        << true << false << QList<int>{} << unowned
        << QStringList{one, two, "3|-|C|||Brno|||note|1|1", "4|-|D2|||||||1|1", five};
    // The newer remark is empty, and taking the field clears the old note: an empty value is taken
    // like any other. Call type and alert are not in the mask and keep 1|1.
    QTest::newRow("an owned field ticked")
        << true << false << QList<int>{} << (unowned | ListDifference::bit(ContactField::Remarks))
        << QStringList{one, two, "3|-|C|||Brno||||1|1", "4|-|D2|||||||1|1", five};
    QTest::newRow("every field taken, removed dropped")
        << true << true << QList<int>{} << ListDifference::comparableFields()
        << QStringList{two, "3|-|C|||Brno||||0|0", "4|-|D2|||||||0|0", five};
    QTest::newRow("only owned fields taken")
        << false << false << QList<int>{} << ListMerge::defaultOwnedFields()
        << QStringList{one, "3|-|C|||Praha||||0|0", "4|-|D|||||||0|0", five};
    QTest::newRow("one changed row unticked") << false << false << QList<int>{1} << unowned
                                              << QStringList{one, "3|-|C|||Brno|||note|1|1", fourWas, five};
    // The mask holds every comparable field, yet nothing changes while both changed rows are
    // unticked.
    QTest::newRow("nothing ticked") << false << false << QList<int>{0, 1}
                                    << ListDifference::comparableFields()
                                    << QStringList{one, threeWas, fourWas, five};
}

void TestListUpdate::mergeTakesWhatIsTicked()
{
    QFETCH(bool, added);
    QFETCH(bool, removed);
    QFETCH(QList<int>, changedOff);
    QFETCH(ListDifference::FieldMask, taken);
    QFETCH(QStringList, expected);
    ContactTable current;
    ContactTable next;
    fill(current, {"1|-|A||||||mine|0|0", "3|-|C|||Praha|||note|1|1", "4|-|D|||||||1|1", "5|-|E|||||||0|0"});
    fill(next, {"2|-|B|||||||0|0", "3|-|C|||Brno||||0|0", "4|-|D2|||||||0|0", "5|-|E|||||||0|0"});

    const ListDifference difference = ListDifference::compare(current, next);
    ListMerge merge(difference);
    merge.setTicked(Category::Added, added);
    merge.setTicked(Category::Removed, removed);
    // Changed entries start ticked, so just those to be left out are named, one by one; the calls
    // above set a whole category.
    for (const int index : changedOff)
        merge.setTicked(Category::Changed, index, false);
    merge.setTakenFields(taken);
    merge.apply(current, next);
    QCOMPARE(toText(current), expected);
}

void TestListUpdate::mergeIsOneUndoableStep()
{
    ContactTable current;
    ContactTable next;
    QStringList before;
    QStringList after;
    // Enough contacts that the merge is a batch, not a handful of single changes.
    for (int i = 0; i < 2000; ++i) {
        // IDs go up by two, which leaves the odd numbers free for new contacts: i = 5 gives
        // 2300010, and the new contact after it is 2300011.
        const QString id = QString::number(2300000 + i * 2);
        before << id + "|230|OK" + QString::number(i) + "|Name|||||own|0|1";
        // One contact in ten is left out, which makes 200 removed. Where i divides by 7 the call
        // sign moves on by one, so i = 7 turns OK7 into OK8. That holds for 286 values of i, 28 of
        // them left out, so 258 contacts change.
        if (i % 10 != 3)
            after << id + "|230|OK" + QString::number(i % 7 == 0 ? i + 1 : i) + "|Name|||||own|0|1";
        // One new contact for each i divisible by 5, 0 included, makes 400.
        if (i % 5 == 0)
            after << QString::number(2300001 + i * 2) + "|230|NEW|||||||0|0";
    }
    fill(current, before);
    fill(next, after);
    current.setRecording(true);
    // The step returned here is dropped, so that the one taken after the merge holds nothing but
    // the merge.
    current.takeRecordedStep();

    const ListDifference difference = ListDifference::compare(current, next);
    QCOMPARE(difference.added().size(), size_t(400));
    QCOMPARE(difference.removed().size(), size_t(200));
    // The changed contacts differ in a call sign that is never empty, so each of them counts as
    // reassigned.
    QCOMPARE(difference.reassignedCount(), qsizetype(difference.changed().size()));
    ListMerge merge(difference);
    // The fields to take stay at their defaults, which include the call sign. Remarks and call
    // codes are alike on both sides, so the result can still equal the newer list.
    merge.setTicked(Category::Removed, true);
    const ListMerge::Outcome outcome = merge.apply(current, next);
    QCOMPARE(outcome.added, 400);
    QCOMPARE(outcome.removed, 200);
    QCOMPARE(outcome.changed, int(difference.changed().size()));
    const QStringList merged = toText(current);
    QVERIFY(ListDifference::compare(current, next).isEqual());

    // Taking the step also empties the record, so the whole merge has to be in this one step.
    ContactStep step = current.takeRecordedStep();
    QVERIFY(!step.isEmpty());
    QVERIFY(!current.hasRecordedChanges());
    step.undo(current);
    ContactTable original;
    fill(original, before);
    QCOMPARE(toText(current), toText(original));
    // Redo starts from the state that undo left and has to lead back to the merged list.
    step.redo(current);
    QCOMPARE(toText(current), merged);
}

QTEST_GUILESS_MAIN(TestListUpdate)
#include "tst_listupdate.moc"
