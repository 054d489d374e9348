#pragma once

#include <QStringView>

#include <optional>

// Reads a whole number the way QString::toInt does (base 10), with a fast path for the plain digits that
// nearly every ID of a large list is: a file of 300,000 lines reads two numbers a line, and the general
// conversion costs several hundred instructions each.
class DecimalText
{
public:
    static std::optional<qint32> toInt(QStringView text);
    // Writes the decimal digits of `value` (with a minus sign when negative) at `out`, which has room for
    // maxLength units, and returns the end.
    static char16_t *write(char16_t *out, qint32 value);
    static constexpr int maxLength = 11;
};
