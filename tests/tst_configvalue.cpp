/*
 * Table-driven Qt Test suite that pins down how ConfigValue reads integers, addresses, truth words
 * and comma-separated group lists from text, and how it writes truth values and lowercases ASCII.
 * Rows come from the data functions, and a matching test function runs once per row, calling
 * ConfigValue and comparing the result. The parsers return std::optional, so refusal is checked
 * separately from the value. The integer rows serve two tests, and one of these picks out rows by
 * their names, so those names are part of the logic.
 */
#include "core/config/ConfigValue.h"

#include <QTest>

#include <limits>

// Qt Test finds the tests through the meta-object: private slots run in declaration order, and a
// slot with the suffix _data fills the table for the slot of the same name without it. A renamed
// slot therefore loses its rows unless its partner is renamed too.
class TestConfigValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseInteger_data();
    void parseInteger();
    void isIntegerText_data();
    void isIntegerText();
    void parseAddress_data();
    void parseAddress();
    void parseTruth_data();
    void parseTruth();
    void formatTruthReadsBack();
    void parseGroupList_data();
    void parseGroupList();
    void toLowerAscii_data();
    void toLowerAscii();
};

// This table also feeds isIntegerText(), so a new row must hold for both tests. A row refused only
// because its number doesn't fit must also be added to the tag list there.
void TestConfigValue::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    // On rows with readable false the value is never compared; the 0 there only fills the column.
    // Entries must have exactly the column type, as Qt Test checks types when the row is streamed
    // in.
    QTest::addColumn<qint32>("value");

    const qint32 max = std::numeric_limits<qint32>::max();
    const qint32 min = std::numeric_limits<qint32>::min();

    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("decimal") << "230" << true << 230;
    // A leading zero must not select octal, which would turn 0230 into 2 * 64 + 3 * 8 = 152.
    QTest::newRow("leading zeros stay decimal") << "0230" << true << 230;
    QTest::newRow("leading blanks") << "   42" << true << 42;
    QTest::newRow("leading tab") << "\t42" << true << 42;
    QTest::newRow("plus sign") << "+5" << true << 5;
    QTest::newRow("minus sign") << "-5" << true << -5;
    QTest::newRow("blanks before sign") << "  -5" << true << -5;
    QTest::newRow("largest") << "2147483647" << true << max;
    // Out-of-range decimals are refused, not wrapped or clamped. The two limits and their direct
    // neighbours are tested because the negative side reaches one further than the positive.
    QTest::newRow("one above largest") << "2147483648" << false << 0;
    QTest::newRow("smallest") << "-2147483648" << true << min;
    QTest::newRow("one below smallest") << "-2147483649" << false << 0;
    QTest::newRow("twenty digits") << "99999999999999999999" << false << 0;

    QTest::newRow("dollar") << "$1F" << true << 31;
    QTest::newRow("dollar lower case") << "$1f" << true << 31;
    QTest::newRow("x") << "x1f" << true << 31;
    QTest::newRow("capital X") << "X1F" << true << 31;
    QTest::newRow("0x") << "0x1F" << true << 31;
    QTest::newRow("0X mixed digits") << "0XaBc" << true << 0xABC;
    QTest::newRow("hex after blanks") << "  $10" << true << 16;
    // Hexadecimal describes a 32-bit pattern, reinterpreted as two's complement: 0xFFFFFFFF
    // becomes -1 and $80000000 the smallest qint32. Decimal 2147483648, the same pattern as the
    // latter, is refused above.
    QTest::newRow("all 32 bits") << "0xFFFFFFFF" << true << -1;
    QTest::newRow("top bit only") << "$80000000" << true << min;
    // The limit applies to the value, not to the digit count: nine digits with leading zeros still
    // give 255, while 0x100000000 needs a 33rd bit.
    QTest::newRow("nine hex digits with leading zero") << "0x0000000FF" << true << 255;
    QTest::newRow("nine significant hex digits") << "0x100000000" << false << 0;

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("x alone") << "x" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    // Blanks are accepted only in front of the number, so text like this must be trimmed before
    // the call, as the padded pieces of a group list show.
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("two signs") << "--5" << false << 0;
    // A sign belongs to the decimal form only; negative numbers in hexadecimal are written through
    // their top bit.
    QTest::newRow("signed hex") << "-$10" << false << 0;
    QTest::newRow("blank after dollar") << "$ 10" << false << 0;
    QTest::newRow("hex digit past F") << "0x1G" << false << 0;
    QTest::newRow("hex letters without prefix") << "FF" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("trailing junk") << "12abc" << false << 0;
    QTest::newRow("word") << "ten" << false << 0;
    // Blank and tab may lead, a line break may not, so skipping everything that counts as
    // whitespace would be too generous.
    QTest::newRow("leading newline") << "\n5" << false << 0;
    // Unicode classes this character and the next as decimal digits, so a check with
    // QChar::isDigit() would let them through; only 0 to 9 are wanted.
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0663)) << false << 0;
    QTest::newRow("full-width digit") << QString(QChar(0xFF15)) << false << 0;
}

void TestConfigValue::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(qint32, value);

    const std::optional<qint32> parsed = ConfigValue::parseInteger(text);
    // QCOMPARE leaves the function on a mismatch, so the dereference below is reached only when
    // the optional holds a value.
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void TestConfigValue::isIntegerText_data()
{
    parseInteger_data();
}

void TestConfigValue::isIntegerText()
{
    // Every readable integer has the format, and so do the numbers refused only for their size.
    QFETCH(QString, text);
    QFETCH(bool, readable);
    // The shared table has no column for the format alone, so the rows whose text is well formed
    // but too large are recognised by name. Renaming one of them in parseInteger_data() makes this
    // test expect false and fail.
    const QByteArray tag = QTest::currentDataTag();
    const bool tooLarge = tag == "one above largest" || tag == "one below smallest" ||
                          tag == "twenty digits" || tag == "nine significant hex digits";
    QCOMPARE(ConfigValue::isIntegerText(text), readable || tooLarge);
}

void TestConfigValue::parseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<quint32>("value");

    QTest::newRow("dollar") << "$04000000" << true << 0x04000000u;
    QTest::newRow("0x") << "0x04000000" << true << 0x04000000u;
    QTest::newRow("x") << "x04000000" << true << 0x04000000u;
    QTest::newRow("decimal of the same") << "67108864" << true << 0x04000000u;
    QTest::newRow("leading zero is not hex") << "04000000" << true << 4000000u;
    // The same text gives a negative number in parseInteger(); here the bits are kept as unsigned,
    // so $80000000 is 2147483648.
    QTest::newRow("top bit as written") << "$80000000" << true << 0x80000000u;
    QTest::newRow("all bits") << "0xFFFFFFFF" << true << 0xFFFFFFFFu;
    // Decimal keeps the signed range of the integer format; large addresses are written in hexadecimal.
    QTest::newRow("decimal beyond signed range") << "2147483648" << false << 0u;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

void TestConfigValue::parseAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(quint32, value);

    const std::optional<quint32> parsed = ConfigValue::parseAddress(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void TestConfigValue::parseTruth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("value");

    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("upper case") << "TRUE" << true << true;
    QTest::newRow("fALSE") << "fALSE" << true << false;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("-1") << "-1" << true << true;
    QTest::newRow("0") << "0" << true << false;
    // Any nonzero number counts as true, not just 1 and -1.
    QTest::newRow("other number") << "2" << true << true;
    QTest::newRow("hex zero") << "$0" << true << false;
    // Leading blanks are allowed for numbers, following the integer format, but not for the words:
    // " 0" reads as false while " True" is refused.
    QTest::newRow("number after blank") << " 0" << true << false;
    QTest::newRow("yes") << "yes" << false << false;
    QTest::newRow("on") << "on" << false << false;
    QTest::newRow("T") << "T" << false << false;
    QTest::newRow("word after blank") << " True" << false << false;
    QTest::newRow("word before blank") << "True " << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestConfigValue::parseTruth()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(bool, value);

    const std::optional<bool> parsed = ConfigValue::parseTruth(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void TestConfigValue::formatTruthReadsBack()
{
    // True is written as -1, not 1. The exact text is checked as well as the round trip, since
    // parseTruth() would also read back "1" as true.
    QCOMPARE(ConfigValue::formatTruth(true), QStringLiteral("-1"));
    QCOMPARE(ConfigValue::formatTruth(false), QStringLiteral("0"));
    QCOMPARE(ConfigValue::parseTruth(ConfigValue::formatTruth(true)), std::optional<bool>(true));
    QCOMPARE(ConfigValue::parseTruth(ConfigValue::formatTruth(false)), std::optional<bool>(false));
}

void TestConfigValue::parseGroupList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<qint32>>("groups");

    QTest::newRow("two groups") << "230,231" << true << QList<qint32>{230, 231};
    QTest::newRow("one group") << "505" << true << QList<qint32>{505};
    QTest::newRow("blanks around numbers") << " 310 , 311,312 " << true << QList<qint32>{310, 311, 312};
    // Line breaks around a piece are accepted although parseInteger() refuses a leading newline,
    // so pieces need trimming before they are read as integers.
    QTest::newRow("wrapped over lines")
        << "230,\n    231,\r\n    232" << true << QList<qint32>{230, 231, 232};
    QTest::newRow("hexadecimal piece") << "$E6,231" << true << QList<qint32>{230, 231};
    QTest::newRow("order and repeats kept") << "231,230,231" << true << QList<qint32>{231, 230, 231};
    // Empty pieces are dropped, so 230,,231, gives two groups and not a failure.
    QTest::newRow("doubled and trailing commas") << "230,,231," << true << QList<qint32>{230, 231};
    // Text without any number is a readable, empty list, which callers can tell apart from the
    // empty optional of a refused text.
    QTest::newRow("empty") << "" << true << QList<qint32>{};
    QTest::newRow("only blanks") << "   " << true << QList<qint32>{};
    QTest::newRow("only a comma") << "," << true << QList<qint32>{};
    // One bad piece refuses the whole list; 230 and 231 are not returned as a partial result.
    QTest::newRow("one piece not a number") << "230,23x,231" << false << QList<qint32>{};
    QTest::newRow("semicolons") << "230;231" << false << QList<qint32>{};
    QTest::newRow("blank inside a number") << "2 30" << false << QList<qint32>{};
}

void TestConfigValue::parseGroupList()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QList<qint32>, groups);

    const std::optional<QList<qint32>> parsed = ConfigValue::parseGroupList(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, groups);
}

void TestConfigValue::toLowerAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lower");

    QTest::newRow("header word") << "RADIO_ID"
                                 << "radio_id";
    QTest::newRow("mixed with blank and dot") << "No. Radio ID"
                                              << "no. radio id";
    QTest::newRow("already lower") << "callsign"
                                   << "callsign";
    // Only A to Z may change. QString::toLower() would fail these rows, as it also lowers letters
    // such as Ü and Ä.
    QTest::newRow("non-ASCII capitals stay") << QStringLiteral("Ünï") << QStringLiteral("Ünï");
    QTest::newRow("only A to Z change") << QStringLiteral("ÄBC_ÖD") << QStringLiteral("Äbc_Öd");
    QTest::newRow("dotted capital I stays") << QStringLiteral("İD") << QStringLiteral("İd");
    // These are the direct neighbours of A to Z and a to z. They catch a range that is off by one,
    // which would turn @ into ` or [ into { when 32 is added.
    QTest::newRow("characters beside the range") << "@[`{"
                                                 << "@[`{";
    QTest::newRow("empty") << ""
                           << "";
}

void TestConfigValue::toLowerAscii()
{
    QFETCH(QString, text);
    QFETCH(QString, lower);
    QCOMPARE(ConfigValue::toLowerAscii(text), lower);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConfigValue)
#include "tst_configvalue.moc"
