#pragma once

#include "core/model/ContactField.h"

#include <QString>
#include <QVariant>
#include <optional>

// One entry of the digital contact list. Numbers may be without a value when a source gives none.
struct Contact
{
    std::optional<qint32> intID;
    std::optional<qint32> Skupina;
    std::optional<qint32> CAlert;
    QString Name1;
    QString Name2;
    QString City;
    std::optional<qint32> CType;
    QString State;
    QString CSign;
    QString Country;
    QString Remarks;

    bool operator==(const Contact &other) const = default;

    // A null QVariant for a number without a value; derived fields are not held here.
    QVariant value(ContactField field) const;
    // Sets a stored field; text is cut to its width, a null or non-numeric value clears a number.
    void setValue(ContactField field, const QVariant &value);
};
