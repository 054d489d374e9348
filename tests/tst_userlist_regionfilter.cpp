// The region filters of the user list: the table the navigation bar and the command line share, and the
// group numbers read from Config/Filter.
#include "core/config/AppConfig.h"
#include "core/config/CountryCodeTable.h"
#include "core/lang/TextTable.h"
#include "core/online/RegionFilter.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using Groups = std::optional<QList<qint32>>;

// Checks how region filter choices turn into country group numbers, using both small made-up
// configs and the data files in the source tree. The table tests pin tags, captions and element
// names by position, since the later tests look regions up by those names. The parsing tests write
// a Config.xml, load it through AppConfig and ask RegionFilter for the numbers. The shipped-data
// tests instead cross-check the real regions against the country code table. No state is kept
// between tests: each builds the config it needs.
class TestUserListRegionFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsMatchTheirTexts();
    // Qt Test pairs a slot with its _data twin by name: groups_data() fills the table once, then
    // groups() runs once per row.
    void groups_data();
    void groups();
    void shippedConfigHasEveryRegion();
    void shippedRegionsShareNoCountry();
    void find_data();
    void find();
};

void TestUserListRegionFilter::itemsMatchTheirTexts()
{
    const QList<RegionFilter::Item> &items = RegionFilter::items();
    QCOMPARE(items.size(), 9);
    QCOMPARE(items.first().tag, 1000);
    QCOMPARE(items.first().element, nullptr);
    const QStringList captions{"No",   "CZ + SK", "Europe",   "USA", "North America", "South America",
                               "Asia", "Africa",  "Australia"};
    // Tags follow table order without gaps, so the item at index 4 must have tag 1004 and the
    // caption "North America".
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).tag, 1000 + i);
        QCOMPARE(RegionFilter::englishCaption(items.at(i)), captions.at(i));
    }
    // The element names are not what their captions suggest; the window and the file must agree on them.
    QCOMPARE(items.at(4).element, "FSAm");
    QCOMPARE(items.at(5).element, "FJAm");
    QCOMPARE(items.at(4).itemName, "itFSetNAmerica");
}

void TestUserListRegionFilter::groups_data()
{
    // The column names and types must match the QFETCH lines in groups(); a mismatch only shows at
    // run time.
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<Groups>("expected");

    QTest::newRow("plain") << QByteArray("<FEurope>230,231</FEurope>") << Groups(QList<qint32>{230, 231});
    // Whitespace around each number is dropped and the result is sorted: 262, 230, 231 comes back
    // as 230, 231, 262.
    QTest::newRow("blanks and line breaks")
        << QByteArray("<FEurope>\n  262 ,\t230,\n 231 </FEurope>") << Groups(QList<qint32>{230, 231, 262});
    // A part counts only if all of it is a number, so "23a" is skipped whole and not read as 23.
    QTest::newRow("empty and non-numeric parts skipped")
        << QByteArray("<FEurope>230,,x,23a,231,</FEurope>") << Groups(QList<qint32>{230, 231});
    QTest::newRow("duplicates once, ascending")
        << QByteArray("<FEurope>505,230,505</FEurope>") << Groups(QList<qint32>{230, 505});
    // From here on the expected value is an empty optional, not an empty list: a region without a
    // usable number yields no filter at all.
    QTest::newRow("element without text") << QByteArray("<FEurope/>") << Groups();
    QTest::newRow("only blanks") << QByteArray("<FEurope>  </FEurope>") << Groups();
    QTest::newRow("no number at all") << QByteArray("<FEurope>Europe</FEurope>") << Groups();
    QTest::newRow("missing element") << QByteArray("<FUSA>310</FUSA>") << Groups();
    QTest::newRow("no Filter section") << QByteArray() << Groups();
}

void TestUserListRegionFilter::groups()
{
    QFETCH(QByteArray, filter);
    QFETCH(Groups, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.xml"));
    // Only a null array leaves out the Filter element; the other rows are wrapped in it, including
    // the one that lacks FEurope.
    const QByteArray section = filter.isNull() ? QByteArray() : "<Filter>" + filter + "</Filter>";
    QVERIFY(TestFiles::write(path, "<Config>" + section + "</Config>"));
    AppConfig config;
    QVERIFY(config.load(path));

    QCOMPARE(RegionFilter::groups(config, "FEurope"), expected);
    const std::optional<GroupSet> set = RegionFilter::groupSet(config, "FEurope");
    // Must come before the dereference below: a failed QCOMPARE leaves the function, so set holds
    // a value whenever expected does.
    QCOMPARE(set.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(set->groups(), *expected);
    // A null element, as the first table item has, gives no groups whatever the config contains.
    QCOMPARE(RegionFilter::groups(config, nullptr), Groups());
}

void TestUserListRegionFilter::shippedConfigHasEveryRegion()
{
    AppConfig config;
    QVERIFY(config.load(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Config.xml")));
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        // The "No" entry has no element to look up, and the check below also uses the element as
        // its failure message.
        if (!item.element)
            continue;
        const Groups groups = RegionFilter::groups(config, item.element);
        QVERIFY2(groups && !groups->isEmpty(), item.element);
    }
    QVERIFY(RegionFilter::groups(config, "FCzSk") == Groups(QList<qint32>{230, 231}));
}

void TestUserListRegionFilter::shippedRegionsShareNoCountry()
{
    // Every country code of the shipped list is in exactly one of the continental regions; zone 5 is split
    // between South-East Asia and Oceania.
    AppConfig config;
    QVERIFY(config.load(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Config.xml")));
    CountryCodeTable countries;
    QVERIFY(countries.loadFromFile(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/CountryCode.xml")));
    // FCzSk and FUSA are left out because they are not continents; a code they share with one
    // would be counted twice.
    const char *const continents[] = {"FEurope", "FSAm", "FJAm", "FAsie", "FAfr", "FAus"};
    QHash<qint32, QStringList> regionsOf;
    for (const char *element : continents) {
        // A region without numbers adds nothing here, so its countries show up below as codes with
        // no region.
        for (const qint32 group : RegionFilter::groups(config, element).value_or(QList<qint32>()))
            regionsOf[group] << QLatin1String(element);
    }
    // A set counts a code once even if several rows carry it, which makes its size comparable with
    // the number of keys in regionsOf.
    QSet<qint32> codes;
    for (int row = 0; row < countries.count(); ++row)
        codes.insert(countries.row(row).code);
    // Keeps the loop below from passing on an empty or badly shortened table.
    QVERIFY(codes.size() > 200);
    // An unlisted code gives an empty list and fails with size 0, a code in two regions with size
    // 2; the message names the code and its regions.
    for (const qint32 code : codes)
        QVERIFY2(regionsOf.value(code).size() == 1,
                 qPrintable(QStringLiteral("%1: %2").arg(code).arg(regionsOf.value(code).join(u' '))));
    // And no region lists a code that names no country.
    QCOMPARE(regionsOf.size(), codes.size());

    const QList<qint32> southEastAsia{502, 510, 514, 515, 520, 525, 528};
    for (const qint32 code : southEastAsia)
        QCOMPARE(regionsOf.value(code), QStringList{QStringLiteral("FAsie")});
    for (const qint32 code : {505, 530, 537, 542, 555})
        QCOMPARE(regionsOf.value(code), QStringList{QStringLiteral("FAus")});
}

void TestUserListRegionFilter::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("element"); // null: none

    QTest::newRow("element name") << "FEurope" << QByteArray("FEurope");
    QTest::newRow("element name, other case") << "fsam" << QByteArray("FSAm");
    QTest::newRow("caption") << "South America" << QByteArray("FJAm");
    QTest::newRow("caption, other case") << "cz + sk" << QByteArray("FCzSk");
    // "No" is the caption of the first item, yet the lookup must return null for it just as for an
    // unknown name.
    QTest::newRow("no filter is no region") << "No" << QByteArray();
    QTest::newRow("unknown") << "Antarctica" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void TestUserListRegionFilter::find()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, element);

    const RegionFilter::Item *item = RegionFilter::find(name);
    if (element.isNull()) {
        QCOMPARE(item, nullptr);
    } else {
        // Stops a failed lookup before item is dereferenced in the next line.
        QVERIFY(item);
        // Wrapping the pointer in a QByteArray compares the characters, not the addresses.
        QCOMPARE(QByteArray(item->element), element);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below supplies
// the meta-object code for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestUserListRegionFilter)
#include "tst_userlist_regionfilter.moc"
