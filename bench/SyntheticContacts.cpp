/*
 * Draws contacts from a random generator with a fixed seed. make() settles the pool of country
 * codes, then draws IDs until it has enough distinct ones, filling in a contact as each ID is
 * accepted. name() takes its syllables from the same generator, so the order of the draws is part
 * of the result: adding, removing or moving one changes the contacts that follow.
 */
#include "SyntheticContacts.h"

#include "core/model/GroupRule.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {
// Names built from syllables, so that like the real list most last names are rare and first names repeat.
QString name(QRandomGenerator &random, const QStringList &syllables, int parts)
{
    QString text;
    for (int i = 0; i < parts; ++i)
        text += syllables[random.bounded(syllables.size())];
    // Needs at least one character, so parts must be 1 or more and no syllable may be empty.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::vector<Contact> SyntheticContacts::make(int count, bool shuffled)
{
    static const QStringList syllables{"no",  "vá",  "k",   "ko",  "wal", "ski", "mül", "ler",
                                       "sm",  "ith", "dvo", "řák", "čer", "mák", "ja",  "ro",
                                       "šík", "ива", "нов", "πα",  "δό",  "που", "los", "an",
                                       "der", "son", "ber", "ger", "ez",  "ma",  "ri",  "o"};
    static const QStringList first{"Jan",   "Petr",    "Zdeněk", "John",   "Mike",  "Hans-Jürgen",
                                   "Олег",  "Γιώργος", "José",   "Łukasz", "Søren", "Ahmet",
                                   "David", "Pavel",   "Tomáš",  "Chris"};
    static const QStringList cities{"Praha",  "Brno",  "Denver",  "München", "Kraków", "Москва", "São Paulo",
                                    "Zürich", "Plzeň", "Ostrava", "Tokyo",   "Madrid", "Athína", "Reykjavík"};
    // Seven-digit IDs: a country code and four digits, 10,000 IDs a code.
    QList<int> countries;
    for (int code = 202; code <= 262; code += 2)
        countries << code;
    for (int code = 302; code <= 316; ++code)
        countries << code;
    countries << 425 << 440 << 505 << 520 << 730 << 724;
    // A list beyond what these codes hold draws on every code from 200 to 799.
    if (count > 300000) {
        for (int code = 200; code < 800; ++code) {
            if (!countries.contains(code))
                countries << code;
        }
    }
    QRandomGenerator random(42);
    std::vector<Contact> contacts;
    contacts.reserve(size_t(count));
    QSet<qint32> used;
    // A repeated ID is drawn again before anything else is drawn for it. Up to 300,000 contacts
    // share 52 codes, or 520,000 IDs, so repeats stay affordable. The count must not exceed
    // 6,000,000, what 600 codes hold, because the loop ends only when that many distinct IDs are
    // found.
    while (int(contacts.size()) < count) {
        // Code 230 with 2000 drawn gives 2302000.
        const qint32 id = countries[random.bounded(countries.size())] * 10000 + qint32(random.bounded(10000));
        if (used.contains(id))
            continue;
        used.insert(id);
        Contact c;
        c.id = id;
        c.group = GroupRule::fromId(id);
        c.callAlert = 0;
        c.callType = int(random.bounded(3));
        c.firstName = first[random.bounded(first.size())];
        c.lastName = name(random, syllables, 2 + int(random.bounded(3)));
        c.city = cities[random.bounded(cities.size())];
        c.callSign =
            QStringLiteral("OK%1%2").arg(random.bounded(10)).arg(name(random, syllables, 1).toUpper());
        c.state = QStringLiteral("State %1").arg(random.bounded(60));
        c.country = QStringLiteral("Country %1").arg(random.bounded(40));
        contacts.push_back(c);
    }
    // The draws already come in random order, so a shuffled list just skips the sort and holds the
    // same contacts.
    if (!shuffled) {
        std::sort(contacts.begin(), contacts.end(),
                  [](const Contact &a, const Contact &b) { return *a.id < *b.id; });
    }
    return contacts;
}
