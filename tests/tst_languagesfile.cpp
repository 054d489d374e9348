/*
 * Guards the shipped language file against drifting from the table of texts built into the
 * program. The setup step loads English and Czech into two InterfaceTexts objects that the tests
 * share and only read; QtTest runs it ahead of the other tests and their _data functions. Most
 * checks look texts up by section and key and examine wording, blanks, word counts or filter
 * layout. One walks the XML itself, to find entries that a lookup by table key would never reveal.
 */
#include "ScriptedInteraction.h"
#include "core/lang/InterfaceTexts.h"
#include "core/lang/LanguageFile.h"
#include "core/lang/TextTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString shippedFile = QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Languages.xml");

// The file may break lines as LF or as CR LF; the reader hands either on as it stands.
QString unifyLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool startsWithBlank(const QString &text)
{
    return !text.isEmpty() && text.front().isSpace();
}

bool endsWithBlank(const QString &text)
{
    return !text.isEmpty() && text.back().isSpace();
}

// Column captions are split at runs of blanks, line breaks and other control characters.
qsizetype wordCount(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\p{Cc}]+"));
    // Skipping empty parts keeps separators at either end from counting as words, so a caption
    // with a trailing line break gives its true count and an empty text gives 0.
    return text.split(separators, Qt::SkipEmptyParts).size();
}

} // namespace

// Checks the Languages.xml that ships with the program against the keys the program asks for.
class TestLanguagesFile : public QObject
{
    Q_OBJECT

private:
    // Language 0 and language 1 of the same file, both null until initTestCase() has run.
    std::unique_ptr<InterfaceTexts> m_english;
    std::unique_ptr<InterfaceTexts> m_czech;

private Q_SLOTS:
    void initTestCase();
    void everyKey_data();
    void everyKey();
    void fileHoldsOnlyTableKeys_data();
    void fileHoldsOnlyTableKeys();
    void czechGridCaptionsSplit_data();
    void czechGridCaptionsSplit();
    void fileFiltersArePairs_data();
    void fileFiltersArePairs();
};

void TestLanguagesFile::initTestCase()
{
    // A failure in this function keeps QtTest from running the tests, so none of them meets a null
    // pointer.
    QVERIFY2(QFile::exists(shippedFile), qPrintable(shippedFile));
    m_english = std::make_unique<InterfaceTexts>(shippedFile);
    m_czech = std::make_unique<InterfaceTexts>(shippedFile);
    ScriptedInteraction ui;
    m_english->load(0, ui);
    m_czech->load(1, ui);
    QCOMPARE(ui.texts(), QStringList());
}

void TestLanguagesFile::everyKey_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("builtIn");
    for (const TextTable::Entry &entry : TextTable::entries()) {
        QTest::addRow("%s/%s", entry.section, entry.key)
            << QString::fromLatin1(entry.section) << QString::fromLatin1(entry.key) << entry.builtIn;
    }
}

void TestLanguagesFile::everyKey()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, builtIn);
    const std::optional<QString> english = m_english->lookup(section, key);
    const std::optional<QString> czech = m_czech->lookup(section, key);

    // The one key that has to be absent: both lookups must give no value, and the early return
    // keeps the dereferences below from being reached.
    if (key == u"msgErrCrc1") {
        QVERIFY2(!english && !czech, "this text is empty in every language");
        return;
    }
    QVERIFY2(english, "missing in English");
    QVERIFY2(czech, "missing in Czech");
    // U+FFFD is what a decoder puts in place of bytes it cannot read, so finding it points to a
    // text stored in the wrong encoding.
    QVERIFY2(!english->contains(QChar::ReplacementCharacter), qPrintable(*english));
    QVERIFY2(!czech->contains(QChar::ReplacementCharacter), qPrintable(*czech));

    // The built-in form of these two has angle brackets that the file leaves out: 7 characters in
    // the file match 9 in the table. lbWebInfo is exempt from the comparison of wording, but not
    // from the other checks.
    if (key == u"GridNoDataText" || key == u"GridNoData")
        QCOMPARE(QString(u'<' + *english + u'>'), builtIn);
    else if (key != u"lbWebInfo")
        QCOMPARE(unifyLineBreaks(*english), unifyLineBreaks(builtIn));

    // Texts are joined with names and numbers, so a blank at either end belongs in every language.
    QCOMPARE(startsWithBlank(*czech), startsWithBlank(*english));
    QCOMPARE(endsWithBlank(*czech), endsWithBlank(*english));
}

void TestLanguagesFile::fileHoldsOnlyTableKeys_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QStringList>("repeated");
    const LanguageFile::Result file = LanguageFile::read(shippedFile);
    // Returns on failure, so file.document is used only after a successful load.
    QCOMPARE(file.status, LanguageFile::Status::Loaded);
    for (const char *language : {"English", "Czech"}) {
        // The program reads the first of a repeated section or key only, and never one the table lacks:
        // both are translations that are never shown.
        QStringList unknown;
        QStringList repeated;
        // Holds section names and section/key names together; an XML name cannot contain a slash,
        // so the two never clash. It is not cleared between sections: a second Grid section that
        // repeats a key of the first reports both Grid and that key.
        QStringList seen;
        for (const pugi::xml_node section : file.document->document_element().child(language).children()) {
            if (section.type() != pugi::node_element)
                continue;
            const QString sectionName = QString::fromUtf8(section.name());
            if (seen.contains(sectionName))
                repeated << sectionName;
            seen << sectionName;
            for (const pugi::xml_node key : section.children()) {
                if (key.type() != pugi::node_element)
                    continue;
                const QString name = sectionName + u'/' + QString::fromUtf8(key.name());
                const auto inTable = [&](const TextTable::Entry &entry) {
                    // Both parts have to match exactly, case included, so a known key under the
                    // wrong section counts as unknown.
                    return QLatin1StringView(entry.section) == sectionName &&
                           QLatin1StringView(entry.key) == QLatin1StringView(key.name());
                };
                if (std::none_of(TextTable::entries().cbegin(), TextTable::entries().cend(), inTable))
                    unknown << name;
                if (seen.contains(name))
                    repeated << name;
                seen << name;
            }
        }
        QTest::newRow(language) << QString::fromLatin1(language) << unknown << repeated;
    }
}

void TestLanguagesFile::fileHoldsOnlyTableKeys()
{
    QFETCH(QString, language);
    QFETCH(QStringList, unknown);
    QFETCH(QStringList, repeated);
    QVERIFY2(unknown.isEmpty(), qPrintable(language + u": " + unknown.join(u", ")));
    QVERIFY2(repeated.isEmpty(), qPrintable(language + u": " + repeated.join(u", ")));
}

void TestLanguagesFile::czechGridCaptionsSplit_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("fewestWords");
    QTest::addColumn<int>("mostWords");
    // Fewer words and the header falls back to English; more and the name captions are not changed at all.
    QTest::newRow("GridDclCAlert") << "GridDclCAlert" << 3 << 3;
    QTest::newRow("GridDclCType") << "GridDclCType" << 2 << 2;
    QTest::newRow("GridDclCSign") << "GridDclCSign" << 2 << 2;
    QTest::newRow("GridDclName1") << "GridDclName1" << 1 << 2;
    QTest::newRow("GridDclName2") << "GridDclName2" << 1 << 2;
}

void TestLanguagesFile::czechGridCaptionsSplit()
{
    QFETCH(QString, key);
    QFETCH(int, fewestWords);
    QFETCH(int, mostWords);
    const QString text = m_czech->text(u"Grid", key);
    QVERIFY2(wordCount(text) >= fewestWords && wordCount(text) <= mostWords, qPrintable(text));
}

void TestLanguagesFile::fileFiltersArePairs_data()
{
    QTest::addColumn<QString>("text");
    for (const char *key : {"dlgOpenCsvFilter", "dlgSaveCsvFilter"}) {
        // The texts can be read here because initTestCase() has run before the rows are built.
        QTest::addRow("English %s", key) << m_english->text(u"Dialog", QString::fromLatin1(key));
        QTest::addRow("Czech %s", key) << m_czech->text(u"Dialog", QString::fromLatin1(key));
    }
}

void TestLanguagesFile::fileFiltersArePairs()
{
    // Description and pattern alternate; an odd count would shift every pattern into a description.
    QFETCH(QString, text);
    // A text such as A|*.a|B|*.b gives four parts with the patterns at 1 and 3. An empty text
    // gives one empty part and fails the parity check.
    const QStringList parts = text.split(u'|');
    QCOMPARE(parts.size() % 2, 0);
    for (qsizetype i = 1; i < parts.size(); i += 2)
        QVERIFY2(parts[i].startsWith(u'*'), qPrintable(parts[i]));
}

QTEST_GUILESS_MAIN(TestLanguagesFile)
#include "tst_languagesfile.moc"
