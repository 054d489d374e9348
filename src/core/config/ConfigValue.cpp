/*
 * Turns the text of hand-editable data files into numbers, addresses, truth values and group
 * lists, and does the two small conversions back to text. Numeric readings go through parseBits,
 * which picks hexadecimal or decimal by the prefix and yields 32 raw bits; parseInteger views them
 * as signed, parseAddress as unsigned, and truth values and lists build on parseInteger.
 * Unreadable text gives nullopt, so a caller can tell it from a real 0. No state is kept between
 * calls.
 */
#include "core/config/ConfigValue.h"

#include <algorithm>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<quint32> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    // Wider than the result: the range check after each digit keeps the value below 2^32, so the
    // next multiplication by 16 cannot overflow however long the text is.
    quint64 value = 0;
    for (QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // Leading zeros are harmless; only a value wider than 32 bits is refused.
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    return quint32(value);
}

std::optional<qint32> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // The limit is a magnitude, one larger below zero: "-2147483648" is read, "2147483648" is
    // refused. Widening to 64 bits before negating matters, because the smallest qint32 has no
    // positive counterpart in 32 bits.
    const qint64 limit =
        negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return qint32(negative ? -value : value);
}

// The bit pattern of an integer value, shared by the signed and the address readings.
std::optional<quint32> parseBits(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    // A prefix with nothing after it fails in parseHex. A sign before a prefix is not accepted:
    // "-$10" falls through to parseDecimal, which stops at the "$".
    if (text.front() == u'$' || text.front() == u'x' || text.front() == u'X')
        return parseHex(text.sliced(1));
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        return parseHex(text.sliced(2));
    // A negative decimal becomes its two's complement pattern: "-1" gives 0xFFFFFFFF, which
    // parseInteger turns back into -1 and parseAddress returns as 4294967295.
    if (const std::optional<qint32> value = parseDecimal(text))
        return quint32(*value);
    return std::nullopt;
}

// Strips line breaks too, at both ends, whereas parseBits skips only leading spaces and tabs and
// would refuse "230 " for its trailing blank.
QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && text.front().isSpace())
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

std::optional<qint32> ConfigValue::parseInteger(QStringView text)
{
    if (const std::optional<quint32> bits = parseBits(text))
        return qint32(*bits);
    return std::nullopt;
}

// Repeats the prefix rules of parseBits without computing a value, so a change to the accepted
// forms must be made in both places. "4294967296" passes here although parseInteger refuses it.
bool ConfigValue::isIntegerText(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    QStringView digits = text;
    bool hex = false;
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X')) {
        digits = text.sliced(1);
        hex = true;
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits = text.sliced(2);
        hex = true;
    } else if (text.startsWith(u'+') || text.startsWith(u'-')) {
        digits = text.sliced(1);
    }
    if (digits.isEmpty())
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [hex](QChar c) { return hex ? hexDigitValue(c) >= 0 : (c >= u'0' && c <= u'9'); });
}

std::optional<quint32> ConfigValue::parseAddress(QStringView text)
{
    return parseBits(text);
}

std::optional<bool> ConfigValue::parseTruth(QStringView text)
{
    // Numbers are tried first, so "2" and "$1" are true and "$0" is false. The words must match
    // the whole text: " 1" is read, " true" is not.
    if (const std::optional<qint32> number = parseInteger(text))
        return *number != 0;
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString ConfigValue::formatTruth(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

std::optional<QList<qint32>> ConfigValue::parseGroupList(QStringView text)
{
    QList<qint32> groups;
    for (QStringView piece : text.tokenize(u',')) {
        piece = trimmed(piece);
        if (piece.isEmpty())
            continue;
        const std::optional<qint32> group = parseInteger(piece);
        // Drops the groups collected so far: "230,abc,231" gives nullopt, not a list holding 230.
        if (!group)
            return std::nullopt;
        groups.append(*group);
    }
    return groups;
}

QString ConfigValue::toLowerAscii(QStringView text)
{
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}
