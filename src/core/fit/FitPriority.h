#pragma once

#include "core/model/GroupSet.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class AppConfig;
class InterfaceTexts;

// What a list keeps first when it holds more contacts than the radio: an ordered list of items, each
// claiming the contacts no earlier item claimed.
class FitPriority
{
public:
    struct Item
    {
        enum class Kind
        {
            Region,  // the groups of a region of Config/Filter
            Group,   // one group (country code)
            Nearest, // IDs nearest to the user's own first
            ByHand,  // contacts added or edited by hand
            Rest     // everything, lowest ID first
        };
        Kind kind = Kind::Rest;
        GroupSet groups;               // Region and Group
        QString name;                  // as a priority list writes it: FCzSk, 230, nearest, hand, rest
        const char *textKey = nullptr; // a region's caption (section NavBar)

        bool operator==(const Item &other) const
        {
            return kind == other.kind && groups == other.groups && name == other.name;
        }
    };
    using Items = QList<Item>;

    // The words of the items that are no region or group.
    static QString nearestWord() { return QStringLiteral("nearest"); }
    static QString byHandWord() { return QStringLiteral("hand"); }
    static QString restWord() { return QStringLiteral("rest"); }

    // Parses a comma-separated list ("FCzSk,FEurope,230,nearest,rest"): region element names or English
    // captions, group numbers, and the three words; letter case aside. A word that is none of them, a region
    // without groups in Config.xml or an item given twice gives no value and the reason in `error`.
    static std::optional<Items> parse(QStringView list, const AppConfig &config, QString *error);

    // Every item a user may order: the regions Config.xml holds groups for, then hand, nearest, rest.
    static Items offered(const AppConfig &config);
    static Item group(qint32 group);

    // The item's name in the current language.
    static QString label(const Item &item, const InterfaceTexts &texts);
};
