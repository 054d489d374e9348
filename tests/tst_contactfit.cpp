// Which contacts a radio keeps when the list holds more than it can: the order of the priority items, the
// order inside an item that does not fit whole, and the priority lists a user may write.
#include "TestFiles.h"
#include "core/config/AppConfig.h"
#include "core/fit/ContactFit.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactStep.h"
#include "core/model/ContactTable.h"

#include <QtTest>

namespace {
// One contact to put in the table. It holds the ID and how the contact gets in, since the group
// follows from the ID.
struct Row
{
    qint32 id;
    bool byHand = false;
};

// Groups are the first three digits, as every load derives them.
const QList<Row> fixture = {{2300001}, {2300005, true}, {2310002},       {2620001},
                            {2620002}, {3100001},       {3100002, true}, {5050001}};

// Fills the table in two ways, because the way in decides whether a contact counts as made by
// hand.
void fill(ContactTable &table, const QList<Row> &rows)
{
    table.open();
    for (const Row &row : rows) {
        // The editing path, append(), setField() and post(), marks the contact as made by hand.
        // appendRecord() below acts as a load and leaves it unmarked.
        if (row.byHand) {
            table.append();
            table.setField(ContactField::Id, row.id);
            // Seven-digit IDs divided by 10000 leave the first three digits: 2310002 gives 231.
            table.setField(ContactField::Group, row.id / 10000);
            QVERIFY(table.post());
        } else {
            Contact c;
            c.id = row.id;
            c.group = row.id / 10000;
            QVERIFY(table.appendRecord(c));
        }
    }
}

// Writes the configuration with four regions. FUSA is left out on purpose, for the test of a
// region without groups, and FAfr names a group that no contact of the fixture has.
QString configPath(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Config.xml"));
    TestFiles::write(path, "<Config><Filter><FCzSk>230,231</FCzSk><FEurope>230,231,262</FEurope>"
                           "<FAus>505</FAus><FAfr>620</FAfr></Filter></Config>");
    return path;
}
} // namespace

// The configuration is loaded once and only read afterwards; each test fills a table of its own.
class TestContactFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keepsByPriority_data();
    void keepsByPriority();
    void parsesPriorityLists_data();
    void parsesPriorityLists();
    void summarisesWhatIsLeftOut();
    void marksContactsMadeByHand();

private:
    QTemporaryDir m_dir;
    AppConfig m_config;
};

void TestContactFit::initTestCase()
{
    QVERIFY(m_config.load(configPath(m_dir)));
}

// itemLeft has one number for each priority item: the contacts it claimed that found no room.
// unclaimed counts those that no item claimed. Together with the kept ones they make up the eight
// contacts of the fixture.
void TestContactFit::keepsByPriority_data()
{
    QTest::addColumn<QString>("priority");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("myId"); // 0: none
    QTest::addColumn<QList<qint32>>("kept");
    QTest::addColumn<QList<int>>("itemLeft");
    QTest::addColumn<int>("unclaimed");

    using Ids = QList<qint32>;
    using Left = QList<int>;
    // FCzSk holds three contacts and takes three of the four places. The rest item claims five,
    // keeps 2620001 and leaves four out.
    QTest::newRow("region whole, then the rest lowest ID first")
        << "FCzSk,rest" << 4 << 0 << Ids{2300001, 2300005, 2310002, 2620001} << Left{0, 4} << 0;
    QTest::newRow("a region cut, lowest ID first; no rest leaves the others out")
        << "FCzSk" << 2 << 0 << Ids{2300001, 2300005} << Left{1} << 5;
    // Group 262 belongs to FEurope too, but comes first and takes two places. One is left for the
    // three others of the region, so two of them stay out, and 310 and 505 account for the three
    // unclaimed.
    QTest::newRow("a group before the region holding it takes its contacts first")
        << "262,FEurope" << 3 << 0 << Ids{2300001, 2620001, 2620002} << Left{0, 2} << 3;
    QTest::newRow("empty region takes nothing, the next item its room")
        << "FAfr,262,rest" << 1 << 0 << Ids{2620001} << Left{0, 1, 6} << 0;
    // The two contacts made by hand come first although their IDs are not the lowest; the third
    // place goes to 2300001.
    QTest::newRow("by hand first") << "hand,rest" << 3 << 0 << Ids{2300001, 2300005, 3100002} << Left{0, 5}
                                   << 0;
    QTest::newRow("nearest by distance either side")
        << "nearest" << 3 << 2620001 << Ids{2310002, 2620001, 2620002} << Left{5} << 0;
    // 2300001 and 2300005 are both two away from 2300003, so the lower ID decides.
    QTest::newRow("nearest tie goes to the lower ID")
        << "nearest" << 1 << 2300003 << Ids{2300001} << Left{7} << 0;
    QTest::newRow("nearest below every ID") << "nearest" << 2 << 1 << Ids{2300001, 2300005} << Left{6} << 0;
    QTest::newRow("nearest above every ID")
        << "nearest" << 2 << 9999999 << Ids{3100002, 5050001} << Left{6} << 0;
    // FEurope claims five contacts. The sixth place goes to my own ID, at distance 0, and nearest
    // leaves 3100002 and 5050001 out.
    QTest::newRow("nearest after a region skips what the region claimed")
        << "FEurope,nearest" << 6 << 3100001 << Ids{2300001, 2300005, 2310002, 2620001, 2620002, 3100001}
        << Left{0, 2} << 0;
    // Nearest has no starting point here and passes its room on. FAus takes one contact and seven
    // remain unclaimed, though two places are free.
    QTest::newRow("nearest without my ID claims nothing")
        << "nearest,FAus" << 3 << 0 << Ids{5050001} << Left{0, 0} << 7;
    QTest::newRow("room for all") << "FAus,rest" << 100 << 0 << Ids{2300001, 2300005, 2310002, 2620001,
                                                                    2620002, 3100001, 3100002, 5050001}
                                  << Left{0, 0} << 0;
    QTest::newRow("no room") << "rest" << 0 << 0 << Ids{} << Left{8} << 0;
}

// Compares the three answers of the same fit, the row flags, the counts and the IDs left out, so
// that they cannot drift apart.
void TestContactFit::keepsByPriority()
{
    QFETCH(QString, priority);
    QFETCH(int, capacity);
    QFETCH(int, myId);
    QFETCH(QList<qint32>, kept);
    QFETCH(QList<int>, itemLeft);
    QFETCH(int, unclaimed);

    ContactTable table;
    fill(table, fixture);
    QString error;
    const std::optional<FitPriority::Items> items = FitPriority::parse(priority, m_config, &error);
    QVERIFY2(items, qPrintable(error));
    // An ID of 0 in the data stands for no ID and becomes an empty optional.
    const ContactFit fit(table, myId ? std::optional<qint32>(myId) : std::nullopt);

    const std::vector<bool> rows = fit.keptRows(*items, capacity);
    QList<qint32> keptIds;
    // The flags are indexed by table row, and rows run in ID order, so the expected lists are
    // sorted by ID whatever the priority.
    for (int row = 0; row < table.count(); ++row) {
        if (rows[row])
            keptIds << *table.idAt(row);
    }
    QCOMPARE(keptIds, kept);
    const ContactFit::Counts counts = fit.count(*items, capacity);
    QCOMPARE(counts.kept, int(kept.size()));
    QCOMPARE(counts.itemLeft, itemLeft);
    QCOMPARE(counts.unclaimed, unclaimed);
    // Left out are both the contacts an item had no room for and those no item claimed: for the
    // cut region 1 + 5 = 6 of 8.
    QCOMPARE(fit.leftOutIds(*items, capacity).size(), table.count() - kept.size());
}

// An accepted list gives the names in their proper spelling; a refused one gives the pieces its
// error message must contain.
void TestContactFit::parsesPriorityLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names"); // empty: refused
    QTest::addColumn<QStringList>("errorMentions");

    // Region names are accepted with or without the leading F and in any case, and come back as
    // written in the configuration.
    QTest::newRow("every kind, case and blanks aside")
        << " fczsk, Europe ,230,NEAREST,hand,rest"
        << QStringList{"FCzSk", "FEurope", "230", "nearest", "hand", "rest"} << QStringList{};
    QTest::newRow("unknown region lists the known ones")
        << "FCzSk,Narnia" << QStringList{}
        << QStringList{"\"Narnia\"", "FCzSk, FEurope, FUSA, FSAm, FJAm, FAsie, FAfr, FAus", "nearest",
                       "rest"};
    QTest::newRow("region without groups in Config.xml")
        << "FUSA" << QStringList{} << QStringList{"FUSA", "Config/Filter/FUSA"};
    QTest::newRow("item twice") << "230,nearest,230" << QStringList{} << QStringList{"230 twice"};
    QTest::newRow("empty item") << "FCzSk,,rest" << QStringList{} << QStringList{"\"\""};
    QTest::newRow("negative group") << "-230" << QStringList{} << QStringList{"\"-230\""};
}

// An empty list of names means that parsing must fail.
void TestContactFit::parsesPriorityLists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(QStringList, errorMentions);

    QString error;
    const std::optional<FitPriority::Items> items = FitPriority::parse(list, m_config, &error);
    QCOMPARE(items.has_value(), !names.isEmpty());
    if (items) {
        QStringList parsed;
        for (const FitPriority::Item &item : *items)
            parsed << item.name;
        QCOMPARE(parsed, names);
        // An accepted list has no message to check.
        return;
    }
    for (const QString &mention : errorMentions)
        QVERIFY2(error.contains(mention), qPrintable(error));
}

// The text names only items that left somebody out. With three places, 262 keeps both its contacts
// and is not mentioned.
void TestContactFit::summarisesWhatIsLeftOut()
{
    ContactTable table;
    fill(table, fixture);
    const InterfaceTexts texts{QString()};
    QString error;
    const FitPriority::Items items = *FitPriority::parse(u"262,FEurope", m_config, &error);
    const ContactFit fit(table, std::nullopt);
    QCOMPARE(ContactFit::summaryText(fit.count(items, 3), items, texts),
             QStringLiteral("3 of 8 fit; 5 left out: 2 of Europe, 3 in no item"));
    // With eight places the items still claim only five contacts, so the other three stay out
    // despite the free room.
    QCOMPARE(ContactFit::summaryText(fit.count(items, 8), items, texts),
             QStringLiteral("5 of 8 fit; 3 left out: "
                            "3 in no item"));
}

// The by-hand item relies on the table telling typed contacts from loaded ones, through undo as well.
void TestContactFit::marksContactsMadeByHand()
{
    ContactTable table;
    fill(table, {{2300001}, {2300002}, {2300003}, {2300004, true}});
    // Recording begins after the fill, so the step holds the two changes below and not the
    // loading.
    table.setRecording(true);
    QVERIFY(table.moveTo(2300002));
    table.edit();
    table.setField(ContactField::City, QStringLiteral("Brno"));
    QVERIFY(table.post());
    // A write to many rows marks its contacts just as an edit does; otherwise 2300003 would stay
    // unmarked here.
    table.setFieldForIds({2300003}, ContactField::Remarks, QStringLiteral("x"));
    const QList<bool> expected = {false, true, true, true};
    for (int row = 0; row < table.count(); ++row)
        QCOMPARE(table.isByHand(row), expected[row]);

    // Undoing the edit and the write puts the loaded contacts back as they were, unmarked; redo marks them.
    ContactStep step = table.takeRecordedStep();
    // Undo has to restore the mark along with the values. 2300004 keeps its mark because it was
    // typed before recording began.
    step.undo(table);
    QCOMPARE(QList<bool>({table.isByHand(0), table.isByHand(1), table.isByHand(2), table.isByHand(3)}),
             QList<bool>({false, false, false, true}));
    step.redo(table);
    QCOMPARE(QList<bool>({table.isByHand(0), table.isByHand(1), table.isByHand(2), table.isByHand(3)}),
             expected);
}

QTEST_GUILESS_MAIN(TestContactFit)
#include "tst_contactfit.moc"
