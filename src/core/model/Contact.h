#pragma once

#include "core/model/ContactField.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A contact's TG/DMR ID; absent for the one contact the list may hold without an ID. Commands take their
// contacts as a list of these, so the contact without an ID can be selected, counted and acted on too.
using ContactId = std::optional<qint32>;
using ContactIds = QList<ContactId>;

// One entry of the digital contact list. Numbers may be without a value when a source gives none.
struct Contact
{
    std::optional<qint32> id;
    std::optional<qint32> group;
    std::optional<qint32> callAlert;
    QString firstName;
    QString lastName;
    QString city;
    std::optional<qint32> callType;
    QString state;
    QString callSign;
    QString country;
    QString remarks;

    bool operator==(const Contact &other) const = default;

    // A null QVariant for a number without a value; derived fields are not held here.
    QVariant value(ContactField field) const;
    // Sets a stored field; text is cut to its width, a null or non-numeric value clears a number.
    void setValue(ContactField field, const QVariant &value);
};
