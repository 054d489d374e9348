/*
 * Copies one profile element of the configuration into a plain struct that no longer depends on
 * the XML document. Small helpers fetch each attribute and convert it through ConfigValue, so one
 * bad value leaves only its own field absent. Ranges and combinations are not checked here.
 */
#include "core/config/RadioProfileNode.h"

#include "core/config/ConfigValue.h"

#include <pugixml.hpp>

namespace {

// An attribute that is present but empty gives an empty string, not nullopt, so the two cases stay
// distinguishable.
std::optional<QString> textAttribute(const pugi::xml_node &element, const char *name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return QString::fromUtf8(attribute.value());
}

// Missing and unreadable both end as nullopt; a caller cannot tell which it was.
std::optional<qint32> integerAttribute(const pugi::xml_node &element, const char *name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return ConfigValue::parseInteger(QString::fromUtf8(attribute.value()));
}

// Unsigned, so "0x80000000" stays 2147483648 where integerAttribute would give -2147483648.
std::optional<quint32> addressAttribute(const pugi::xml_node &element, const char *name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return ConfigValue::parseAddress(QString::fromUtf8(attribute.value()));
}

// A missing attribute reads as an empty text in pugixml, so no separate check is needed and the
// result is a plain QString rather than an optional.
QString csvHeaderValue(const pugi::xml_node &header, const char *name)
{
    return ConfigValue::toLowerAscii(QString::fromUtf8(header.attribute(name).value()));
}

} // namespace

RadioProfileNode RadioProfileNode::read(const pugi::xml_node &profile)
{
    // A missing child element is a null node whose attributes all read as missing, so each value falls back
    // on its own without a separate check of the element.
    RadioProfileNode node;
    node.tag = integerAttribute(profile, "Tag");
    node.name = textAttribute(profile, "Name");
    node.hint = textAttribute(profile, "Hint");

    const pugi::xml_node serial = profile.child("Serial");
    node.baudRate = integerAttribute(serial, "BaudRate");
    node.dataBits = integerAttribute(serial, "DataBits");
    node.parity = integerAttribute(serial, "Parity");
    node.stopBits = integerAttribute(serial, "StopBits");

    const pugi::xml_node address = profile.child("Address");
    node.infoAddr = addressAttribute(address, "InfoAddr");
    node.numRecAddr = addressAttribute(address, "NumRecAddr");
    node.offsetLastRecAddr = addressAttribute(address, "OffsetLastRecAddr");
    node.dataAddr = addressAttribute(address, "DataAddr");
    // Sizes and steps use the address reading as well, which accepts both notations: "0x40" and
    // "64" give the same value.
    node.blockSize = addressAttribute(address, "BlockSize");
    node.blockStep = addressAttribute(address, "BlockStep");
    node.block0400Size = addressAttribute(address, "Block0400Size");
    node.block0400Step = addressAttribute(address, "Block0400Step");

    node.maxRec = integerAttribute(profile.child("Limitations"), "MaxRec");

    const pugi::xml_node header = profile.child("CsvHeader");
    node.csvValue1 = csvHeaderValue(header, "Value1");
    node.csvValue2 = csvHeaderValue(header, "Value2");
    node.csvValue3 = csvHeaderValue(header, "Value3");
    node.csvValue4 = csvHeaderValue(header, "Value4");
    return node;
}
