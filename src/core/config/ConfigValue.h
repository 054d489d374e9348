#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The value formats of the data files. Hand-edited files are common, so every reader says "unreadable"
// rather than guessing; the caller then falls back to its default.
class ConfigValue
{
public:
    // Decimal, optionally signed, within the signed 32-bit range; or hexadecimal after "$", "x" or "0x", up
    // to 32 bits, taken as the bit pattern (0xFFFFFFFF is -1). Leading blanks are skipped; anything else,
    // trailing blanks included, makes the value unreadable.
    static std::optional<qint32> parseInteger(QStringView text);
    // True when the text has the integer format above, whatever the size of the number, so a reader can tell
    // a number it refuses as too large from a text that is no number at all.
    static bool isIntegerText(QStringView text);
    // The same format as an unsigned memory address: hexadecimal with the top bit set is taken as written.
    static std::optional<quint32> parseAddress(QStringView text);
    // A number (0 is false, any other true) or the word True or False in any letter case.
    static std::optional<bool> parseTruth(QStringView text);
    // The form in which the program writes a truth value: "-1" or "0".
    static QString formatTruth(bool value);
    // Group numbers separated by commas, for example "230, 231". Whitespace around each number is ignored, so
    // a long list may be wrapped over several lines, and empty pieces (doubled or trailing commas) are
    // skipped. A piece that is not a number makes the whole list unreadable, so a typing error is reported
    // instead of silently narrowing a region. An empty text is an empty list.
    static std::optional<QList<qint32>> parseGroupList(QStringView text);
    // Lower case for the letters A to Z only; other letters stay as written. A profile's CSV header values
    // and a CSV file's header line are both folded by this one rule before they are compared, so they agree
    // whatever the locale or Unicode case tables say.
    static QString toLowerAscii(QStringView text);
};
