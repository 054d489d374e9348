#include "core/csv/Transliteration.h"

#include "core/csv/TransliterationTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {
// A code unit beyond the table gives "?", which is the entry of "?" itself.
constexpr char16_t beyondTable = u'?';

// The four characters of an entry in one word, the first in the lowest byte.
std::uint32_t loadEntry(const char *bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
    return word;
}
} // namespace

QString Transliteration::transliterate(QStringView text)
{
    QString out;
    appendTransliteration(out, text);
    return out;
}

void Transliteration::appendTransliteration(QString &out, QStringView text, qsizetype maxLength)
{
    const qsizetype start = out.size();
    // Every unit writes a whole entry of four characters before the length is known, so the room covers
    // the worst case of the text, or the limit plus one overlong entry, whichever is smaller.
    qsizetype room = text.size() * TransliterationMaxLength;
    if (maxLength >= 0 && maxLength < room)
        room = std::min(room, maxLength + TransliterationMaxLength - 1);
    if (room == 0 || maxLength == 0)
        return;
    out.resize(start + room);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    const qsizetype limit = maxLength >= 0 ? maxLength : room;

    qsizetype written = 0;
    for (const QChar c : text) {
        if (written >= limit)
            break;
        // No branch on the kind of character: names mix scripts, and a mispredicted branch per letter
        // costs more than the table lookup it would save.
        const char16_t unit = c.unicode();
        const std::uint32_t entry =
            loadEntry(transliterationTable[unit < TransliterationTableSize ? unit : beyondTable]);
        dst[written] = char16_t(entry & 0xFF);
        dst[written + 1] = char16_t((entry >> 8) & 0xFF);
        dst[written + 2] = char16_t((entry >> 16) & 0xFF);
        dst[written + 3] = char16_t(entry >> 24);
        // Entries are NUL-padded with no NUL inside, so the highest non-zero byte gives the length.
        written += (std::bit_width(entry) + 7) / 8;
    }
    out.resize(start + std::min(written, limit));
}

QLatin1StringView Transliteration::replacement(char16_t unit)
{
    if (unit >= TransliterationTableSize)
        return QLatin1StringView("?");
    return QLatin1StringView(transliterationTable[unit]);
}
