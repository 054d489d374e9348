/*
 * Builds the priority items a contact fit works through, either from a typed list or as the full
 * set on offer. Both ways share the same small builders, which give each item one fixed spelling
 * of its name however it was typed; the test for duplicates and the error texts rely on that.
 * Parsing stops at the first bad word and returns no partial list. Captions for the user are
 * looked up separately, by the item's kind.
 */
#include "core/fit/FitPriority.h"

#include "core/config/AppConfig.h"
#include "core/lang/InterfaceTexts.h"
#include "core/online/RegionFilter.h"

#include <QStringList>

namespace {
// No value means that the configuration gives the region no groups: parse reports that as an
// error, while offered leaves the region out. The caption key is copied as a pointer, so its text
// must outlive the item.
std::optional<FitPriority::Item> regionItem(const RegionFilter::Item &region, const AppConfig &config)
{
    const std::optional<GroupSet> groups = RegionFilter::groupSet(config, region.element);
    if (!groups)
        return std::nullopt;
    FitPriority::Item item;
    item.kind = FitPriority::Item::Kind::Region;
    item.groups = *groups;
    item.name = QString::fromLatin1(region.element);
    item.textKey = region.textKey;
    return item;
}

FitPriority::Item wordItem(FitPriority::Item::Kind kind, const QString &word)
{
    FitPriority::Item item;
    item.kind = kind;
    item.name = word;
    return item;
}

QString knownRegions()
{
    QStringList names;
    for (const RegionFilter::Item &region : RegionFilter::items()) {
        // Entries without an element name cannot be written in a priority list, so they are not
        // suggested.
        if (region.element)
            names << QString::fromLatin1(region.element);
    }
    return names.join(QStringLiteral(", "));
}
} // namespace

FitPriority::Item FitPriority::group(qint32 group)
{
    Item item;
    item.kind = Item::Kind::Group;
    item.groups = GroupSet({group});
    // Written anew from the number, so "0230" and "230" give equal items and count as a duplicate.
    item.name = QString::number(group);
    return item;
}

std::optional<FitPriority::Items> FitPriority::parse(QStringView list, const AppConfig &config,
                                                     QString *error)
{
    Items items;
    // Empty pieces are kept: a trailing comma gives an empty word, which is looked up like any
    // other and not skipped.
    for (const QStringView piece : list.split(u',')) {
        const QStringView word = piece.trimmed();
        std::optional<Item> item;
        bool isNumber = false;
        const qint32 number = word.toInt(&isNumber);
        // A negative number, or one too large for 32 bits, is no group; it goes on to be tried as
        // a word or a region.
        if (isNumber && number >= 0)
            item = group(number);
        else if (word.compare(nearestWord(), Qt::CaseInsensitive) == 0)
            item = wordItem(Item::Kind::Nearest, nearestWord());
        else if (word.compare(byHandWord(), Qt::CaseInsensitive) == 0)
            item = wordItem(Item::Kind::ByHand, byHandWord());
        else if (word.compare(restWord(), Qt::CaseInsensitive) == 0)
            item = wordItem(Item::Kind::Rest, restWord());
        else if (const RegionFilter::Item *region = RegionFilter::find(word)) {
            item = regionItem(*region, config);
            if (!item) {
                *error = QStringLiteral("region %1 holds no group numbers in Config.xml (Config/Filter/%1).")
                             .arg(QLatin1StringView(region->element));
                return std::nullopt;
            }
        } else {
            *error =
                QStringLiteral("unknown priority item \"%1\": give a region (%2), a group number, %3, %4 "
                               "or %5.")
                    .arg(word, knownRegions(), byHandWord(), nearestWord(), restWord());
            return std::nullopt;
        }
        // Equality covers kind, groups and name. Group 230 and a region that contains 230 may
        // therefore stand together, and the earlier one claims the shared contacts.
        if (items.contains(*item)) {
            *error = QStringLiteral("the priority names %1 twice.").arg(item->name);
            return std::nullopt;
        }
        items << *item;
    }
    return items;
}

FitPriority::Items FitPriority::offered(const AppConfig &config)
{
    Items items;
    for (const RegionFilter::Item &region : RegionFilter::items()) {
        if (!region.element)
            continue;
        if (const std::optional<Item> item = regionItem(region, config))
            items << *item;
    }
    // Rest comes last because it claims everything, which would leave the items after it empty.
    items << wordItem(Item::Kind::ByHand, byHandWord()) << wordItem(Item::Kind::Nearest, nearestWord())
          << wordItem(Item::Kind::Rest, restWord());
    return items;
}

QString FitPriority::label(const Item &item, const InterfaceTexts &texts)
{
    switch (item.kind) {
    case Item::Kind::Region:
        return texts.text(u"NavBar", QString::fromLatin1(item.textKey));
    case Item::Kind::Group:
        return texts.fitGroupText.arg(item.name);
    case Item::Kind::Nearest:
        return texts.fitNearestText;
    case Item::Kind::ByHand:
        return texts.fitByHandText;
    case Item::Kind::Rest:
        break;
    }
    return texts.fitRestText;
}
