#pragma once

#include <QString>

struct RadioProfileNode;

// The radio profile that the data module holds for every operation that depends on the radio. All fields are
// zero or empty until a profile is loaded; a tag of 0 means no usable profile.
struct SelectedProfile
{
    qint32 tag = 0;
    QString name;
    QString csvHeader1;
    QString csvHeader2;
    QString csvHeader3;
    QString csvHeader4;
    qint32 baudRate = 0;
    qint32 dataBits = 0;
    qint32 parity = 0;
    qint32 stopBits = 0;
    qint32 maxRecords = 0;
    quint32 infoAddress = 0;
    quint32 recordCountAddress = 0;
    quint32 lastRecordOffsetAddress = 0;
    quint32 dataAddress = 0;
    quint32 blockSize = 0;
    quint32 blockStep = 0;
    quint32 block0400Size = 0;
    quint32 block0400Step = 0;

    // Copies a profile into these fields, `selectedTag` being the tag under which it was chosen. Every group
    // of values falls back on its own, and the serial settings may keep values of the profile loaded before.
    void load(const RadioProfileNode &node, qint32 selectedTag);
};
