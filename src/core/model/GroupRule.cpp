#include "core/model/GroupRule.h"

#include "core/model/DecimalText.h"

#include <iterator>

std::optional<qint32> GroupRule::fromIdText(QStringView idText)
{
    return DecimalText::toInt(idText.left(3));
}

qint32 GroupRule::fromId(qint32 id)
{
    // The decimal text of the ID, written without a string.
    char16_t digits[12];
    char16_t *const end = digits + std::size(digits);
    char16_t *p = end;
    qint64 value = id;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    do {
        *--p = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (negative)
        *--p = u'-';
    return *fromIdText(QStringView(p, end));
}
