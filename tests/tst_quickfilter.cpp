/*
 * Tests the quick filter's two judgements: whether a filter accepts a contact, and whether a newer
 * filter can only shrink what an older one let through. Matching rows are tried against one fixed
 * contact, with all columns searched or a single chosen one. Narrowing rows build two filters from
 * a wider and a narrower text, and an expected yes is then cross-checked by running both filters
 * over sample names.
 */
#include "core/grid/QuickFilter.h"
#include "core/model/ContactView.h"

#include <QTest>

namespace {
using Field = ContactField;

// Brace initialisers rely on this order; narrowing() fills only the second place, the last name.
struct Texts
{
    QString first, last, city, callSign, remarks;
};

ContactView viewOf(qint32 id, const Texts &t)
{
    ContactView v;
    v.id = id;
    // Integer division leaves the leading digits: 2300123 / 10000 = 230. The group rows depend on
    // it, as 23 starts 230 and 30 only ends it.
    v.group = id / 10000;
    v.firstName = t.first;
    v.lastName = t.last;
    v.city = t.city;
    v.callSign = t.callSign;
    v.remarks = t.remarks;
    return v;
}
} // namespace

Q_DECLARE_METATYPE(std::optional<ContactField>)

class TestQuickFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matching_data();
    void matching();
    void narrowing_data();
    void narrowing();
};

void TestQuickFilter::matching_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<ContactField>>("column");
    QTest::addColumn<bool>("accepted");
    // The contact: 2300123, Jiří Novák of Český Krumlov, OK1ABC, remark "repeater".
    const std::optional<Field> all;
    QTest::newRow("empty text: everyone") << QString() << all << true;
    QTest::newRow("blanks only: everyone") << QStringLiteral("   ") << all << true;
    QTest::newRow("accents and case ignored") << QStringLiteral("novak") << all << true;
    QTest::newRow("accented text finds itself") << QStringLiteral("NOVÁK") << all << true;
    QTest::newRow("inside a word") << QStringLiteral("ová") << all << true;
    QTest::newRow("over a blank of the text") << QStringLiteral("ský kr") << all << true;
    QTest::newRow("blanks around the text left out") << QStringLiteral("  jiri ") << all << true;
    QTest::newRow("call sign") << QStringLiteral("ok1a") << all << true;
    QTest::newRow("remarks") << QStringLiteral("peat") << all << true;
    QTest::newRow("no column holds it") << QStringLiteral("praha") << all << false;
    // Each column is searched by itself, so a first name and a last name do not join into one
    // text.
    QTest::newRow("across two columns is no match") << QStringLiteral("jiri novak") << all << false;
    QTest::newRow("ID by its start") << QStringLiteral("2300") << all << true;
    QTest::newRow("whole ID") << QStringLiteral("2300123") << all << true;
    // IDs match from their first digit on: 2300 starts 2300123, while 0123 only ends it and
    // 23001234 has a digit too many.
    QTest::newRow("ID's middle is no match") << QStringLiteral("0123") << all << false;
    QTest::newRow("longer than the ID") << QStringLiteral("23001234") << all << false;
    QTest::newRow("a leading zero is no ID's start") << QStringLiteral("02300") << all << false;
    // 230012300000 does not fit in the qint32 that holds an ID, and the row expects a plain no
    // match.
    QTest::newRow("more digits than any number holds") << QStringLiteral("230012300000") << all << false;
    QTest::newRow("digits inside a text")
        << QStringLiteral("1") << std::optional<Field>(Field::CallSign) << true;
    QTest::newRow("chosen column holds it")
        << QStringLiteral("krum") << std::optional<Field>(Field::City) << true;
    QTest::newRow("other column holds it")
        << QStringLiteral("novak") << std::optional<Field>(Field::City) << false;
    QTest::newRow("group chosen, by its start")
        << QStringLiteral("23") << std::optional<Field>(Field::Group) << true;
    QTest::newRow("group chosen, not its end")
        << QStringLiteral("30") << std::optional<Field>(Field::Group) << false;
    QTest::newRow("ID chosen, names not searched")
        << QStringLiteral("jiri") << std::optional<Field>(Field::Id) << false;
}

void TestQuickFilter::matching()
{
    QFETCH(QString, text);
    QFETCH(std::optional<ContactField>, column);
    QFETCH(bool, accepted);

    const Texts texts{QStringLiteral("Jiří"), QStringLiteral("Novák"), QStringLiteral("Český Krumlov"),
                      QStringLiteral("OK1ABC"), QStringLiteral("repeater")};
    const QuickFilter filter(text, column);
    QCOMPARE(filter.accepts(viewOf(2300123, texts)), accepted);
    // A filter of blanks alone accepts everyone and must also report itself inactive.
    QCOMPARE(filter.isActive(), !QStringView(text).trimmed().isEmpty());
}

void TestQuickFilter::narrowing_data()
{
    QTest::addColumn<QString>("wider");
    QTest::addColumn<QString>("narrower");
    QTest::addColumn<bool>("sameColumn");
    QTest::addColumn<bool>("narrows");
    QTest::newRow("a letter typed on") << QStringLiteral("nov") << QStringLiteral("nová") << true << true;
    QTest::newRow("case and accents of the new letter")
        << QStringLiteral("Nov") << QStringLiteral("nOVA") << true << true;
    // An empty filter accepts everyone, so whatever follows it narrows it.
    QTest::newRow("from nothing") << QString() << QStringLiteral("n") << true << true;
    QTest::newRow("a letter taken back") << QStringLiteral("nova") << QStringLiteral("nov") << true << false;
    // The new text must continue the old one from its start. With IDs matched by their start, 2300
    // accepts contact 2300123 though 300 does not, so a digit put in front can let more through.
    QTest::newRow("a letter typed in front")
        << QStringLiteral("ova") << QStringLiteral("nova") << true << false;
    QTest::newRow("another text") << QStringLiteral("nova") << QStringLiteral("nove") << true << false;
    QTest::newRow("another column") << QStringLiteral("nov") << QStringLiteral("nova") << false << false;
}

void TestQuickFilter::narrowing()
{
    QFETCH(QString, wider);
    QFETCH(QString, narrower);
    QFETCH(bool, sameColumn);
    QFETCH(bool, narrows);

    const QuickFilter before(wider, ContactField::LastName);
    // The other-column case searches all columns, so a city holding nova could pass this filter
    // though the last name fails the older one.
    const QuickFilter after(narrower, sameColumn ? std::optional<Field>(Field::LastName) : std::nullopt);
    QCOMPARE(after.narrows(before), narrows);
    // What narrows must never let a contact through that the wider filter stopped.
    if (narrows) {
        // For Nov followed by nOVA, Novotný and Nov pass the older filter and are stopped by the
        // newer, while Ivanova passes both from inside the word.
        const QStringList names{"Novák", "Nováková", "Novotný", "Ivanova", "Nov", ""};
        for (const QString &name : names) {
            const ContactView v = viewOf(2300001, {{}, name, {}, {}, {}});
            QVERIFY2(!after.accepts(v) || before.accepts(v), qPrintable(name));
        }
    }
}

QTEST_GUILESS_MAIN(TestQuickFilter)
#include "tst_quickfilter.moc"
