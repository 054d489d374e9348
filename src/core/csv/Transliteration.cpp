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
// Whether all four UTF-16 units in `four` lie between U+0020 and U+007E. The units are below U+0080; then
// none falls below U+0020 (which would borrow into its top bit) and none is U+007F (which would carry into
// bit 7): the lanes never carry into each other, so the order of the units in the word does not matter.
bool isPrintableAscii(std::uint64_t four)
{
    constexpr std::uint64_t ones = 0x0001000100010001ull;
    return (four & (0xFF80 * ones)) == 0 && ((four - 0x20 * ones) & (0x8000 * ones)) == 0 &&
           ((four + ones) & (0x0080 * ones)) == 0;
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
    const qsizetype room = roomFor(text.size(), maxLength);
    if (room == 0)
        return;
    out.resize(start + room);
    char16_t *const dst = reinterpret_cast<char16_t *>(out.data()) + start;
    out.resize(start + (write(dst, text, maxLength) - dst));
}

qsizetype Transliteration::roomFor(qsizetype units, qsizetype maxLength)
{
    // Every unit writes a whole entry of four characters before the length is known, so the room covers
    // the worst case of the text, or the limit plus one overlong entry, whichever is smaller.
    if (maxLength == 0)
        return 0;
    const qsizetype room = units * TransliterationMaxLength;
    if (maxLength >= 0 && maxLength < room)
        return std::min(room, maxLength + TransliterationMaxLength - 1);
    return room;
}

char16_t *Transliteration::write(char16_t *dst, QStringView text, qsizetype maxLength)
{
    const qsizetype limit = maxLength >= 0 ? maxLength : roomFor(text.size(), -1);
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    qsizetype written = 0;
    while (in < end && written < limit) {
        // Printable ASCII, most letters of most lists, stands for itself, four units at a time where it can;
        // the rest goes through the table.
        if (end - in >= 4 && limit - written >= 4) {
            std::uint64_t four;
            std::memcpy(&four, in, sizeof four);
            if (isPrintableAscii(four)) {
                std::memcpy(dst + written, &four, sizeof four);
                in += 4;
                written += 4;
                continue;
            }
        }
        const char16_t unit = *in++;
        if (char16_t(unit - 0x20) < 0x5F) {
            dst[written++] = unit;
            continue;
        }
        const std::uint32_t entry =
            loadEntry(transliterationTable[unit < TransliterationTableSize ? unit : beyondTable]);
        // The entry's four bytes spread to four UTF-16 units and stored at once.
        std::uint64_t units = entry;
        units = (units | (units << 16)) & 0x0000FFFF0000FFFFull;
        units = (units | (units << 8)) & 0x00FF00FF00FF00FFull;
        if constexpr (std::endian::native == std::endian::big)
            units = (units >> 48) | ((units >> 16) & 0xFFFF0000ull) | ((units << 16) & 0xFFFF00000000ull) |
                    (units << 48);
        std::memcpy(dst + written, &units, sizeof units);
        // Entries are NUL-padded with no NUL inside, so the highest non-zero byte gives the length.
        written += (std::bit_width(entry) + 7) / 8;
    }
    return dst + std::min(written, limit);
}

QLatin1StringView Transliteration::replacement(char16_t unit)
{
    if (unit >= TransliterationTableSize)
        return QLatin1StringView("?");
    return QLatin1StringView(transliterationTable[unit]);
}
