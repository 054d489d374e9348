#include "core/model/GroupRule.h"

#include "core/model/DecimalText.h"

std::optional<qint32> GroupRule::fromIdText(QStringView idText)
{
    return DecimalText::toInt(idText.left(3));
}

qint32 GroupRule::fromId(qint32 id)
{
    // The decimal text of the ID, written without a string.
    char16_t digits[DecimalText::maxLength];
    return *fromIdText(QStringView(digits, DecimalText::write(digits, id)));
}
