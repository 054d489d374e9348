/*
 * Ties each region of the user list to its navigation bar item, its caption and its element in
 * Config.xml, and turns that element into group numbers. A caller takes an item from the table,
 * directly or by name, and passes its element on. The plain list of groups is read back from the
 * set, so both forms hold the same sorted numbers.
 */
#include "core/online/RegionFilter.h"

#include "core/config/AppConfig.h"
#include "core/lang/TextTable.h"

const QList<RegionFilter::Item> &RegionFilter::items()
{
    // The element names are those of Config.xml as users have it: FSAm holds North America and FJAm South
    // America, whatever the names suggest.
    static const QList<Item> table{
        {1000, "itFSetNone", "itFNone", nullptr},          {1001, "itFSetCzSk", "itFCzSk", "FCzSk"},
        {1002, "itFSetEurope", "itFEurope", "FEurope"},    {1003, "itFSetUsa", "itFUSA", "FUSA"},
        {1004, "itFSetNAmerica", "itFNAmerica", "FSAm"},   {1005, "itFSetSAmerica", "itFSAmerica", "FJAm"},
        {1006, "itFSetAsia", "itFAsia", "FAsie"},          {1007, "itFSetAfrica", "itFAfrica", "FAfr"},
        {1008, "itFSetAustralia", "itFAustralia", "FAus"},
    };
    return table;
}

QString RegionFilter::englishCaption(const Item &item)
{
    return TextTable::builtIn(u"NavBar", QString::fromLatin1(item.textKey));
}

const RegionFilter::Item *RegionFilter::find(QStringView elementOrCaption)
{
    const QStringView wanted = elementOrCaption.trimmed();
    for (const Item &item : items()) {
        // Skipped because a blank search text would equal the missing element name, and the
        // caption would match too.
        if (!item.element)
            continue;
        if (wanted.compare(QLatin1StringView(item.element), Qt::CaseInsensitive) == 0 ||
            wanted.compare(englishCaption(item), Qt::CaseInsensitive) == 0)
            return &item;
    }
    // A found pointer leads into the static table, so it stays valid and is not the caller's to
    // delete.
    return nullptr;
}

std::optional<QList<qint32>> RegionFilter::groups(const AppConfig &config, const char *element)
{
    const std::optional<GroupSet> set = groupSet(config, element);
    if (!set)
        return std::nullopt;
    return set->groups();
}

std::optional<GroupSet> RegionFilter::groupSet(const AppConfig &config, const char *element)
{
    if (!element)
        return std::nullopt;
    // A missing value is passed on as such, since an empty set would mean that no contact passes.
    const std::optional<QList<qint32>> groups = config.filterList(element);
    if (!groups)
        return std::nullopt;
    return GroupSet(*groups);
}
