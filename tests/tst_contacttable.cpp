#include "TestContacts.h"
#include "core/memory/LargeMemory.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactTableListener.h"
#include "core/model/DecimalText.h"
#include "core/model/GroupRule.h"

#include <map>

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Records every notification as a short word, so a test can compare the whole sequence.
class RecordingListener : public ContactTableListener
{
public:
    QStringList events;
    void contactAboutToBeInserted(int row) override { events << QStringLiteral("ins?%1").arg(row); }
    void contactInserted(int row) override { events << QStringLiteral("ins%1").arg(row); }
    void contactAboutToBeRemoved(int row) override { events << QStringLiteral("rem?%1").arg(row); }
    void contactRemoved(int row) override { events << QStringLiteral("rem%1").arg(row); }
    void contactChanged(int row) override { events << QStringLiteral("chg%1").arg(row); }
    void contactsChanged(ContactField field) override { events << u"chg " + ContactFields::name(field); }
    void contactsAboutToBeReset() override { events << QStringLiteral("reset?"); }
    void contactsReset() override { events << QStringLiteral("reset"); }
    void currentChanged(int) override {}
};

using TestContacts::contact;

QList<qint32> idsOf(const ContactTable &table)
{
    QList<qint32> ids;
    for (int row = 0; row < table.count(); ++row)
        ids << table.idAt(row).value_or(-1);
    return ids;
}
} // namespace

class TestContactTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appendCopyOfAnotherTable();
    void groupRule_data();
    void groupRule();
    void textsAreCutToTheirWidth();
    void contactsStayInIdOrder();
    void duplicateIdIsRefusedAndNothingChanges();
    void contactWithoutIdSortsFirstAndOnlyOnce();
    void lookupNames();
    void locateAndNearest();
    void editMovesContactWhenIdChanges();
    void cursorWalksInIdOrder();
    void bulkLoadGivesOneResetAndChecksDuplicates_data();
    void bulkLoadGivesOneResetAndChecksDuplicates();
    void removeAndBulkWriteByIds();
    void largeLoadInRandomOrder();
    void rowsOfAnyIdList();
    void textsStayRightThroughManyChanges();
    void decimalTextReadsAsQtDoes_data();
    void decimalTextReadsAsQtDoes();
    void decimalTextWritesAsQtDoes();
    void largeBlocksAreKeptForReuse();
};

void TestContactTable::groupRule_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<int>("group"); // -1: not a number
    QTest::newRow("one digit") << "9" << 9;
    QTest::newRow("two digits") << "91" << 91;
    QTest::newRow("three digits") << "230" << 230;
    QTest::newRow("seven digits") << "2300123" << 230;
    QTest::newRow("leading zero as supplied") << "0230001" << 23;
    QTest::newRow("not a number") << "23A0001" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestContactTable::groupRule()
{
    QFETCH(QString, idText);
    QFETCH(int, group);
    const auto result = GroupRule::fromIdText(idText);
    QCOMPARE(result.value_or(-1), group);
    if (group >= 0 && !idText.startsWith(u'0'))
        QCOMPARE(GroupRule::fromId(idText.toInt()), group);
}

void TestContactTable::textsAreCutToTheirWidth()
{
    ContactTable table;
    table.open();
    Contact c = contact(2300001);
    c.firstName = QString(45, u'a');
    c.callSign = QStringLiteral("OK1ABCDEFG");
    // 39 letters and then a character outside the basic plane: the pair counts as one character.
    c.city = QString(39, u'x') + QString::fromUtf8("\xF0\x9F\x93\xBB") + QStringLiteral("yz");
    c.remarks = QString::fromUtf8("Žluťoučký kůň");
    QVERIFY(table.appendRecord(c));
    const Contact stored = table.record(0);
    QCOMPARE(stored.firstName, QString(40, u'a'));
    QCOMPARE(stored.callSign, QStringLiteral("OK1ABCDE"));
    QCOMPARE(stored.city, QString(39, u'x') + QString::fromUtf8("\xF0\x9F\x93\xBB"));
    QCOMPARE(stored.remarks, QString::fromUtf8("Žluťoučký kůň"));

    // The edit buffer cuts as well.
    table.edit();
    table.setField(ContactField::State, QString(50, u's'));
    QCOMPARE(table.field(ContactField::State).toString().size(), 40);
}

void TestContactTable::contactsStayInIdOrder()
{
    ContactTable table;
    table.open();
    RecordingListener listener;
    table.addListener(&listener);
    for (qint32 id : {3100005, 91, 2300001, 9})
        QVERIFY(table.appendRecord(contact(id)));
    QCOMPARE(idsOf(table), (QList<qint32>{9, 91, 2300001, 3100005}));
    QCOMPARE(listener.events,
             (QStringList{"ins?0", "ins0", "ins?0", "ins0", "ins?1", "ins1", "ins?0", "ins0"}));
    QCOMPARE(table.record(1).group, std::optional<qint32>(91));
    QCOMPARE(table.currentRow(), 0); // the last one stored is current
}

void TestContactTable::duplicateIdIsRefusedAndNothingChanges()
{
    ContactTable table;
    table.open();
    QVERIFY(table.appendRecord(contact(2300001, "Jan")));
    QVERIFY(table.appendRecord(contact(2310002, "Eva")));
    RecordingListener listener;
    table.addListener(&listener);

    QVERIFY(!table.appendRecord(contact(2300001, "Other")));
    QVERIFY(table.lastError().contains("2300001"));

    table.append();
    table.setField(ContactField::Id, 2310002);
    table.setField(ContactField::FirstName, "Third");
    QVERIFY(!table.post());
    QCOMPARE(table.state(), ContactTable::State::Insert);
    table.cancel();

    QVERIFY(table.setCurrentRow(0));
    table.edit();
    table.setField(ContactField::Id, 2310002);
    QVERIFY(!table.post());
    table.cancel();

    QCOMPARE(table.count(), 2);
    QCOMPARE(table.record(0).firstName, QStringLiteral("Jan"));
    QCOMPARE(table.record(1).firstName, QStringLiteral("Eva"));
    QVERIFY(listener.events.isEmpty());
}

void TestContactTable::contactWithoutIdSortsFirstAndOnlyOnce()
{
    ContactTable table;
    table.open();
    QVERIFY(table.appendRecord(contact(5)));
    Contact noId;
    noId.firstName = "nobody";
    QVERIFY(table.appendRecord(noId));
    QCOMPARE(table.idAt(0), std::nullopt);
    QCOMPARE(table.value(0, ContactField::Group), QVariant());
    QVERIFY(!table.appendRecord(noId));
    QCOMPARE(table.locate(std::nullopt), std::optional<int>(0));
}

void TestContactTable::lookupNames()
{
    CodeNameTable types;
    types.append(0, "Private Call");
    types.append(1, "Group Call");
    CodeNameTable alerts;
    alerts.append(2, "Online Alert");
    ContactTable table(&types, &alerts);
    table.open();
    Contact c = contact(1);
    c.callType = 1;
    c.callAlert = 2;
    Contact unknown = contact(2);
    unknown.callType = 7;
    QVERIFY(table.appendRecord(c));
    QVERIFY(table.appendRecord(unknown));
    QVERIFY(table.appendRecord(contact(3)));
    QCOMPARE(table.value(0, ContactField::CallTypeName).toString(), QStringLiteral("Group Call"));
    QCOMPARE(table.value(0, ContactField::CallAlertName).toString(), QStringLiteral("Online Alert"));
    QCOMPARE(table.value(1, ContactField::CallTypeName).toString(), QString());
    QCOMPARE(table.value(2, ContactField::CallTypeName).toString(), QString());
    QCOMPARE(table.value(2, ContactField::CallType), QVariant());
}

void TestContactTable::locateAndNearest()
{
    ContactTable table;
    table.open();
    for (qint32 id : {100, 200, 300})
        QVERIFY(table.appendRecord(contact(id)));
    QCOMPARE(table.locate(200), std::optional<int>(1));
    QCOMPARE(table.locate(250), std::nullopt);
    QCOMPARE(table.findNearest(200), 1);
    QCOMPARE(table.findNearest(250), 2);
    QCOMPARE(table.findNearest(50), 0);
    QCOMPARE(table.findNearest(301), 3);
    QVERIFY(table.moveTo(300));
    QCOMPARE(table.currentRow(), 2);
    QVERIFY(!table.moveTo(301));
    QCOMPARE(table.currentRow(), 2);
}

void TestContactTable::editMovesContactWhenIdChanges()
{
    ContactTable table;
    table.open();
    for (qint32 id : {1, 2, 3})
        QVERIFY(table.appendRecord(contact(id)));
    RecordingListener listener;
    table.addListener(&listener);

    QVERIFY(table.setCurrentRow(0));
    table.edit();
    table.setField(ContactField::Id, 2300001);
    table.setField(ContactField::Group, 230);
    QVERIFY(table.post());
    QCOMPARE(idsOf(table), (QList<qint32>{2, 3, 2300001}));
    QCOMPARE(table.currentRow(), 2);
    QCOMPARE(listener.events, (QStringList{"rem?0", "rem0", "ins?2", "ins2"}));

    listener.events.clear();
    table.edit();
    table.setField(ContactField::City, "Praha");
    QVERIFY(table.post());
    QCOMPARE(listener.events, (QStringList{"chg2"}));
    QCOMPARE(table.record(2).city, QStringLiteral("Praha"));
}

void TestContactTable::cursorWalksInIdOrder()
{
    ContactTable table;
    table.open();
    table.first();
    QVERIFY(table.atEnd());
    QCOMPARE(table.currentRow(), -1);
    for (qint32 id : {30, 10, 20})
        QVERIFY(table.appendRecord(contact(id)));
    QList<qint32> seen;
    for (table.first(); !table.atEnd(); table.next())
        seen << *table.current().id;
    QCOMPARE(seen, (QList<qint32>{10, 20, 30}));

    table.setCurrentRow(1);
    table.deleteCurrent();
    QCOMPARE(idsOf(table), (QList<qint32>{10, 30}));
    QCOMPARE(*table.current().id, 30);
    table.clear();
    QCOMPARE(table.count(), 0);
    QVERIFY(table.isOpen());
}

void TestContactTable::bulkLoadGivesOneResetAndChecksDuplicates_data()
{
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<int>("refusedAt"); // index of the first refused ID, -1 for none
    QTest::newRow("ascending") << QList<qint32>{1, 2, 3, 4} << -1;
    QTest::newRow("random") << QList<qint32>{40, 10, 30, 20} << -1;
    QTest::newRow("duplicate while in order") << QList<qint32>{1, 2, 3, 2, 9} << 3;
    QTest::newRow("duplicate after disorder") << QList<qint32>{5, 1, 9, 5, 7} << 3;
    QTest::newRow("duplicate of a stored contact") << QList<qint32>{8, 1000} << 1;
}

void TestContactTable::bulkLoadGivesOneResetAndChecksDuplicates()
{
    QFETCH(QList<qint32>, ids);
    QFETCH(int, refusedAt);
    ContactTable table;
    table.open();
    QVERIFY(table.appendRecord(contact(1000)));
    RecordingListener listener;
    table.addListener(&listener);

    table.suspendListeners();
    QList<qint32> expected{1000};
    int refused = -1;
    for (int i = 0; i < ids.size(); ++i) {
        if (!table.appendRecord(contact(ids[i]))) {
            refused = i;
            break; // a reader stops at the failing line
        }
        expected << ids[i];
    }
    table.resumeListeners();

    QCOMPARE(refused, refusedAt);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(idsOf(table), expected);
    QCOMPARE(listener.events, (QStringList{"reset?", "reset"}));
    if (refused < 0)
        QCOMPARE(*table.current().id, ids.last());
}

void TestContactTable::removeAndBulkWriteByIds()
{
    ContactTable table;
    table.open();
    QRandomGenerator random(20261214);
    table.suspendListeners();
    for (int i = 0; i < 1000; ++i)
        (void)table.appendRecord(contact(random.bounded(1, 9999999)));
    // The one contact without an ID is selected and acted on like any other.
    (void)table.appendRecord(Contact());
    table.resumeListeners();
    const int before = table.count();
    const qint32 keep = *table.idAt(before / 2);

    RecordingListener listener;
    table.addListener(&listener);
    ContactIds odd;
    for (int row = 0; row < table.count(); row += 2)
        odd << table.idAt(row);
    QVERIFY(odd.contains(std::nullopt)); // it sorts first
    odd.removeAll(keep);
    QCOMPARE(table.setFieldForIds(odd, ContactField::Remarks, "bulk"), odd.size());
    QCOMPARE(table.removeIds(odd + ContactIds{-5}), odd.size());
    QVERIFY(!table.locate(std::nullopt));
    // The write moves nothing, so views hear of it once, afterwards; the removal is a reset.
    QCOMPARE(listener.events, (QStringList{"chg Remarks", "reset?", "reset"}));
    QCOMPARE(table.count(), before - odd.size());
    QVERIFY(table.locate(keep));
    for (int row = 0; row < table.count(); ++row)
        QVERIFY(table.record(row).remarks.isEmpty());
}

void TestContactTable::appendCopyOfAnotherTable()
{
    ContactTable source;
    source.open();
    Contact a;
    a.id = 2300001;
    a.group = 230;
    a.firstName = u"Jiří"_qs;
    a.city = u"Praha"_qs;
    a.callType = 0;
    Contact b;
    b.id = 91;
    b.remarks = u"World-wide"_qs;
    QVERIFY(source.appendRecord(a));
    QVERIFY(source.appendRecord(b));

    ContactTable target;
    target.open();
    Contact kept;
    kept.id = 91;
    kept.firstName = u"Kept"_qs;
    QVERIFY(target.appendRecord(kept));
    QVERIFY(target.appendCopyOf(source, 1));  // 2300001, second in ID order
    QVERIFY(!target.appendCopyOf(source, 0)); // 91 is taken: the contact there stays as it was
    QCOMPARE(target.count(), 2);
    QCOMPARE(target.record(0), kept);
    QCOMPARE(target.record(1), a);
    QVERIFY(!target.lastError().isEmpty());

    // The copy owns its texts: the source can go and be filled with others.
    source.clear();
    for (int i = 0; i < 2000; ++i)
        QVERIFY(source.appendRecord(contact(i + 1, u"Overwritten %1"_qs.arg(i))));
    QCOMPARE(target.record(1), a);
}

void TestContactTable::largeLoadInRandomOrder()
{
    // Enough contacts for the bulk sort's own path, with IDs across the whole 32-bit range and the contact
    // without an ID somewhere in the middle.
    QRandomGenerator random(7);
    QList<qint32> ids;
    for (int i = 0; i < 5000; ++i)
        ids << qint32(random.generate());
    ids << std::numeric_limits<qint32>::min() << std::numeric_limits<qint32>::max() << 0 << -1;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));

    ContactTable table;
    table.open();
    table.suspendListeners();
    QSet<qint32> stored;
    for (int i = 0; i < ids.size(); ++i) {
        if (i == ids.size() / 2)
            QVERIFY(table.appendRecord(Contact()));
        // A repeated ID is refused, whether it repeats a stored or a pending one.
        QCOMPARE(table.appendRecord(contact(ids[i], QString::number(ids[i]))), !stored.contains(ids[i]));
        stored.insert(ids[i]);
    }
    QVERIFY(!table.appendRecord(Contact()));
    table.resumeListeners();

    QList<qint32> expected(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(table.count(), expected.size() + 1);
    QVERIFY(!table.idAt(0));
    for (int row = 1; row < table.count(); ++row) {
        QCOMPARE(*table.idAt(row), expected[row - 1]);
        QCOMPARE(table.textAt(row, ContactField::FirstName), QString::number(expected[row - 1]));
    }
}

void TestContactTable::rowsOfAnyIdList()
{
    ContactTable table;
    table.open();
    for (qint32 id : {-7, 3, 10, 11, 500, 2300001})
        QVERIFY(table.appendRecord(contact(id)));
    QVERIFY(table.appendRecord(Contact()));
    // Unsorted, repeated, absent and the contact without an ID: the rows present, ascending, once each.
    const ContactIds ids{2300001, 4, 10, std::nullopt, -7, 10, 99999999, 3, 2300001};
    QCOMPARE(table.rowsOf(ids), (QList<int>{0, 1, 2, 3, 6}));
    QCOMPARE(table.rowsOf({}), QList<int>());
    QCOMPARE(table.rowsOf({12}), QList<int>());
}

void TestContactTable::textsStayRightThroughManyChanges()
{
    // The table against a plain map through edits, bulk writes and removals, enough of them that the
    // table's text storage is rebuilt several times on the way.
    ContactTable table;
    table.open();
    std::map<qint32, Contact> expected;
    QRandomGenerator random(99);
    const auto text = [&random](int length) {
        QString value;
        for (int i = 0; i < length; ++i)
            value += QChar(u"aáßЖ漢 z"[random.bounded(7)]);
        return value;
    };
    table.suspendListeners();
    for (int i = 0; i < 3000; ++i) {
        Contact c = contact(1000 + i * 7, text(random.bounded(12)));
        c.city = text(random.bounded(30));
        c.remarks = text(random.bounded(5));
        QVERIFY(table.appendRecord(c));
        expected[*c.id] = c;
    }
    table.resumeListeners();

    for (int round = 0; round < 40; ++round) {
        ContactIds some;
        for (const auto &[id, c] : expected) {
            if (random.bounded(3) == 0)
                some << id;
        }
        const QString city = text(random.bounded(20));
        QCOMPARE(table.setFieldForIds(some, ContactField::City, city), some.size());
        QCOMPARE(table.setFieldForIds(some, ContactField::CallType, round % 3), some.size());
        for (const ContactId &id : some) {
            expected[*id].city = city;
            expected[*id].callType = round % 3;
        }
        // One contact edited through the buffer, one deleted as the current one, a few removed by ID.
        const qint32 edited = some.isEmpty() ? expected.begin()->first : *some.first();
        QVERIFY(table.moveTo(edited));
        table.edit();
        table.setField(ContactField::LastName, text(random.bounded(40)));
        QVERIFY(table.post());
        expected[edited] = table.record(*table.locate(edited));
        QVERIFY(table.moveTo(expected.rbegin()->first));
        table.deleteCurrent();
        expected.erase(std::prev(expected.end()));
        ContactIds gone{expected.begin()->first, std::next(expected.begin(), 3)->first};
        QCOMPARE(table.removeIds(gone), 2);
        for (const ContactId &id : gone)
            expected.erase(*id);
    }

    QCOMPARE(table.count(), int(expected.size()));
    int row = 0;
    for (const auto &[id, c] : expected)
        QCOMPARE(table.record(row++), c);
}

void TestContactTable::decimalTextReadsAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"", "0", "7", "230", "000000012", "999999999", "1234567890", "2147483647",
                             "2147483648", "-5", "+7", " 12", "12 ", "1a", "a1", "1.5", "-", "0x10"})
        QTest::newRow(text) << QString::fromLatin1(text);
    QTest::newRow("Arabic-Indic digits") << u"١٢"_qs;
    QTest::newRow("full-width digits") << u"１２"_qs;
}

void TestContactTable::decimalTextReadsAsQtDoes()
{
    QFETCH(QString, text);
    bool ok = false;
    const int qtValue = text.toInt(&ok);
    const std::optional<qint32> ours = DecimalText::toInt(text);
    QCOMPARE(ours.has_value(), ok);
    if (ok)
        QCOMPARE(*ours, qtValue);
}

void TestContactTable::decimalTextWritesAsQtDoes()
{
    for (const qint32 value : {0, 7, -7, 2300001, 99999999, std::numeric_limits<qint32>::max(),
                               std::numeric_limits<qint32>::min()}) {
        char16_t digits[DecimalText::maxLength];
        const char16_t *const end = DecimalText::write(digits, value);
        QCOMPARE(QStringView(digits, end), QString::number(value));
    }
}

void TestContactTable::largeBlocksAreKeptForReuse()
{
#ifndef Q_OS_LINUX
    QSKIP("large blocks are kept on Linux only");
#else
    constexpr std::size_t MiB = 1024 * 1024;
    // A size nothing else in this test asks for, so the block taken back is the one given back.
    auto *const block = static_cast<char *>(LargeMemory::allocate(45 * MiB + 1));
    block[0] = 'a';
    block[46 * MiB - 1] = 'z'; // rounded up to whole huge pages
    const std::size_t keptBefore = LargeMemory::keptBytes();
    LargeMemory::release(block);
    QCOMPARE(LargeMemory::keptBytes(), keptBefore + 46 * MiB);

    // Far smaller requests leave it for a better fit; one it fits takes it back, texts and all.
    void *const small = LargeMemory::allocate(8 * MiB);
    QVERIFY(small != block);
    auto *const again = static_cast<char *>(LargeMemory::allocate(40 * MiB));
    QCOMPARE(again, block);
    QCOMPARE(again[46 * MiB - 1], 'z');
    LargeMemory::release(again);
    LargeMemory::release(small);

    // Never more than the limit is kept; what would pass it goes back to the system. Never touched, these
    // cost only address space.
    void *const huge = LargeMemory::allocate(LargeMemory::keptLimit);
    void *const second = LargeMemory::allocate(LargeMemory::keptLimit);
    LargeMemory::release(huge);
    LargeMemory::release(second);
    QVERIFY(LargeMemory::keptBytes() <= LargeMemory::keptLimit);
    // Small blocks are plain heap memory and never kept.
    const std::size_t keptNow = LargeMemory::keptBytes();
    LargeMemory::release(LargeMemory::allocate(64 * 1024));
    QCOMPARE(LargeMemory::keptBytes(), keptNow);
#endif
}

QTEST_APPLESS_MAIN(TestContactTable)
#include "tst_contacttable.moc"
