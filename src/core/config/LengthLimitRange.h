#pragma once

#include <QtGlobal>

// The values the output length limit may take. Radios show too little of a name below 8 characters, and no
// text field of a contact holds more than 40, so a larger limit would never cut. The window's limit-value
// command, `velmora-cli convert --limit` and the reading of Config.xml all check a value here.
struct LengthLimitRange
{
    static constexpr qint32 Minimum = 8;
    static constexpr qint32 Maximum = 40;

    static constexpr bool contains(qint64 value) { return value >= Minimum && value <= Maximum; }
};
