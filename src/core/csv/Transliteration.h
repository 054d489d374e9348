#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// Replaces every character of a text by its plain-ASCII approximation from `transliterationTable`, for radios
// that show nothing else. Works by UTF-16 code unit: a unit from U+2070 upwards, either half of a surrogate
// pair included, becomes "?", so a character outside the Basic Multilingual Plane becomes "??". The result is
// plain ASCII; it can be longer (Щ gives four letters) or shorter (accents and soft signs vanish).
class Transliteration
{
public:
    static QString transliterate(QStringView text);
    // Appends the transliteration of `text` to `out`, stopping once `maxLength` characters were appended
    // (a negative `maxLength` appends all). Never allocates more than `out` grows by.
    static void appendTransliteration(QString &out, QStringView text, qsizetype maxLength = -1);
    // The units write() may touch for a text of `units` code units: more than it keeps, as it writes
    // whole table entries.
    static qsizetype roomFor(qsizetype units, qsizetype maxLength = -1);
    // Writes the transliteration at `dst`, which has roomFor() units, and returns the end of what it kept.
    static char16_t *write(char16_t *dst, QStringView text, qsizetype maxLength = -1);
    // The replacement of one code unit.
    static QLatin1StringView replacement(char16_t unit);
};
