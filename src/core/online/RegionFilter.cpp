/*
 * Reads a region's group numbers out of the loaded configuration and holds the fixed table that
 * ties navigation items to configuration elements.
 */
#include "core/online/RegionFilter.h"

#include "core/config/AppConfig.h"
#include "core/config/ConfigValue.h"

#include <QString>

std::optional<QList<qint32>> RegionFilter::groups(const AppConfig &config, const char *element)
{
    if (!element)
        return std::nullopt;
    const pugi::xml_node node = config.document().child("Config").child("Filter").child(element);
    if (!node)
        return std::nullopt;
    QByteArray text;
    // Only direct text and CDATA children are joined, so a comment in the middle of the list does
    // not cut it short.
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text.append(child.value());
    }
    QString list = QString::fromUtf8(text);
    // Blanks go before the split, so "230, 2 31" gives 230 and 231.
    list.removeIf([](QChar c) { return c.isSpace(); });
    if (list.isEmpty())
        return std::nullopt;
    QList<qint32> result;
    for (QStringView piece : QStringView(list).tokenize(u',')) {
        if (const std::optional<qint32> group = ConfigValue::parseInteger(piece))
            result.append(*group);
    }
    // Can be an empty list, unlike the missing value above: a text of "," alone holds no number
    // but is not empty.
    return result;
}

const QList<RegionFilter::Item> &RegionFilter::items()
{
    static const QList<Item> table = {
        {1000, "itFSetNone", "itFNone", nullptr},          {1001, "itFSetCzSk", "itFCzSk", "FCzSk"},
        {1002, "itFSetEurope", "itFEurope", "FEurope"},    {1003, "itFSetUsa", "itFUSA", "FUSA"},
        {1004, "itFSetNAmerica", "itFNAmerica", "FSAm"},   {1005, "itFSetSAmerica", "itFSAmerica", "FJAm"},
        {1006, "itFSetAsia", "itFAsia", "FAsie"},          {1007, "itFSetAfrica", "itFAfrica", "FAfr"},
        {1008, "itFSetAustralia", "itFAustralia", "FAus"},
    };
    return table;
}
