#include "core/lang/CaptionWords.h"
#include "core/lang/TextTable.h"

#include <QtTest>

class TestCaptionWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void captions_data();
    void captions();
    void gridText_data();
    void gridText();
};

namespace {

// What QCOMPARE prints for a rule's result.
QString shown(const std::optional<QString> &caption)
{
    return caption ? u'"' + *caption + u'"' : QStringLiteral("(none)");
}

} // namespace

void TestCaptionWords::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("only blanks and breaks") << QStringLiteral(" \t\r\n ") << QStringList();
    QTest::newRow("one word") << QStringLiteral("Group") << QStringList{"Group"};
    QTest::newRow("blanks around") << QStringLiteral("  Call   Alert  ") << QStringList{"Call", "Alert"};
    QTest::newRow("tab and line breaks")
        << QStringLiteral("Call\tAlert\r\nnow\nthen") << QStringList{"Call", "Alert", "now", "then"};
    QTest::newRow("other control characters") << QString(QStringLiteral("a\x01"
                                                                        "b\x1f"
                                                                        "c\x7f"
                                                                        "d") +
                                                         QChar(0x85) + u'e')
                                              << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("no-break space joins")
        << QStringLiteral("Call\u00a0Alert now") << QStringList{QStringLiteral("Call\u00a0Alert"), "now"};
    QTest::newRow("quoted part is one word")
        << QStringLiteral("\"Call Alert\" now") << QStringList{"Call Alert", "now"};
    QTest::newRow("quoted part keeps breaks") << QStringLiteral("x \"a\tb\"") << QStringList{"x", "a\tb"};
    QTest::newRow("word ends at the closing quote")
        << QStringLiteral("\"Call\"Alert") << QStringList{"Call", "Alert"};
    QTest::newRow("quote inside a word is a letter")
        << QStringLiteral("O\"Neil Street") << QStringList{"O\"Neil", "Street"};
    QTest::newRow("doubled quote inside quotes")
        << QStringLiteral("\"say \"\"hi\"\"\" x") << QStringList{"say \"hi\"", "x"};
    QTest::newRow("empty quotes are an empty word") << QStringLiteral("\"\" x") << QStringList{"", "x"};
    QTest::newRow("unclosed quote runs to the end") << QStringLiteral("a \"b c") << QStringList{"a", "b c"};
    QTest::newRow("Czech letters") << QStringLiteral("Volací značka") << QStringList{"Volací", "značka"};
}

void TestCaptionWords::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(CaptionWords::words(text), expected);
}

void TestCaptionWords::captions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("three"); // threeWordCaption
    QTest::addColumn<QString>("two");   // twoWordCaption
    QTest::addColumn<QString>("name");  // nameCaption
    const QString none = QStringLiteral("(none)");

    QTest::newRow("empty") << QString() << none << none << none;
    QTest::newRow("one word") << QStringLiteral("Jméno") << none << none << QStringLiteral("\"Jméno\"");
    QTest::newRow("two words") << QStringLiteral("Call Type") << none << QStringLiteral("\"Call\r\nType\"")
                               << QStringLiteral("\"Call\r\nType\"");
    QTest::newRow("three words") << QStringLiteral("Typ  volání\tnyní")
                                 << QStringLiteral("\"Typ\r\nvolání nyní\"")
                                 << QStringLiteral("\"Typ\r\nvolání\"") << none;
    QTest::newRow("extra words dropped") << QStringLiteral("a b c d e") << QStringLiteral("\"a\r\nb c\"")
                                         << QStringLiteral("\"a\r\nb\"") << none;
    QTest::newRow("quoted pair counts once")
        << QStringLiteral("\"Call Alert\" now") << none << QStringLiteral("\"Call Alert\r\nnow\"")
        << QStringLiteral("\"Call Alert\r\nnow\"");
    QTest::newRow("line break already in the text")
        << QStringLiteral("First\r\nName") << none << QStringLiteral("\"First\r\nName\"")
        << QStringLiteral("\"First\r\nName\"");
}

void TestCaptionWords::captions()
{
    QFETCH(QString, text);
    QFETCH(QString, three);
    QFETCH(QString, two);
    QFETCH(QString, name);
    QCOMPARE(shown(CaptionWords::threeWordCaption(text)), three);
    QCOMPARE(shown(CaptionWords::twoWordCaption(text)), two);
    QCOMPARE(shown(CaptionWords::nameCaption(text)), name);
}

void TestCaptionWords::gridText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text"); // "(none)" for a failed look-up
    QTest::addColumn<QString>("expected");
    const QString none = QStringLiteral("(none)");
    const QString current = QStringLiteral("Old\r\ncaption");

    QTest::newRow("look-up failed") << "GridDclCity" << none << "City";
    QTest::newRow("whole text, blanks kept") << "GridDclState"
                                             << " Stát / kraj "
                                             << " Stát / kraj ";
    QTest::newRow("call alert, three words") << "GridDclCAlert"
                                             << "Výstraha volání nyní"
                                             << "Výstraha\r\nvolání nyní";
    QTest::newRow("call alert, two words") << "GridDclCAlert"
                                           << "Call Alert"
                                           << "Call\r\nAlert";
    QTest::newRow("call type, one word") << "GridDclCType"
                                         << "Typ"
                                         << "Call\r\nType";
    QTest::newRow("call type, two words") << "GridDclCType"
                                          << "Typ volání"
                                          << "Typ\r\nvolání";
    QTest::newRow("call sign, one word") << "GridDclCSign"
                                         << "Značka"
                                         << "Call\r\nSignature";
    QTest::newRow("first name, one word") << "GridDclName1"
                                          << "Jméno"
                                          << "Jméno";
    QTest::newRow("first name, three words") << "GridDclName1"
                                             << "Křestní jméno osoby" << current;
    QTest::newRow("first name, failed look-up") << "GridDclName1" << none << "First\r\nName";
    QTest::newRow("last name, two words") << "GridDclName2"
                                          << "Last Name"
                                          << "Last\r\nName";
    QTest::newRow("last name, no word") << "GridDclName2"
                                        << "\t" << current;
    QTest::newRow("contact grid empty text") << "GridNoDataText"
                                             << "No data"
                                             << "<No data>";
    QTest::newRow("list grid empty text") << "GridNoData"
                                          << "Nic"
                                          << "<Nic>";
    QTest::newRow("list grid empty text, failed") << "GridNoData" << none << "<No data to display>";
}

void TestCaptionWords::gridText()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString builtIn = TextTable::builtIn(u"Grid", key);
    QVERIFY2(!builtIn.isNull(), qPrintable(key));
    const std::optional<QString> lookedUp = text == u"(none)" ? std::nullopt : std::optional<QString>(text);
    QCOMPARE(CaptionWords::gridText(key, lookedUp, builtIn, QStringLiteral("Old\r\ncaption")), expected);
}

QTEST_GUILESS_MAIN(TestCaptionWords)
#include "tst_captionwords.moc"
