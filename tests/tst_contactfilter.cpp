// The rules behind the user list's filters: a column's header filter, the region and the header filters
// together, the distinct values a header filter offers, and the region lists of Config.xml.
#include "TestContacts.h"
#include "core/config/AppConfig.h"
#include "core/grid/ColumnFilter.h"
#include "core/grid/ColumnValueCounts.h"
#include "core/grid/ContactFilter.h"
#include "core/model/ContactTable.h"
#include "core/online/RegionFilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Match = ColumnFilter::TextMatch;
using Values = QList<ColumnValueCounts::Value>;

Q_DECLARE_METATYPE(ColumnFilter::TextMatch)
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(std::optional<QList<qint32>>)

namespace {
// A small user list: three countries, a user without a group, repeated and empty names.
struct UserList
{
    ContactTable table;

    UserList()
    {
        table.open();
        using TestContacts::contact;
        QList<Contact> users = {
            contact(2300001, "Jan", QString::fromUtf8("Novák")),
            contact(2300002, "Petr", "Novak"),
            contact(2310001, "Jan", "Kral"),
            contact(2620001, "Hans", QString::fromUtf8("Müller")),
            contact(3100001, "", "Smith"),
            contact(3100002, "Jane", ""),
        };
        users.last().group.reset();
        for (const Contact &c : users) {
            if (!table.appendRecord(c))
                qFatal("duplicate in the fixture");
        }
    }

    // The IDs that pass, in ID order.
    QList<qint32> passing(const ContactFilter &filter) const
    {
        QList<qint32> ids;
        for (int row = 0; row < table.count(); ++row) {
            if (filter.accepts(table.view(row)))
                ids << *table.idAt(row);
        }
        return ids;
    }
};

ColumnFilter textCondition(Match match, const QString &text)
{
    ColumnFilter filter;
    filter.setTextCondition(match, text);
    return filter;
}

ColumnFilter checked(const QStringList &values)
{
    ColumnFilter filter;
    filter.setCheckedValues(values);
    return filter;
}
} // namespace

class TestContactFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnFilter_data();
    void columnFilter();
    void regionAndHeaderFiltersCombine();
    void clearingTheGroupColumnKeepsNameFilters();
    void otherColumnsDecideWhatAFilterOffers();
    void valueCounts();
    void regionGroups_data();
    void regionGroups();
    void regionItems();
};

void TestContactFilter::columnFilter_data()
{
    QTest::addColumn<std::optional<QStringList>>("checkedValues");
    QTest::addColumn<Match>("match");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    const auto all = std::optional<QStringList>();
    const auto only = [](const QStringList &values) {
        return std::optional<QStringList>(values);
    };

    QTest::newRow("nothing chosen") << all << Match::Contains << ""
                                    << "Jan" << true;
    QTest::newRow("checked value") << only({"Jan", "Petr"}) << Match::Contains << ""
                                   << "Jan" << true;
    QTest::newRow("unchecked value") << only({"Jan", "Petr"}) << Match::Contains << ""
                                     << "Jana" << false;
    QTest::newRow("none checked") << only({}) << Match::Contains << ""
                                  << "Jan" << false;
    QTest::newRow("blank checked") << only({""}) << Match::Contains << ""
                                   << "" << true;
    QTest::newRow("blank not checked") << only({"Jan"}) << Match::Contains << ""
                                       << "" << false;
    QTest::newRow("contains, inside") << all << Match::Contains << "ova"
                                      << "Novakova" << true;
    QTest::newRow("contains, other case and accents")
        << all << Match::Contains << "NOVAK" << QString::fromUtf8("Nováková") << true;
    QTest::newRow("contains, accent in the condition")
        << all << Match::Contains << QString::fromUtf8("nová") << "Novak" << true;
    QTest::newRow("contains, missing") << all << Match::Contains << "ovo"
                                       << "Novak" << false;
    QTest::newRow("contains, at the end") << all << Match::Contains << "vak"
                                          << "Novak" << true;
    QTest::newRow("contains, longer than the value") << all << Match::Contains << "Novakova"
                                                     << "Nova" << false;
    QTest::newRow("begins with") << all << Match::BeginsWith << "no"
                                 << "Novak" << true;
    QTest::newRow("begins with, inside only") << all << Match::BeginsWith << "vak"
                                              << "Novak" << false;
    QTest::newRow("begins with, longer than the value") << all << Match::BeginsWith << "Novakova"
                                                        << "Nova" << false;
    QTest::newRow("begins with, empty value") << all << Match::BeginsWith << "a"
                                              << "" << false;
    QTest::newRow("checked and condition both pass") << only({"Jan", "Jana"}) << Match::BeginsWith << "ja"
                                                     << "Jana" << true;
    QTest::newRow("checked, condition fails") << only({"Jan", "Petr"}) << Match::BeginsWith << "ja"
                                              << "Petr" << false;
}

void TestContactFilter::columnFilter()
{
    QFETCH(std::optional<QStringList>, checkedValues);
    QFETCH(Match, match);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    ColumnFilter filter;
    filter.setCheckedValues(checkedValues);
    filter.setTextCondition(match, text);
    QCOMPARE(filter.accepts(value), accepted);
    QCOMPARE(filter.isActive(), checkedValues.has_value() || !text.isEmpty());
    // A copy filters alike: the model keeps copies of the page's filter.
    const ColumnFilter copy = filter;
    QCOMPARE(copy.accepts(value), accepted);
}

void TestContactFilter::regionAndHeaderFiltersCombine()
{
    UserList users;
    ContactFilter filter;
    QVERIFY(filter.isEmpty());
    QCOMPARE(users.passing(filter).size(), 6);

    filter.setRegion({231, 230});
    QCOMPARE(users.passing(filter), (QList<qint32>{2300001, 2300002, 2310001}));
    // A user without a group is in no region.
    filter.setRegion({310});
    QCOMPARE(users.passing(filter), (QList<qint32>{3100001}));

    filter.setRegion({230, 231});
    filter.setColumnFilter(ContactField::FirstName, checked({"Jan"}));
    QCOMPARE(users.passing(filter), (QList<qint32>{2300001, 2310001}));
    filter.setColumnFilter(ContactField::LastName, textCondition(Match::BeginsWith, "nov"));
    QCOMPARE(users.passing(filter), (QList<qint32>{2300001}));
    // A group's header filter narrows the region further.
    filter.setColumnFilter(ContactField::Group, checked({"231"}));
    QCOMPARE(users.passing(filter), QList<qint32>());

    // An inactive filter removes the column's filter.
    filter.setColumnFilter(ContactField::Group, ColumnFilter());
    QVERIFY(!filter.hasColumnFilter(ContactField::Group));
    QCOMPARE(users.passing(filter), (QList<qint32>{2300001}));
}

void TestContactFilter::clearingTheGroupColumnKeepsNameFilters()
{
    UserList users;
    ContactFilter filter;
    filter.setRegion({262});
    filter.setColumnFilter(ContactField::Group, checked({"262"}));
    filter.setColumnFilter(ContactField::FirstName, textCondition(Match::Contains, "an"));
    QCOMPARE(users.passing(filter), (QList<qint32>{2620001}));

    filter.clearColumn(ContactField::Group);
    QVERIFY(!filter.hasRegion());
    QVERIFY(!filter.hasColumnFilter(ContactField::Group));
    QVERIFY(filter.hasColumnFilter(ContactField::FirstName));
    QCOMPARE(users.passing(filter), (QList<qint32>{2300001, 2310001, 2620001, 3100002}));

    filter.clear();
    QVERIFY(filter.isEmpty());
}

void TestContactFilter::otherColumnsDecideWhatAFilterOffers()
{
    UserList users;
    ContactFilter filter;
    filter.setRegion({230, 231});
    filter.setColumnFilter(ContactField::FirstName, checked({"Petr"}));
    const auto offered = [&](ContactField field) {
        return ColumnValueCounts::compute(users.table, field, [&](const ContactView &contact) {
            return filter.acceptsExcept(contact, field);
        });
    };
    // The first names of the region, though only Petr is checked; the last names of Petr alone.
    QCOMPARE(offered(ContactField::FirstName), (Values{{"Jan", 2}, {"Petr", 1}}));
    QCOMPARE(offered(ContactField::LastName), (Values{{"Novak", 1}}));
}

void TestContactFilter::valueCounts()
{
    UserList users;
    // Texts in the grid's order, accents beside their letters, the empty name first.
    QCOMPARE(ColumnValueCounts::compute(users.table, ContactField::LastName),
             (Values{{"", 1},
                     {"Kral", 1},
                     {QString::fromUtf8("Müller"), 1},
                     {"Novak", 1},
                     {QString::fromUtf8("Novák"), 1},
                     {"Smith", 1}}));
    QCOMPARE(ColumnValueCounts::compute(users.table, ContactField::FirstName),
             (Values{{"", 1}, {"Hans", 1}, {"Jan", 2}, {"Jane", 1}, {"Petr", 1}}));
    // Numbers in numeric order, a missing group as the empty value.
    QCOMPARE(ColumnValueCounts::compute(users.table, ContactField::Group),
             (Values{{"", 1}, {"230", 2}, {"231", 1}, {"262", 1}, {"310", 1}}));
    ContactTable empty;
    empty.open();
    QCOMPARE(ColumnValueCounts::compute(empty, ContactField::FirstName), Values());
}

void TestContactFilter::regionGroups_data()
{
    QTest::addColumn<QByteArray>("filterElement");
    QTest::addColumn<std::optional<QList<qint32>>>("groups");
    const auto none = std::optional<QList<qint32>>();
    const auto list = [](const QList<qint32> &groups) {
        return std::optional<QList<qint32>>(groups);
    };
    QTest::newRow("plain") << QByteArray("<FEurope>230,231,262</FEurope>") << list({230, 231, 262});
    QTest::newRow("blanks and line breaks")
        << QByteArray("<FEurope> 230 , 231,\n\t262 </FEurope>") << list({230, 231, 262});
    // Blanks are taken away around a number only: "2 30" is no number.
    QTest::newRow("blank inside a number") << QByteArray("<FEurope>2 30,231</FEurope>") << list({231});
    QTest::newRow("empty and odd pieces skipped")
        << QByteArray("<FEurope>,230,,abc,231x,262,</FEurope>") << list({230, 262});
    QTest::newRow("no number at all") << QByteArray("<FEurope>abc</FEurope>") << none;
    QTest::newRow("missing") << QByteArray("<FUSA>310</FUSA>") << none;
    QTest::newRow("empty") << QByteArray("<FEurope></FEurope>") << none;
    QTest::newRow("blanks only") << QByteArray("<FEurope>  \n </FEurope>") << none;
    QTest::newRow("no Filter element") << QByteArray() << none;
}

void TestContactFilter::regionGroups()
{
    QFETCH(QByteArray, filterElement);
    QFETCH(std::optional<QList<qint32>>, groups);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("Config.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray filter =
        filterElement.isNull() ? QByteArray() : "<Filter>" + filterElement + "</Filter>";
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config><Global/>" + filter + "</Config>\n");
    file.close();
    AppConfig config;
    QVERIFY(config.load(file.fileName()));
    QCOMPARE(RegionFilter::groups(config, "FEurope"), groups);
}

void TestContactFilter::regionItems()
{
    // The navigation items' tags follow one another, and only the first shows every user.
    const QList<RegionFilter::Item> &items = RegionFilter::items();
    QCOMPARE(items.size(), 9);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).tag, qint32(1000 + i));
        QCOMPARE(items.at(i).element == nullptr, i == 0);
    }
    QCOMPARE(QLatin1String(items.at(2).element), QLatin1String("FEurope"));
}

QTEST_GUILESS_MAIN(TestContactFilter)
#include "tst_contactfilter.moc"
