#pragma once

#include "core/model/Contact.h"

#include <QStringView>
#include <optional>

// A contact seen where it is stored: its numbers, and its texts as views into the table's storage, valid
// until the table changes. Code that reads a whole list once (a radio image, say) takes these instead of
// copying every text of every contact.
struct ContactView
{
    std::optional<qint32> id;
    std::optional<qint32> group;
    std::optional<qint32> callAlert;
    std::optional<qint32> callType;
    QStringView firstName;
    QStringView lastName;
    QStringView city;
    QStringView state;
    QStringView callSign;
    QStringView country;
    QStringView remarks;

    static ContactView of(const Contact &c)
    {
        return {c.id,   c.group, c.callAlert, c.callType, c.firstName, c.lastName,
                c.city, c.state, c.callSign,  c.country,  c.remarks};
    }
};
