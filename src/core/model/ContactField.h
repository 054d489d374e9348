#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The columns of a contact, in the order of the contact table.
enum class ContactField : int
{
    Id,
    Group,
    CallAlert,
    FirstName,
    LastName,
    City,
    CallType,
    State,
    CallSign,
    Country,
    Remarks,
    CallTypeName,
    CallAlertName
};

class ContactFields
{
public:
    static constexpr int Count = 13;

    static QString name(ContactField field);
    static std::optional<ContactField> byName(QStringView name);
    static bool isText(ContactField field);
    static bool isDerived(ContactField field);
    // Width in characters of a text field; 0 for numbers.
    static int width(ContactField field);
    // Cuts a text to at most `width` characters (code points, so a surrogate pair is never split).
    static QString cutToWidth(const QString &text, int width);
    // How many UTF-16 units of `text` the first `width` characters take.
    static qsizetype unitsWithin(QStringView text, int width);
};
