#include "core/config/SelectedProfile.h"

#include "core/config/RadioProfileNode.h"

#include <array>
#include <optional>

void SelectedProfile::load(const RadioProfileNode &node, qint32 selectedTag)
{
    // The name is what the radio's identity is checked against and what every message names, so a profile
    // without one is not usable at all.
    if (node.name) {
        SelDeviceStr = *node.name;
        SelDeviceTag = selectedTag;
    } else {
        SelDeviceStr.clear();
        SelDeviceTag = 0;
    }

    // The serial settings are taken in this order and stop at the first gap. A baud rate of 0 marks the whole
    // group unusable, so the values after the gap may stay those of the previously selected profile.
    const std::array<std::pair<const std::optional<qint32> *, qint32 *>, 4> serial{{
        {&node.baudRate, &SelBaudRate},
        {&node.dataBits, &SelDataBits},
        {&node.parity, &SelParity},
        {&node.stopBits, &SelStopBits},
    }};
    for (const auto &[value, field] : serial) {
        if (!*value) {
            SelBaudRate = 0;
            break;
        }
        *field = **value;
    }

    SelInfoAddr = node.infoAddr.value_or(0);
    SelNumRecAddr = node.numRecAddr.value_or(0);
    SelOffsetLastRecAddr = node.offsetLastRecAddr.value_or(0);
    SelDataAddr = node.dataAddr.value_or(0);
    SelBlockSize = node.blockSize.value_or(0);
    SelBlockStep = node.blockStep.value_or(0);
    SelBlock0400Size = node.block0400Size.value_or(0);
    SelBlock0400Step = node.block0400Step.value_or(0);

    SelMaxRec = node.maxRec.value_or(0);

    SelCsvVal1 = node.csvValue1;
    SelCsvVal2 = node.csvValue2;
    SelCsvVal3 = node.csvValue3;
    SelCsvVal4 = node.csvValue4;
}
