/*
 * Checks how CountryCodeTable reads codes and country names from XML fixtures and finds a country
 * by its code. Qt Test runs load once for each row of load_data; each test builds its own table,
 * so their order does not matter. The result of a load, the open state and the rows are compared
 * separately, because a load can fail and still leave an open table holding the rows read before
 * the failure.
 */
#include "core/config/CountryCodeTable.h"

#include <QTest>

namespace {
QString countryFixture(const char *name)
{
    return QStringLiteral(VELMORA_TEST_FIXTURES "/config/country/") + QString::fromLatin1(name);
}
} // namespace

class TestCountryCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void rowsOfAFile();
    void reloadReplacesRows();
    void firstRowNamesACode();
    void lookupSeesRowsAddedLater();
};

void TestCountryCodes::load_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<qint32>>("codes");

    // 262 appears twice: a repeated code stays as a second row, and the rows keep the order of the
    // file.
    QTest::newRow("valid") << countryFixture("valid.xml") << true << true
                           << QList<qint32>{230, 231, 262, 262, 356, 999, 232};
    // The rows before the failure stay and the table is open, so their hints still show names.
    QTest::newRow("third code unreadable")
        << countryFixture("third-code-unreadable.xml") << false << true << QList<qint32>{230, 231};
    QTest::newRow("second code missing")
        << countryFixture("code-missing.xml") << false << true << QList<qint32>{230};
    QTest::newRow("not well-formed") << countryFixture("broken.xml") << false << false << QList<qint32>{};
    // A root without entries loads successfully with no rows, whereas a file without a root fails
    // and leaves the table closed.
    QTest::newRow("empty root") << countryFixture("empty-root.xml") << true << true << QList<qint32>{};
    QTest::newRow("no root element") << countryFixture("no-root.xml") << false << false << QList<qint32>{};
    QTest::newRow("missing file") << countryFixture("does-not-exist.xml") << false << false
                                  << QList<qint32>{};
}

void TestCountryCodes::load()
{
    QFETCH(QString, path);
    QFETCH(bool, loaded);
    QFETCH(bool, open);
    QFETCH(QList<qint32>, codes);

    CountryCodeTable table;
    QCOMPARE(table.loadFromFile(path), loaded);
    QCOMPARE(table.isOpen(), open);
    QList<qint32> read;
    for (int i = 0; i < table.count(); ++i)
        read.append(table.row(i).code);
    QCOMPARE(read, codes);
    // Every row read names its country.
    for (qint32 code : codes)
        QVERIFY(table.countryOf(code));
}

void TestCountryCodes::rowsOfAFile()
{
    CountryCodeTable table;
    QVERIFY(table.loadFromFile(countryFixture("valid.xml")));
    QCOMPARE(table.count(), 7);
    QCOMPARE(table.row(0).country, QStringLiteral("Czech Republic"));
    // The code is hexadecimal: $E7 is 14 * 16 + 7 = 231, the second code expected of this fixture.
    QCOMPARE(table.row(1).country, QStringLiteral("Slovakia")); // entry element of another name, code "$E7"
    // 45 characters, cut to 40.
    QCOMPARE(table.row(4).country, QStringLiteral("Svatý Kryštof a Nevis, Svatá Lucie, Gren"));
    QCOMPARE(table.row(5).country, QString()); // no Country attribute
    QCOMPARE(table.row(6).country, QStringLiteral("Österreich"));
}

void TestCountryCodes::reloadReplacesRows()
{
    CountryCodeTable table;
    QVERIFY(table.loadFromFile(countryFixture("valid.xml")));
    QVERIFY(table.countryOf(230));
    // A failed load drops the rows of the earlier one too, so 230 can no longer be found below.
    QVERIFY(!table.loadFromFile(countryFixture("broken.xml")));
    QCOMPARE(table.count(), 0);
    QVERIFY(!table.isOpen());
    QCOMPARE(table.countryOf(230), std::nullopt);
}

void TestCountryCodes::firstRowNamesACode()
{
    CountryCodeTable table;
    QVERIFY(table.loadFromFile(countryFixture("valid.xml")));
    // 262 belongs to rows 2 and 3; the lookup gives the country of the earlier row.
    QCOMPARE(table.countryOf(262), std::optional<QString>(QStringLiteral("Germany")));
    QCOMPARE(table.countryOf(231), std::optional<QString>(QStringLiteral("Slovakia")));
    // A known code without a country gives an empty string, while an unknown code gives nullopt.
    // Callers must keep the two apart.
    QCOMPARE(table.countryOf(999), std::optional<QString>(QString()));
    QCOMPARE(table.countryOf(1), std::nullopt);
}

void TestCountryCodes::lookupSeesRowsAddedLater()
{
    CountryCodeTable table;
    table.append(700, QStringLiteral("First"));
    // This lookup comes before further rows are added, so a result or index kept from it must not
    // hide 701 or let "Second" replace "First".
    QCOMPARE(table.countryOf(700), std::optional<QString>(QStringLiteral("First")));
    table.append(700, QStringLiteral("Second"));
    table.append(701, QStringLiteral("Third"));
    QCOMPARE(table.countryOf(700), std::optional<QString>(QStringLiteral("First")));
    QCOMPARE(table.countryOf(701), std::optional<QString>(QStringLiteral("Third")));
    table.clear();
    QCOMPARE(table.countryOf(700), std::nullopt);
    table.append(700, QStringLiteral("Again"));
    QCOMPARE(table.countryOf(700), std::optional<QString>(QStringLiteral("Again")));
}

QTEST_GUILESS_MAIN(TestCountryCodes)
#include "tst_countrycodes.moc"
