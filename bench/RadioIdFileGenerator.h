#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Makes a file shaped like the public RadioID user list, for benchmarks that must not depend on a download:
// the header RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY, IDs ascending by country code, names
// and places in the scripts of the countries (Latin with diacritics, Cyrillic, Greek, CJK), and what the real
// list is known to hold: the literal text "None" in fields, fields of a single blank, trailing blanks, empty
// states, and one call sign holding several consecutive IDs. The same seed gives the same bytes. The list
// has no quoting and no commas inside values, so it opens as a BlueDV file.
class RadioIdFileGenerator
{
public:
    static constexpr quint32 defaultSeed = 2025;

    enum class Scripts
    {
        // Each user's texts come from the user's own country: mostly Latin, as in the real list.
        ByCountry,
        // Each name, city and state is drawn from any country, so every few fields change script (Latin
        // with diacritics, Cyrillic, Greek, CJK): the hard case for transliteration and for text storage.
        Mixed
    };

    static QByteArray generate(int users, quint32 seed = defaultSeed, Scripts scripts = Scripts::ByCountry);
    // False, with the reason in `error` when given, if the file cannot be written.
    static bool writeFile(const QString &path, int users, quint32 seed = defaultSeed,
                          QString *error = nullptr, Scripts scripts = Scripts::ByCountry);
    // "mixed" or "country" (the default) from a benchmark's arguments.
    static Scripts scriptsFromArguments(const QStringList &arguments);
    static const char *name(Scripts scripts);
};
