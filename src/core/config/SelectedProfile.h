#pragma once

#include <QString>

struct RadioProfileNode;

// The radio profile that the data module holds for every operation that depends on the radio. All fields are
// zero or empty until a profile is loaded; a SelDeviceTag of 0 means no usable profile.
struct SelectedProfile
{
    qint32 SelDeviceTag = 0;
    QString SelDeviceStr;
    QString SelCsvVal1;
    QString SelCsvVal2;
    QString SelCsvVal3;
    QString SelCsvVal4;
    qint32 SelBaudRate = 0;
    qint32 SelDataBits = 0;
    qint32 SelParity = 0;
    qint32 SelStopBits = 0;
    qint32 SelMaxRec = 0;
    quint32 SelInfoAddr = 0;
    quint32 SelNumRecAddr = 0;
    quint32 SelOffsetLastRecAddr = 0;
    quint32 SelDataAddr = 0;
    quint32 SelBlockSize = 0;
    quint32 SelBlockStep = 0;
    quint32 SelBlock0400Size = 0;
    quint32 SelBlock0400Step = 0;

    // Copies a profile into these fields, `selectedTag` being the tag under which it was chosen. Every group
    // of values falls back on its own, and the serial settings may keep values of the profile loaded before.
    void load(const RadioProfileNode &node, qint32 selectedTag);
};
