// The rule by which a list is narrowed to some groups: the window's region filter, convert --groups and
// download --region/--groups all keep contacts by it.
#include "core/model/ContactTable.h"
#include "core/model/GroupSet.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<qint32>)

class TestGroupSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passes_data();
    void passes();
    void keepsTheRowsOfItsGroups();
};

void TestGroupSet::passes_data()
{
    QTest::addColumn<QList<qint32>>("groups");
    QTest::addColumn<std::optional<qint32>>("group");
    QTest::addColumn<bool>("passes");
    QTest::newRow("listed") << QList<qint32>{230, 231} << std::optional<qint32>(231) << true;
    QTest::newRow("not listed") << QList<qint32>{230, 231} << std::optional<qint32>(232) << false;
    QTest::newRow("without a group") << QList<qint32>{230, 231} << std::optional<qint32>() << false;
    QTest::newRow("group 0 listed") << QList<qint32>{0} << std::optional<qint32>(0) << true;
    // Given in any order and repeated, as a hand-written list may be.
    QTest::newRow("unsorted, repeated")
        << QList<qint32>{310, 230, 310, 262} << std::optional<qint32>(262) << true;
    QTest::newRow("no groups") << QList<qint32>{} << std::optional<qint32>(230) << false;
    QTest::newRow("no groups, no group") << QList<qint32>{} << std::optional<qint32>() << false;
}

void TestGroupSet::passes()
{
    QFETCH(QList<qint32>, groups);
    QFETCH(std::optional<qint32>, group);
    QFETCH(bool, passes);
    const GroupSet set(groups);
    QCOMPARE(set.passes(group), passes);
    ContactView contact;
    contact.group = group;
    QCOMPARE(set.passes(contact), passes);
}

void TestGroupSet::keepsTheRowsOfItsGroups()
{
    ContactTable table;
    table.open();
    const QList<std::pair<std::optional<qint32>, std::optional<qint32>>> contacts = {
        {std::nullopt, std::nullopt}, {2300001, 230}, {2310001, 231}, {2620001, 262}, {3100001, 310}};
    for (const auto &[id, group] : contacts) {
        Contact c;
        c.id = id;
        c.group = group;
        QVERIFY(table.appendRecord(c));
    }
    const GroupSet set({310, 230});
    QCOMPARE(set.groups(), (QList<qint32>{230, 310}));
    // In table order, whatever the order of the groups.
    QCOMPARE(set.passingRows(table), (QList<int>{1, 4}));

    QCOMPARE(set.removeOthers(table), 3);
    QCOMPARE(table.count(), 2);
    QCOMPARE(table.idAt(0), std::optional<qint32>(2300001));
    QCOMPARE(table.idAt(1), std::optional<qint32>(3100001));
}

QTEST_GUILESS_MAIN(TestGroupSet)
#include "tst_groupset.moc"
