#pragma once

#include <QString>
#include <optional>

namespace pugi {
class xml_node;
}

// The values of one profile element of Config/Device as the file gives them. Each value is read on its own
// and is absent when its element or attribute is missing or unreadable; deciding what an absent value means
// is left to the one who applies the profile.
struct RadioProfileNode
{
    std::optional<qint32> tag;
    std::optional<QString> name;
    std::optional<QString> hint;

    // Serial
    std::optional<qint32> baudRate;
    std::optional<qint32> dataBits;
    std::optional<qint32> parity;
    std::optional<qint32> stopBits;

    // Address
    std::optional<quint32> infoAddr;
    std::optional<quint32> numRecAddr;
    std::optional<quint32> offsetLastRecAddr;
    std::optional<quint32> dataAddr;
    std::optional<quint32> blockSize;
    std::optional<quint32> blockStep;
    std::optional<quint32> block0400Size;
    std::optional<quint32> block0400Step;

    // Limitations
    std::optional<qint32> maxRec;

    // CsvHeader, in lower case (A to Z only) and empty when missing: they are compared with a file's header
    // line without regard to letter case.
    QString csvValue1;
    QString csvValue2;
    QString csvValue3;
    QString csvValue4;

    static RadioProfileNode read(const pugi::xml_node &profile);
};
