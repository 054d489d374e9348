/*
 * Checks that a recorded change to a contact table can be undone and redone exactly, with
 * listeners told enough to keep up. A test fills a table, switches recording on, makes one change,
 * and takes what was recorded as a step that it then replays or questions. Recording starts after
 * the filling, so the starting contacts never become part of the step. The step holds no table of
 * its own: undo and redo are handed the table, which must be in the state the step expects.
 * Contents are compared as text taken before and after the change.
 */
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactStep.h"
#include "core/model/ContactTable.h"
#include "core/model/ContactTableListener.h"

#include "TestContacts.h"

#include <QtTest>

namespace {
using TestContacts::contact;

// Follows the table as a view does, from the notices alone: its row count must match the table's after
// every change, or a view would read rows that are not there.
class FollowingListener : public ContactTableListener
{
public:
    // The starting count comes from the parameter, since rows is declared, and so initialised,
    // before m_table. The table must not change between this call and addListener(), or rows
    // starts out wrong.
    explicit FollowingListener(const ContactTable &table) : rows(table.count()), m_table(table) {}
    int rows;
    int resets = 0;
    int rowNotices = 0;
    void contactAboutToBeInserted(int) override {}
    // The count moves on the notice after the event; the "about to" notices leave it alone, so one
    // insert adds one row and not two.
    void contactInserted(int) override { ++rows, ++rowNotices; }
    void contactAboutToBeRemoved(int) override {}
    void contactRemoved(int) override { --rows, ++rowNotices; }
    void contactChanged(int) override { ++rowNotices; }
    void contactsChanged(ContactField) override { ++rowNotices; }
    void contactsAboutToBeReset() override {}
    // A reset does not say what changed, so this is the one notice where the count is read from
    // the table again.
    void contactsReset() override { rows = m_table.count(), ++resets; }
    void currentChanged(int) override {}
    // Moves of the current row are not counted, so a replay that told of nothing else would still
    // look silent here.
    int notices() const { return resets + rowNotices; }

private:
    const ContactTable &m_table;
};

// Builds IDs at even steps: idRange(2300003, 3, 5) gives 2300003, 2300008 and 2300013. A count of
// zero gives an empty list.
ContactIds idRange(qint32 from, qint32 count, qint32 stride = 1)
{
    ContactIds ids;
    for (qint32 i = 0; i < count; ++i)
        ids << from + i * stride;
    return ids;
}

// Contact i gets ID 2300000 + i, a city out of seven and a call type of 0, 1 or 2. The ID ranges
// and expected counts in make() rest on this numbering. A failed QVERIFY returns from this
// function only, not from the test that called it.
void fill(ContactTable &table, int count)
{
    table.open();
    for (int i = 0; i < count; ++i) {
        Contact c = contact(2300000 + i, QStringLiteral("First%1").arg(i), QStringLiteral("Last"),
                            QStringLiteral("City%1").arg(i % 7));
        c.callType = i % 3;
        QVERIFY(table.appendRecord(c));
    }
}

// Insert and LoadInPieces also work on an empty table. The others fit the 200 contacts of the undo
// test, except BulkWriteThousands, which needs at least 4213.
enum class Change
{
    Insert,
    EditKeepingId,
    EditMovingId,
    DeleteCurrent,
    DeleteFew,
    DeleteMany,
    DeleteAll,
    BulkWriteText,
    BulkWriteNumber,
    BulkWriteTwo,
    BulkWriteThousands,
    ReplaceByLoad,
    LoadInPieces,
    ImportMany,
    InsertThenDeleteIt,
    WriteThenDeleteSome,
    DeleteThenInsertSameId,
};

void make(Change change, ContactTable &table)
{
    switch (change) {
    case Change::Insert:
        // The ID lies above those of fill(), which end at 2304999 even for 5000 contacts, so it
        // cannot be refused as a duplicate.
        QVERIFY(table.appendRecord(contact(2310050, QStringLiteral("New"))));
        break;
    // Both edits share one path and differ only in whether the ID moves as well, in the same post,
    // from 2300010 to 9999999.
    case Change::EditKeepingId:
    case Change::EditMovingId:
        QVERIFY(table.moveTo(2300010));
        table.edit();
        table.setField(ContactField::City, QStringLiteral("Brno"));
        if (change == Change::EditMovingId)
            table.setField(ContactField::Id, 9999999);
        QVERIFY(table.post());
        break;
    case Change::DeleteCurrent:
        QVERIFY(table.moveTo(2300020));
        table.deleteCurrent();
        break;
    case Change::DeleteFew:
        QCOMPARE(table.removeIds(idRange(2300003, 3, 5)), 3);
        break;
    case Change::DeleteMany:
        // Takes the odd IDs from 2300001 to 2300199, so with 200 contacts the gaps lie between
        // contacts that stay.
        QCOMPARE(table.removeIds(idRange(2300001, 100, 2)), 100);
        break;
    case Change::DeleteAll:
        table.clear();
        break;
    case Change::BulkWriteText:
        QCOMPARE(
            table.setFieldForIds(idRange(2300000, 150, 1), ContactField::City, QStringLiteral("Ostrava")),
            150);
        break;
    case Change::BulkWriteNumber:
        // A stride of 3 picks contacts whose call type is 0, so this writes "no value" over zero.
        // The undo test needs the two to stay distinct, or its before and after texts would match.
        QCOMPARE(table.setFieldForIds(idRange(2300000, 60, 3), ContactField::CallType, QVariant()), 60);
        break;
    case Change::BulkWriteThousands:
        QCOMPARE(table.setFieldForIds(idRange(2300000, 4213), ContactField::City, QStringLiteral("Tabor")),
                 4213);
        break;
    case Change::BulkWriteTwo:
        QCOMPARE(table.setFieldForIds(idRange(2300004, 2, 1), ContactField::Remarks, QStringLiteral("x")), 2);
        break;
    // The 40 loaded contacts reuse the IDs 2300000 to 2300039 but carry a State, so undo must
    // restore the old contents under the same IDs as well as the 160 that vanished.
    case Change::ReplaceByLoad: {
        ContactTable loaded;
        fill(loaded, 40);
        QVERIFY(loaded.setFieldForIds(idRange(2300000, 40), ContactField::State, QStringLiteral("CZ")) > 0);
        table.takeContactsOf(loaded);
        break;
    }
    case Change::LoadInPieces: {
        // The clearing and the three batches of 30 run with listeners suspended, yet must be
        // recorded as one step.
        table.suspendListeners();
        table.clear();
        for (int piece = 0; piece < 3; ++piece) {
            ContactTable::Batch batch;
            for (int i = 0; i < 30; ++i)
                batch.append(ContactView::of(contact(4000000 + piece * 100 + i, QStringLiteral("P"))));
            // A refused value of -1 means that no contact of the batch was turned down.
            QCOMPARE(table.appendBatch(std::move(batch)).refused, -1);
        }
        table.resumeListeners();
        break;
    }
    // The IDs run downward from 5000000 to 4999921, so each new contact has a lower ID than the
    // one imported before it.
    case Change::ImportMany:
        for (int i = 0; i < 80; ++i)
            QVERIFY(table.appendRecord(contact(5000000 - i, QStringLiteral("Imported"))));
        break;
    case Change::InsertThenDeleteIt:
        QVERIFY(table.appendRecord(contact(2310077, QStringLiteral("Brief"))));
        // The case fits its name only while an append leaves the new contact current, since
        // deleteCurrent() takes no ID.
        table.deleteCurrent();
        QVERIFY(table.appendRecord(contact(2310078, QStringLiteral("Stays"))));
        break;
    // The write covers 2300000 to 2300049 and the delete 2300010 to 2300054. So 40 contacts are
    // written and then deleted, 5 are only deleted and 10 only written; undo must bring the 40
    // back with their old country, not "SK".
    case Change::WriteThenDeleteSome:
        QVERIFY(table.setFieldForIds(idRange(2300000, 50), ContactField::Country, QStringLiteral("SK")) > 0);
        QCOMPARE(table.removeIds(idRange(2300010, 45)), 45);
        break;
    // The ID leaves twice with different contents. Undo must bring back the contact made by
    // fill(), not the one named "Again".
    case Change::DeleteThenInsertSameId:
        QCOMPARE(table.removeIds({2300030}), 1);
        QVERIFY(table.appendRecord(contact(2300030, QStringLiteral("Again"))));
        QCOMPARE(table.removeIds({2300030}), 1);
        break;
    }
}
} // namespace

// Lets QtTest carry a Change in a data column. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestContactStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds the rows for a slot by its name plus "_data" and runs the slot once per row, so
    // the two names must change together.
    void undoAndRedoPutTheTableBack_data();
    void undoAndRedoPutTheTableBack();
    void fewContactsAreToldOneByOne();
    void onlyRecordedChangesMakeAStep();
    void equalValuesAreKeptOnce();
    void stepNames_data();
    void stepNames();
};

void TestContactStep::undoAndRedoPutTheTableBack_data()
{
    // The column names and types must match the QFETCH lines of the test.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("contacts"); // in the list before the change
    QTest::newRow("insert") << Change::Insert << 200;
    QTest::newRow("insert into an empty list") << Change::Insert << 0;
    QTest::newRow("edit keeping the ID") << Change::EditKeepingId << 200;
    QTest::newRow("edit moving the ID") << Change::EditMovingId << 200;
    QTest::newRow("delete the current contact") << Change::DeleteCurrent << 200;
    QTest::newRow("delete a few selected") << Change::DeleteFew << 200;
    QTest::newRow("delete many selected") << Change::DeleteMany << 200;
    QTest::newRow("delete all") << Change::DeleteAll << 200;
    QTest::newRow("bulk write of a text") << Change::BulkWriteText << 200;
    QTest::newRow("bulk write of a number to none") << Change::BulkWriteNumber << 200;
    QTest::newRow("bulk write of two") << Change::BulkWriteTwo << 200;
    QTest::newRow("a list replaced by a load") << Change::ReplaceByLoad << 200;
    QTest::newRow("a load in pieces") << Change::LoadInPieces << 200;
    QTest::newRow("a load into an empty list") << Change::LoadInPieces << 0;
    QTest::newRow("an import of many") << Change::ImportMany << 200;
    QTest::newRow("insert, delete it, insert another") << Change::InsertThenDeleteIt << 200;
    QTest::newRow("write, then delete some written") << Change::WriteThenDeleteSome << 200;
    QTest::newRow("delete, insert the same ID, delete") << Change::DeleteThenInsertSameId << 200;
}

void TestContactStep::undoAndRedoPutTheTableBack()
{
    QFETCH(Change, change);
    QFETCH(int, contacts);
    ContactTable table;
    fill(table, contacts);
    table.setRecording(true);
    const QStringList before = TestContacts::toText(table);

    make(change, table);
    const QStringList after = TestContacts::toText(table);
    // Guards the test itself: a change that altered nothing would let the undo checks pass without
    // proving anything.
    QVERIFY(before != after);
    QVERIFY(table.hasRecordedChanges());
    // Taking the step also leaves the table with nothing recorded, which the checks after each
    // redo build on.
    ContactStep step = table.takeRecordedStep();
    QVERIFY(!step.isEmpty());
    QVERIFY(!table.hasRecordedChanges());

    // The listener joins after the change, so it hears only the replays.
    FollowingListener view(table);
    table.addListener(&view);
    // Twice round: what an undo leaves behind must serve the redo, and the other way round.
    for (int round = 0; round < 2; ++round) {
        const int noticesBefore = view.notices();
        step.undo(table);
        QCOMPARE(TestContacts::toText(table), before);
        QVERIFY(view.notices() > noticesBefore);
        QCOMPARE(view.rows, table.count());
        // For the insert into an empty list the count is 0 after undo, so the current row must be
        // negative then.
        QVERIFY(table.currentRow() < table.count());

        step.redo(table);
        QCOMPARE(TestContacts::toText(table), after);
        QCOMPARE(view.rows, table.count());
        // Putting a change back is not itself a change to undo.
        QVERIFY(!table.hasRecordedChanges());
    }
    // The listener is destroyed before the table, being declared later, so it is taken off while
    // both exist.
    table.removeListener(&view);
}

void TestContactStep::fewContactsAreToldOneByOne()
{
    // A view keeps its place and selection when an undo touches a contact or two of a large list.
    ContactTable table;
    fill(table, 300);
    table.setRecording(true);
    QCOMPARE(table.removeIds({2300100, 2300200}), 2);
    ContactStep step = table.takeRecordedStep();
    FollowingListener view(table);
    table.addListener(&view);
    step.undo(table);
    QCOMPARE(view.resets, 0);
    // One notice for each of the two returning contacts, and no reset.
    QCOMPARE(view.rowNotices, 2);
    // The first contact brought back becomes the current one.
    QCOMPARE(table.idAt(table.currentRow()), std::optional<qint32>(2300100));
    table.removeListener(&view);
}

void TestContactStep::onlyRecordedChangesMakeAStep()
{
    ContactTable table;
    fill(table, 10);
    QVERIFY(!table.hasRecordedChanges());
    table.setRecording(true);
    // Emptying an empty list, a search, a refused duplicate: nothing to undo.
    ContactTable empty;
    empty.open();
    empty.setRecording(true);
    empty.clear();
    QVERIFY(!empty.hasRecordedChanges());
    QVERIFY(table.moveTo(2300003));
    // ID 2300003 is already among the ten from fill(), so the append must fail and leave no trace
    // in the recording.
    QVERIFY(!table.appendRecord(contact(2300003)));
    QVERIFY(!table.hasRecordedChanges());
    // Taking a step with nothing recorded is allowed and yields an empty one.
    QVERIFY(table.takeRecordedStep().isEmpty());

    table.setRecording(false);
    table.deleteCurrent();
    QVERIFY(!table.hasRecordedChanges());
}

void TestContactStep::equalValuesAreKeptOnce()
{
    // A bulk write over many contacts that held the same few values keeps each value once beside a key
    // and an index per contact, not a text per contact.
    ContactTable table;
    table.open();
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        QVERIFY(table.appendRecord(
            contact(2300000 + i, QString(), QString(), QStringLiteral("Ceske Budejovice %1").arg(i % 3))));
    table.setRecording(true);
    QCOMPARE(table.setFieldForIds(idRange(2300000, count), ContactField::City, QStringLiteral("Praha")),
             count);
    ContactStep step = table.takeRecordedStep();
    // The limit is 324096 bytes. One 18-character city per contact would need 720000 bytes for its
    // UTF-16 characters alone, so separate copies cannot fit.
    QVERIFY2(step.memoryBytes() < count * 16 + 4096, qPrintable(QString::number(step.memoryBytes())));
    step.undo(table);
    // Row 4 held the city numbered 4 % 3 = 1, so the few shared values must still find their own
    // contacts.
    QCOMPARE(table.record(4).city, QStringLiteral("Ceske Budejovice 1"));
    // Checked again because the step now has to serve a redo, and must not have grown to do so.
    QVERIFY(step.memoryBytes() < count * 16 + 4096);
}

// A change to one contact is named by its ID, a larger one by its count with thousands grouped.
// The last two rows expect the words handed in by the caller instead.
void TestContactStep::stepNames_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("name");
    QTest::newRow("bulk write") << Change::BulkWriteText << "bulk write of City on 150 contacts";
    QTest::newRow("bulk write on thousands")
        << Change::BulkWriteThousands << "bulk write of City on 4,213 contacts";
    QTest::newRow("delete") << Change::DeleteMany << "delete of 100 contacts";
    QTest::newRow("insert") << Change::Insert << "insert of contact 2310050";
    QTest::newRow("edit") << Change::EditKeepingId << "edit of contact 2300010";
    QTest::newRow("delete all: the command's words") << Change::DeleteAll << "Delete All Records";
    QTest::newRow("a load: the command's words") << Change::LoadInPieces << "Delete All Records";
}

void TestContactStep::stepNames()
{
    QFETCH(Change, change);
    QFETCH(QString, name);
    ContactTable table;
    // 5000 contacts serve all rows, as the largest bulk write needs 4213.
    fill(table, 5000);
    table.setRecording(true);
    make(change, table);
    const InterfaceTexts texts{QString()};
    QCOMPARE(table.takeRecordedStep().describe(texts, QStringLiteral("Delete All Records")), name);
}

// Runs the tests without an application object. The moc file is included below because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestContactStep)
#include "tst_contactstep.moc"
