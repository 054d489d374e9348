#include "core/config/SelectedProfile.h"

#include "core/config/RadioProfileNode.h"

#include <array>
#include <optional>

void SelectedProfile::load(const RadioProfileNode &node, qint32 selectedTag)
{
    // The name is what the radio's identity is checked against and what every message names, so a profile
    // without one is not usable at all.
    if (node.name) {
        name = *node.name;
        tag = selectedTag;
    } else {
        name.clear();
        tag = 0;
    }

    // The serial settings are taken in this order and stop at the first gap. A baud rate of 0 marks the whole
    // group unusable, so the values after the gap may stay those of the previously selected profile.
    const std::array<std::pair<const std::optional<qint32> *, qint32 *>, 4> serial{{
        {&node.baudRate, &baudRate},
        {&node.dataBits, &dataBits},
        {&node.parity, &parity},
        {&node.stopBits, &stopBits},
    }};
    for (const auto &[value, field] : serial) {
        if (!*value) {
            baudRate = 0;
            break;
        }
        *field = **value;
    }

    infoAddress = node.infoAddr.value_or(0);
    recordCountAddress = node.numRecAddr.value_or(0);
    lastRecordOffsetAddress = node.offsetLastRecAddr.value_or(0);
    dataAddress = node.dataAddr.value_or(0);
    blockSize = node.blockSize.value_or(0);
    blockStep = node.blockStep.value_or(0);
    block0400Size = node.block0400Size.value_or(0);
    block0400Step = node.block0400Step.value_or(0);

    maxRecords = node.maxRec.value_or(0);

    csvHeader1 = node.csvValue1;
    csvHeader2 = node.csvValue2;
    csvHeader3 = node.csvValue3;
    csvHeader4 = node.csvValue4;
}
