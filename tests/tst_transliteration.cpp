/*
 * Checks how Unicode text becomes ASCII for output columns and how those columns are cut to
 * length. The tests climb three layers: the raw replacement table, the Transliteration functions
 * that look text up in it, and OutputTransform, which joins that lookup with a length limit. Most
 * cases come in pairs, where a slot ending in _data fills rows and QtTest runs the slot of the
 * same name once per row. Others compare two ways to the same result, such as a whole text against
 * its single units. The last test follows the settings from the DataModule through CsvFileCommands
 * into a finished OutputTransform.
 */
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/csv/Transliteration.h"
#include "core/csv/TransliterationTable.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <iterator>

namespace {
// Reads the table directly, past the lookup code, so a wrong table and a wrong lookup can be told
// apart. There is no range check: the code must be below TransliterationTableSize.
QString entry(char32_t code)
{
    return QString::fromLatin1(transliterationTable[code]);
}

// Pads to at least four digits, so 0xA0 becomes "U+00A0".
QString hex(char32_t code)
{
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

// The slots share no members; what they have in common is the constant table, so they can run in
// any order or one at a time.
class TestTransliteration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEntryIsShortPrintableAscii();
    void ranges_data();
    void ranges();
    void entries_data();
    void entries();
    void latinExtendedAFollowsDecomposition();
    void removeDiacritics_data();
    void removeDiacritics();
    void transform_data();
    void transform();
    void transliteratedIsNeverCut();
    void appendingMatchesText();
    void wholeTextsEqualTheirUnits();
    void cut_data();
    void cut();
    void fromSettings();
};

// Goes through the whole table and checks the form of each entry, not its meaning: at most four
// characters, each from 0x20 to 0x7E, then zeros to the end of the entry.
void TestTransliteration::everyEntryIsShortPrintableAscii()
{
    // Entries run from 0 to 0x206F. The last row of ranges_data() ends there, and the U+2070 row
    // of removeDiacritics_data() is the first code past it, so a change of size touches both.
    QCOMPARE(std::size(transliterationTable), size_t(0x2070));
    for (int code = 0; code < TransliterationTableSize; ++code) {
        const char *value = transliterationTable[code];
        // The count stops at the entry size, so an entry filled to its last byte is not read on
        // into its neighbour.
        const size_t length = strnlen(value, TransliterationEntrySize);
        QVERIFY2(length <= 4, qPrintable(hex(code)));
        for (size_t i = 0; i < length; ++i)
            QVERIFY2(value[i] >= 0x20 && value[i] < 0x7F, qPrintable(hex(code)));
        // The lookup reads all four bytes, so what follows the text must be padding.
        for (size_t i = length; i < TransliterationEntrySize; ++i)
            QVERIFY2(value[i] == 0, qPrintable(hex(code)));
    }
    // The entries chosen rather than given one by one keep to one or two characters.
    for (const auto &[first, last] : {std::pair{0x0250, 0x02FF}, std::pair{0x0460, 0x05FF}})
        for (int code = first; code <= last; ++code)
            QVERIFY2(entry(code).size() <= 2, qPrintable(hex(code) + u' ' + entry(code)));
}

// Blocks where one replacement holds for the whole span, both ends included. Codes with differing
// neighbours are left to entries_data(): the Hebrew rows, for example, stop at 0x05D2 and go on at
// 0x05EB, and the letters between are sampled there.
void TestTransliteration::ranges_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("expected"); // "self": each character stands for itself

    // Tab, CR and LF are in this block, so "a\tb\r\nc" comes out as "abc" with no blank in place
    // of the breaks.
    QTest::newRow("C0 controls") << 0x0000 << 0x001F << "";
    QTest::newRow("printable ASCII") << 0x0020 << 0x007E << "self";
    QTest::newRow("delete and C1 controls") << 0x007F << 0x009F << "";
    QTest::newRow("combining marks") << 0x0300 << 0x036F << "";
    QTest::newRow("Cyrillic signs and marks") << 0x0482 << 0x0489 << "";
    QTest::newRow("Armenian punctuation") << 0x0559 << 0x055F << "'";
    QTest::newRow("Armenian end") << 0x058B << 0x058F << "";
    // A question mark shows that a character was there, while an empty entry drops it without a
    // trace. The two must not be mixed up, since both pass the check of the table's form.
    QTest::newRow("Hebrew points") << 0x0591 << 0x05C7 << "?";
    QTest::newRow("Hebrew gap") << 0x05C8 << 0x05CF << "";
    QTest::newRow("Hebrew alef to gimel") << 0x05D0 << 0x05D2 << "?";
    QTest::newRow("Hebrew after tav") << 0x05EB << 0x05EE << "";
    QTest::newRow("Yiddish ligatures") << 0x05EF << 0x05F2 << "?";
    QTest::newRow("Hebrew end") << 0x05F5 << 0x05FF << "";
    // The widest block, 6656 codes. It also covers U+1EC5, which is why the Vietnamese row further
    // down expects "Nguy?n".
    QTest::newRow("Arabic to Greek Extended") << 0x0600 << 0x1FFF << "?";
    QTest::newRow("typographic spaces") << 0x2000 << 0x200F << "";
    QTest::newRow("invisible operators") << 0x2060 << 0x206F << "";
}

// The first wrong code ends the row, because QVERIFY2 returns from the method; later codes of the
// block are not looked at in that run.
void TestTransliteration::ranges()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, expected);

    for (int code = first; code <= last; ++code) {
        // For "self" the wanted text is built anew for each code, so 0x41 wants "A"; otherwise one
        // text serves the whole block.
        const QString want = expected == u"self" ? QString(QChar(code)) : expected;
        QVERIFY2(entry(code) == want, qPrintable(hex(code) + u" gives \"" + entry(code) + u'"'));
    }
}

// Single codes with their expected text, named by block and code, such as "Latin-1 U+00A9". Many
// are picked next to entries with another result, so a block shifted by one place fails: Armenian
// 0x0530 gives nothing and 0x0531 gives "A".
void TestTransliteration::entries_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    // The text from qPrintable() lives until the end of the whole statement, long enough for
    // addRow() to format the row's name from it.
    const auto add = [](const char *block, std::initializer_list<std::pair<int, const char *>> rows) {
        for (const auto &[code, expected] : rows)
            QTest::addRow("%s %s", block, qPrintable(hex(code))) << code << QString::fromLatin1(expected);
    };
    // Latin-1, two or three per row of sixteen.
    add("Latin-1", {{0xA0, ""},  {0xA8, "\""},  {0xA9, "(c)"}, {0xAD, ""},   {0xAE, "(R)"}, {0xB1, "+/-"},
                    {0xB4, "'"}, {0xBC, "1/4"}, {0xBF, "?"},   {0xC5, "A"},  {0xC6, "AE"},  {0xC7, "C"},
                    {0xD0, "D"}, {0xD7, "x"},   {0xDE, "P"},   {0xDF, "ss"}, {0xE6, "ae"},  {0xEF, "i"},
                    {0xF0, "d"}, {0xF7, "-"},   {0xFF, "y"}});
    // Latin Extended-A: Czech, Slovak and Polish letters and the letters without an ASCII decomposition.
    add("Latin Extended-A",
        {{0x010C, "C"},  {0x010D, "c"},  {0x0158, "R"}, {0x0159, "r"},  {0x017D, "Z"},  {0x017E, "z"},
         {0x0160, "S"},  {0x0161, "s"},  {0x016E, "U"}, {0x016F, "u"},  {0x011B, "e"},  {0x0148, "n"},
         {0x0165, "t"},  {0x010F, "d"},  {0x013E, "l"}, {0x013A, "l"},  {0x0155, "r"},  {0x0105, "a"},
         {0x0119, "e"},  {0x0142, "l"},  {0x015B, "s"}, {0x017A, "z"},  {0x017C, "z"},  {0x0144, "n"},
         {0x0132, "IJ"}, {0x0133, "ij"}, {0x017F, "s"}, {0x0110, "D"},  {0x0111, "d"},  {0x0126, "H"},
         {0x0127, "h"},  {0x0131, "i"},  {0x0138, "k"}, {0x013F, "L"},  {0x0140, "l"},  {0x0141, "L"},
         {0x0149, "n"},  {0x014A, "N"},  {0x014B, "n"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0166, "T"},
         {0x0167, "t"}});
    // Latin Extended-B, two or three per row.
    add("Latin Extended-B",
        {{0x0180, ""},   {0x0186, "O"},  {0x018F, "E"},  {0x0195, "hv"}, {0x019F, "O"},  {0x01A2, "OI"},
         {0x01AB, "t"},  {0x01BB, "2"},  {0x01BF, "w"},  {0x01C3, "!"},  {0x01C4, ""},   {0x01C5, ""},
         {0x01CC, ""},   {0x01CD, "A"},  {0x01DD, "e"},  {0x01DF, "a"},  {0x01E2, "AE"}, {0x01EF, "z"},
         {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F6, "HV"}, {0x0200, "A"},  {0x020F, "o"},  {0x021A, "T"},
         {0x021F, "h"},  {0x0220, "N"},  {0x0222, "OU"}, {0x0238, "db"}, {0x0239, "qp"}, {0x023F, "s"},
         {0x0241, "?"},  {0x0242, ""},   {0x024F, "y"}});
    // The question marks here are the entries' own text. They are read from the table and do not
    // come from the rule for units beyond it.
    add("phonetic", {{0x0259, "e"}, {0x0294, "?"}, {0x0297, "?"}, {0x02A3, "dz"}});
    // Greek: as listed, also where it differs from the usual romanisation.
    add("Greek",
        {{0x0370, "H"},  {0x0374, ""},   {0x037F, "J"}, {0x0386, "A"},  {0x038B, ""},   {0x0391, "A"},
         {0x0392, "b"},  {0x0398, "TH"}, {0x039E, "x"}, {0x03A2, ""},   {0x03A6, "Ph"}, {0x03A8, "ps"},
         {0x03B1, "a"},  {0x03B2, "y"},  {0x03B3, "o"}, {0x03B8, "th"}, {0x03C2, "s"},  {0x03C6, "ph"},
         {0x03CF, "E"},  {0x03D5, "Ph"}, {0x03DF, "k"}, {0x03E0, "s"},  {0x03EF, "d"},  {0x03F1, "ro"},
         {0x03FD, "C "}, {0x03FF, "c"}});
    // "Shch" uses all four characters an entry may have. The hard and soft signs, 0x042A, 0x042C
    // and their small forms, give nothing.
    add("Cyrillic", {{0x0400, "E"},
                     {0x0404, "YE"},
                     {0x0407, "YI"},
                     {0x0416, "Zh"},
                     {0x0419, "Y"},
                     {0x0425, "Kh"},
                     {0x0429, "Shch"},
                     {0x042A, ""},
                     {0x042C, ""},
                     {0x042E, "Yu"},
                     {0x0436, "zh"},
                     {0x0449, "shch"},
                     {0x044A, ""},
                     {0x044C, ""},
                     {0x044F, "ya"},
                     {0x0454, "ye"},
                     {0x0457, "yi"},
                     {0x045F, "d"}});
    // A capital that needs two letters raises just the first, as in "Ks" for 0x046E, so the result
    // reads well at the start of a word.
    add("Cyrillic extended", {{0x046E, "Ks"},
                              {0x046F, "ks"},
                              {0x0470, "Ps"},
                              {0x0471, "ps"},
                              {0x0490, "G"},
                              {0x0491, "g"},
                              {0x04A2, "Ng"},
                              {0x04A3, "ng"}});
    add("Armenian", {{0x0530, ""},
                     {0x0531, "A"},
                     {0x053D, "Kh"},
                     {0x0557, ""},
                     {0x0558, ""},
                     {0x0561, "a"},
                     {0x056D, "kh"},
                     {0x0588, ""},
                     {0x0589, ":"}});
    // These codes lie at the seams of the Hebrew rows in ranges_data(): 0x05D3 follows the "?"
    // block, 0x05EA is the last before the empty one, and 0x05F3 and 0x05F4 sit between the
    // ligatures and the end.
    add("Hebrew", {{0x0590, ""},
                   {0x05D3, "D"},
                   {0x05D4, "H"},
                   {0x05D5, "V"},
                   {0x05EA, "T"},
                   {0x05F3, "'"},
                   {0x05F4, "\""}});
    // The first row starts right after the vanishing spaces that end at 0x200F, and 0x205F is the
    // last code before the invisible operators.
    add("punctuation",
        {{0x2010, "-"},  {0x2016, "||"},  {0x2018, "'"},    {0x201C, "\""}, {0x201E, ","},  {0x2020, "+"},
         {0x2021, "++"}, {0x2026, "..."}, {0x2027, "."},    {0x2028, ""},   {0x202F, ""},   {0x2030, "%"},
         {0x2031, "%%"}, {0x2037, "\"'"}, {0x203C, "!!"},   {0x203F, "_"},  {0x2047, "??"}, {0x2048, "?!"},
         {0x204F, ";"},  {0x2050, "@"},   {0x2057, "\"\""}, {0x205E, "|"},  {0x205F, ""}});
}

// Checks each code twice, in the raw table and through replacement(). If just the second check
// fails, the lookup is at fault and the table is right.
void TestTransliteration::entries()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(entry(code), expected);
    // The cast to char16_t loses nothing, since the codes listed lie below 0x2070.
    QCOMPARE(QString(Transliteration::replacement(char16_t(code))), expected);
}

// Derives the expected letter from Qt: decompose, drop the combining marks, and compare if what is
// left is ASCII. U+010D falls apart into "c" and a caron, so "c" is expected. U+0142 does not
// decompose, so it is counted as an entry of the table's own.
void TestTransliteration::latinExtendedAFollowsDecomposition()
{
    // Checked against Qt's own normalisation, independent of the table's generator.
    int ownEntries = 0;
    for (char16_t code = 0x0100; code < 0x0180; ++code) {
        QString plain;
        // The compatibility form is needed, not just the canonical one: it also splits U+0132 into
        // "IJ" and turns U+017F into "s".
        for (const QChar c : QString(QChar(code)).normalized(QString::NormalizationForm_KD)) {
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        }
        bool ascii = true;
        for (const QChar c : plain)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QVERIFY2(entry(code) == plain, qPrintable(hex(code) + u" gives " + entry(code)));
        else
            ++ownEntries; // checked one by one in entries()
    }
    // The seventeen are 0110, 0111, 0126, 0127, 0131, 0138, 013F to 0142, 0149 to 014B, 0152,
    // 0153, 0166 and 0167. Each has a row in entries_data(); another count would mean that a
    // letter is checked nowhere.
    QCOMPARE(ownEntries, 17);
}

// Whole texts without a length limit. The input and the output may differ in length both ways, as
// replacements run from none to four characters.
void TestTransliteration::removeDiacritics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain ASCII") << "OK1ABC Jan"
                                 << "OK1ABC Jan";
    QTest::newRow("Czech") << "Dvořák"
                           << "Dvorak";
    QTest::newRow("German umlaut") << "Müller"
                                   << "Muller";
    QTest::newRow("sharp s") << "Straße"
                             << "Strasse";
    QTest::newRow("Polish") << "Łódź"
                            << "Lodz";
    // Nineteen letters on each side, in the same order as in the row of capitals below, so the
    // position of a difference names the letter.
    QTest::newRow("Czech, Slovak, Polish small") << "čřžšůěňťďľĺŕąęłśźżń"
                                                 << "crzsuentdllraelszzn";
    QTest::newRow("Czech, Slovak, Polish capital") << "ČŘŽŠŮĚŇŤĎĽĹŔĄĘŁŚŹŻŃ"
                                                   << "CRZSUENTDLLRAELSZZN";
    QTest::newRow("ligature OE") << "Œuvre"
                                 << "OEuvre";
    QTest::newRow("Danish") << "Ærø"
                            << "AEro";
    // The base letter is plain ASCII and stays; U+0301 falls in the block of combining marks that
    // give nothing.
    QTest::newRow("decomposed accent") << "Cafe\u0301"
                                       << "Cafe";
    // One capital letter becomes "Shch", so four letters come out as seven characters.
    QTest::newRow("Cyrillic shch") << "Щука"
                                   << "Shchuka";
    QTest::newRow("Cyrillic yu") << "Юрий"
                                 << "Yuriy";
    QTest::newRow("hard sign vanishes") << "Объект"
                                        << "Obekt";
    QTest::newRow("Greek") << "Αθήνα"
                           << "Athena";
    // Here the table gives "o" for small gamma but "g" for the capital, so the two in the first
    // name come out differently.
    QTest::newRow("Greek beta and gamma as listed") << "Γιώργος Βέροια"
                                                    << "gioroos beroia";
    // The space is dropped and not turned into a plain blank, so the two words run together. The
    // en space below behaves the same.
    QTest::newRow("no-break space") << "Jan\u00A0Novak"
                                    << "JanNovak";
    QTest::newRow("en space") << "Jan\u2002Novak"
                              << "JanNovak";
    QTest::newRow("soft hyphen") << "Jan\u00ADNovak"
                                 << "JanNovak";
    QTest::newRow("tab and line breaks") << "a\tb\r\nc"
                                         << "abc";
    QTest::newRow("curly quotes and dash") << "\u201EAhoj\u201C \u2013 OK"
                                           << ",Ahoj\" - OK";
    QTest::newRow("digraph Dz with caron vanishes") << "a\u01C5b"
                                                    << "ab";
    QTest::newRow("euro sign") << "5 \u20AC"
                               << "5 ?";
    // U+2070 has no entry; a unit at or above the table's size becomes a question mark without a
    // read from the table.
    QTest::newRow("first unit beyond the table") << "\u2070"
                                                 << "?";
    // U+1EC5 does have an entry, and that entry is a question mark. The result looks like that of
    // the row above but comes by the other path.
    QTest::newRow("Vietnamese through the table") << "Nguy\u1EC5n"
                                                  << "Nguy?n";
    QTest::newRow("CJK") << "王小明"
                         << "???";
    // The lookup works on UTF-16 units. Both halves of the surrogate pair lie beyond the table,
    // and each gives its own question mark.
    QTest::newRow("emoji is two units") << "Jan 😀"
                                        << "Jan ??";
    // A lone surrogate cannot be written as an escape in a string literal, so it is put in through
    // arg().
    QTest::newRow("lone high surrogate") << QStringLiteral("a%1b").arg(QChar(0xD83D)) << "a?b";
}

void TestTransliteration::removeDiacritics()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Transliteration::transliterate(text), expected);
}

// With the limit on, the result holds at most limitValue minus shorter characters. With it off,
// neither number has an effect.
void TestTransliteration::transform_data()
{
    QTest::addColumn<bool>("keepDiacritics");
    QTest::addColumn<bool>("lengthLimit");
    QTest::addColumn<int>("limitValue");
    QTest::addColumn<int>("shorter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Cut first, this would give "Skoda AEr": nine characters where eight were asked for.
    QTest::newRow("transliterate, then cut") << false << true << 8 << 0 << "Škoda Ærø"
                                             << "Skoda AE";
    // "Zhukovskiy" and the blank take eleven characters, which leaves five of sixteen for the
    // second word: "Shchu".
    QTest::newRow("limit counts output characters") << false << true << 16 << 0 << "Жуковский Щукин"
                                                    << "Zhukovskiy Shchu";
    QTest::newRow("exactly the limit") << false << true << 8 << 0 << "Jan Novy"
                                       << "Jan Novy";
    QTest::newRow("one over the limit") << false << true << 8 << 0 << "Jan Novak"
                                        << "Jan Nova";
    // Ten units go in and two of them vanish, so the eight that remain fit the limit uncut.
    QTest::newRow("vanishing characters make room") << false << true << 8 << 0 << "Jan\u00A0\u00ADNovak"
                                                    << "JanNovak";
    // 16 - 1 leaves 15 characters, which ends the text after "Cech".
    QTest::newRow("one shorter") << false << true << 16 << 1 << "Frýdlant v Čechách"
                                 << "Frydlant v Cech";
    // 1 - 1 leaves no room, and the result is empty.
    QTest::newRow("shorter than the limit allows") << false << true << 1 << 1 << "Praha"
                                                   << "";
    QTest::newRow("limit off, transliterated")
        << false << false << 8 << 1 << QString(60, u'ř') << QString(60, u'r');
    // Seven letters and two question marks make nine characters. The cut at eight falls between
    // the marks, which does no harm once they are plain ASCII.
    QTest::newRow("emoji becomes two characters") << false << true << 8 << 0 << "abcdefg😀"
                                                  << "abcdefg?";
    QTest::newRow("empty") << false << true << 8 << 0 << ""
                           << "";
    QTest::newRow("diacritics kept") << true << false << 8 << 0 << "Dvořák Ærø"
                                     << "Dvořák Ærø";
    QTest::newRow("diacritics kept, cut") << true << true << 4 << 0 << "Dvořák"
                                          << "Dvoř";
    QTest::newRow("diacritics kept, one shorter") << true << true << 5 << 1 << "Dvořák"
                                                  << "Dvoř";
    // With diacritics kept, a surrogate pair counts as one character: seven letters and the emoji
    // fill the limit of eight although they take nine units.
    QTest::newRow("surrogate pair kept whole") << true << true << 8 << 0 << "abcdefg😀x"
                                               << "abcdefg😀";
    // At seven characters the cut falls before the emoji; half a pair must never be left at the
    // end.
    QTest::newRow("surrogate pair left out whole") << true << true << 8 << 1 << "abcdefg😀x"
                                                   << "abcdefg";
    QTest::newRow("pairs only") << true << true << 2 << 0 << "😀😁😂"
                                << "😀😁";
}

void TestTransliteration::transform()
{
    QFETCH(bool, keepDiacritics);
    QFETCH(bool, lengthLimit);
    QFETCH(int, limitValue);
    QFETCH(int, shorter);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    const OutputTransform transform(keepDiacritics, lengthLimit, limitValue);
    QCOMPARE(transform.text(value, shorter), expected);
}

// The call sign has ten characters and the limit is eight, yet transliterated() returns it at full
// length. It follows the diacritics setting but not the limit; text() is the one that cuts.
void TestTransliteration::transliteratedIsNeverCut()
{
    const QString callSign = QStringLiteral("OK1ŘÁDEK/P");
    QCOMPARE(OutputTransform(false, true, 8).transliterated(callSign), QStringLiteral("OK1RADEK/P"));
    QCOMPARE(OutputTransform(true, true, 8).transliterated(callSign), callSign);
}

// Builds random texts and works out the expected result one unit at a time from the table, then
// compares it with the result for the whole text, first uncut and then with a limit.
void TestTransliteration::wholeTextsEqualTheirUnits()
{
    // Runs of printable ASCII are copied several units at a time; texts that mix them with the units
    // around their edges (controls, DEL, Latin-1, other scripts, surrogates) must still give unit by unit
    // what the table says, cut at any limit.
    const QList<char16_t> pool{u' ', u'A', u'z',   u'~',   u'!',   0x00,   0x1F,   0x7F,   0x80,
                               0xA0, 0xE9, 0x0160, 0x0416, 0x4E2D, 0xD83D, 0xDE00, 0x2070, 0xFFFF};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(2026);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // From 0 to 23 units, so empty texts and runs too short for copying in groups occur as
        // well.
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i) {
            // Mostly letters, so that runs of four and more occur.
            text += random.bounded(3) > 0 ? QChar(u'a' + random.bounded(26))
                                          : QChar(pool[random.bounded(pool.size())]);
        }
        QString expected;
        for (const QChar c : text)
            expected += c.unicode() < TransliterationTableSize ? entry(c.unicode()) : QStringLiteral("?");
        QCOMPARE(Transliteration::transliterate(text), expected);
        // From 0 to 19 output characters: the limit may be zero, lie beyond the text, or fall
        // inside a replacement. With limit 1, U+0416 gives "Z" from its "Zh".
        const int limit = random.bounded(20);
        QString cut;
        Transliteration::appendTransliteration(cut, text, limit);
        QCOMPARE(cut, expected.left(limit));
    }
}

// Builds one line by appending and another from separately made columns, and compares them at the
// end. Each value goes in twice, once as a column that may be cut and once as one that may not.
void TestTransliteration::appendingMatchesText()
{
    // A writer appends its columns to one line; each must equal the column on its own, whatever stands
    // before it, and a copy of the line taken before must not change.
    const QStringList values{"Škoda Ærø", "", "Жуковский Щукин", "王小明", "Jan\u00A0Novák", "abcdefg😀x"};
    // Covers transliteration with and without a limit, and kept diacritics with a limit, where
    // pairs have to stay whole while being appended.
    for (const OutputTransform &transform :
         {OutputTransform(false, true, 8), OutputTransform(false, false, 8),
          OutputTransform(true, true, 8)}) {
        // The line starts with text already in it, so a limit wrongly counted from the start of
        // the line would show.
        QString line = QStringLiteral("\"1\",\"2300001\"");
        QString expected = line;
        for (const QString &value : values) {
            // Taken before the comma is added; the start of the line must still equal this copy
            // after the append.
            const QString before = line;
            line += u',';
            transform.appendText(line, value, 1);
            expected += u',' + transform.text(value, 1);
            QCOMPARE(line.first(before.size()), before);

            line += u',';
            transform.appendTransliterated(line, value);
            expected += u',' + transform.transliterated(value);
        }
        QCOMPARE(line, expected);
    }
}

// Here n counts characters, a surrogate pair as one and a lone surrogate as one too. Zero and
// negative counts give an empty text.
void TestTransliteration::cut_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shorter than n") << "OK1ABC" << 8 << "OK1ABC";
    QTest::newRow("exactly n") << "OK1ABCDE" << 8 << "OK1ABCDE";
    QTest::newRow("longer than n") << "OK1ABCDEF" << 8 << "OK1ABCDE";
    QTest::newRow("diacritics count once") << "ŘÁDEK" << 2 << "ŘÁ";
    // Three characters are four units, so a cut by units would leave half of the emoji.
    QTest::newRow("pair at the end kept") << "ab😀c" << 3 << "ab😀";
    QTest::newRow("pair at the end left out") << "ab😀c" << 2 << "ab";
    QTest::newRow("lone surrogate is one character")
        << QStringLiteral("a%1bc").arg(QChar(0xDE00)) << 2 << QStringLiteral("a%1").arg(QChar(0xDE00));
    QTest::newRow("zero") << "OK1ABC" << 0 << "";
    QTest::newRow("negative") << "OK1ABC" << -3 << "";
    QTest::newRow("empty") << "" << 8 << "";
}

void TestTransliteration::cut()
{
    QFETCH(QString, value);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(OutputTransform::cut(value, n), expected);
}

// Follows the three settings from the DataModule into an OutputTransform, for both ways of writing
// text.
void TestTransliteration::fromSettings()
{
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    // The folder and the interaction are declared before the DataModule and so are destroyed after
    // it.
    DataModule dm(DataFolder(dir.path()), ui);

    NullProgress progress;
    const CsvFileCommands commands(dm, ui, progress);
    // The settings change after the commands object was built, so outputTransform() has to read
    // them when it is called, not keep those from its construction.
    dm.keepDiacritics = false;
    dm.limitLength = true;
    dm.lengthLimit = 12;
    const OutputTransform cutting = commands.outputTransform();
    QCOMPARE(cutting.keepsDiacritics(), false);
    QCOMPARE(cutting.limitsLength(), true);
    QCOMPARE(cutting.limitValue(), 12);
    // Twelve characters end after "Kralo"; the full name has fourteen.
    QCOMPARE(cutting.text(u"Hradec Králové"), QStringLiteral("Hradec Kralo"));

    dm.keepDiacritics = true;
    dm.limitLength = false;
    // lengthLimit is still 12 here, yet the fourteen characters come through whole, because
    // limitLength is off.
    const OutputTransform keeping = commands.outputTransform();
    QCOMPARE(keeping.text(u"Hradec Králové"), QStringLiteral("Hradec Králové"));
}

// Runs with a core application and no window system, which is enough for tests of text.
QTEST_GUILESS_MAIN(TestTransliteration)
#include "tst_transliteration.moc"
