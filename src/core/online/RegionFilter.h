#pragma once

#include "core/model/GroupSet.h"

#include <QList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class AppConfig;

// The region filters of the user list: the navigation bar's items with their tags and caption keys, and the
// group numbers Config/Filter lists for each region. The window's filter and the command line's --region
// read the same table, so a region means the same groups everywhere.
class RegionFilter
{
public:
    struct Item
    {
        qint32 tag;
        const char *itemName; // the navigation bar item's object name
        const char *textKey;  // its caption in Languages.xml (section NavBar)
        const char *element;  // under Config/Filter; nullptr for "no filter"
    };

    // "No filter" first, then the eight regions in the order of the navigation bar.
    static const QList<Item> &items();
    // The region whose element name or English caption this is, letter case aside; nullptr for none. "No
    // filter" is not a region and is never found.
    static const Item *find(QStringView elementOrCaption);
    // The English caption of an item, as the built-in text of its key.
    static QString englishCaption(const Item &item);

    // The region's group numbers, ascending and each once; nothing when the element is missing or holds no
    // text, which the caller reports (InterfaceTexts::regionFilterMissingMessage).
    static std::optional<QList<qint32>> groups(const AppConfig &config, const char *element);
    // The same as the set contacts are kept by.
    static std::optional<GroupSet> groupSet(const AppConfig &config, const char *element);
};
