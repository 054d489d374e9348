#pragma once

#include "core/config/SelectedProfile.h"

#include <QtGlobal>

// The line settings of a radio's programming cable as the radio profile gives them: the speed in bits per
// second and the codes of Config.xml for data bits, parity and stop bits. A speed or code of 0 leaves the
// port's own setting as it is.
struct LineSettings
{
    qint32 baudRate = 0;
    qint32 dataBitsCode = 0;
    qint32 parityCode = 0;
    qint32 stopBitsCode = 0;

    static LineSettings fromProfile(const SelectedProfile &profile)
    {
        return {profile.baudRate, profile.dataBits, profile.parity, profile.stopBits};
    }
};
