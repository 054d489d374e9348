#pragma once

#include <QtGlobal>

// The radio family a profile's Tag names; every format, transfer and header colour follows it.
class RadioFamily
{
public:
    enum Family
    {
        None,
        AtCompatible,
        BlueDV,
        Baofeng,
        RT4D
    };

    // 10, 20, 50 and 70 are AT-compatible radios, which differ only in the values their profiles carry.
    static Family of(qint32 tag);
};
