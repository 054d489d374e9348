#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

class AppConfig;

// The region filters of the downloaded user list: the navigation items that choose them and the lists of
// group numbers (DMR country codes) that Config.xml keeps for each under Config/Filter.
class RegionFilter
{
public:
    struct Item
    {
        qint32 tag;
        const char *itemName; // the navigation item
        const char *textKey;  // its caption in the language file
        const char *element;  // under Config/Filter; nullptr for the item that shows every user
    };

    // The group numbers of Config/Filter/<element>. Nothing when the element is missing or holds no text;
    // blanks and pieces that are empty or not a number are skipped, so a slip in one number does not
    // throw the whole region away.
    static std::optional<QList<qint32>> groups(const AppConfig &config, const char *element);
    // The nine items in the order the navigation bar shows them, tags 1000 to 1008.
    static const QList<Item> &items();
};
