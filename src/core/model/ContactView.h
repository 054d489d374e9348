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

    // A contact of its own, with copies of the texts.
    Contact toContact() const
    {
        Contact c;
        c.id = id;
        c.group = group;
        c.callAlert = callAlert;
        c.callType = callType;
        c.firstName = firstName.toString();
        c.lastName = lastName.toString();
        c.city = city.toString();
        c.state = state.toString();
        c.callSign = callSign.toString();
        c.country = country.toString();
        c.remarks = remarks.toString();
        return c;
    }
};
