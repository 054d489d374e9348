#pragma once

#include <QStringView>
#include <string>
#include <string_view>

// The order in which the grid sorts and groups texts. Letters compare first without regard to case and
// accents ("novák" beside "Novak", "Čermák" among the C's), so a user finds a name where the alphabet puts
// it whatever the source's spelling; the exact text decides only between texts that fold alike, so the
// order is total and two texts compare equal only when they are the same.
//
// The folding is a fixed table over UTF-16 units rather than the locale's collation: it costs a table read
// per character, so 300,000 names sort in a fraction of the time, and the order is the same on every
// machine and in both interface languages.
class TextOrder
{
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(QStringView a, QStringView b);
    // The first four folded units as one number: prefixKey(a) < prefixKey(b) implies compare(a, b) < 0,
    // so a sort can settle most comparisons on integers.
    static quint64 prefixKey(QStringView text);
    // The unit with its accent removed and its case folded; other units unchanged.
    static char16_t fold(char16_t unit);

    // A search key: the text folded once, so a search folds only the texts it looks through.
    static std::u16string folded(QStringView text);
    // Whether the text, folded, holds (or starts with) a key made by folded(); the empty key is in every
    // text.
    static bool foldedContains(QStringView text, std::u16string_view key);
    static bool foldedStartsWith(QStringView text, std::u16string_view key);
};
