#include "core/model/DecimalText.h"

#include <QString>

#include <algorithm>

std::optional<qint32> DecimalText::toInt(QStringView text)
{
    // Up to nine digits always fit into 32 bits; anything else (signs, blanks, ten digits) takes the
    // general way, so the results never differ.
    if (!text.isEmpty() && text.size() <= 9) {
        quint32 value = 0; // unsigned, so that a text of other characters cannot overflow it
        bool digits = true;
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            digits &= unit >= u'0' && unit <= u'9';
            value = value * 10 + quint32(unit - u'0');
        }
        if (digits)
            return qint32(value);
    }
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

char16_t *DecimalText::write(char16_t *out, qint32 value)
{
    char16_t digits[maxLength];
    char16_t *const end = digits + maxLength;
    char16_t *p = end;
    qint64 rest = value;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        *--p = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative)
        *--p = u'-';
    return std::copy(p, end, out);
}
