/*
 * Gives access to a contact's members by field, with QVariant as the common form. Numbers pass
 * through a pair of helpers that turn a missing value into a null QVariant and back, so reading a
 * field and writing the result into another contact keeps "no number" apart from 0. Texts are cut
 * on the way in, not on the way out.
 */
#include "core/model/Contact.h"

namespace {
QVariant numberValue(const std::optional<qint32> &number)
{
    return number ? QVariant(*number) : QVariant();
}

// Text such as "12" becomes 12; "abc", or digits beyond the range of an int, give no value instead
// of 0.
std::optional<qint32> numberFrom(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint32 number = value.toInt(&ok);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}
} // namespace

QVariant Contact::value(ContactField field) const
{
    switch (field) {
    case ContactField::Id:
        return numberValue(id);
    case ContactField::Group:
        return numberValue(group);
    case ContactField::CallAlert:
        return numberValue(callAlert);
    case ContactField::FirstName:
        return firstName;
    case ContactField::LastName:
        return lastName;
    case ContactField::City:
        return city;
    case ContactField::CallType:
        return numberValue(callType);
    case ContactField::State:
        return state;
    case ContactField::CallSign:
        return callSign;
    case ContactField::Country:
        return country;
    case ContactField::Remarks:
        return remarks;
    // The names belong to look-up tables that a contact does not know, so both fall through to the
    // null result.
    case ContactField::CallTypeName:
    case ContactField::CallAlertName:
        break;
    }
    return {};
}

void Contact::setValue(ContactField field, const QVariant &value)
{
    // Evaluated only in the text cases, where the field has a width above 0.
    const auto text = [&] {
        return ContactFields::cutToWidth(value.toString(), ContactFields::width(field));
    };
    switch (field) {
    case ContactField::Id:
        id = numberFrom(value);
        break;
    case ContactField::Group:
        group = numberFrom(value);
        break;
    case ContactField::CallAlert:
        callAlert = numberFrom(value);
        break;
    case ContactField::FirstName:
        firstName = text();
        break;
    case ContactField::LastName:
        lastName = text();
        break;
    case ContactField::City:
        city = text();
        break;
    case ContactField::CallType:
        callType = numberFrom(value);
        break;
    case ContactField::State:
        state = text();
        break;
    case ContactField::CallSign:
        callSign = text();
        break;
    case ContactField::Country:
        country = text();
        break;
    case ContactField::Remarks:
        remarks = text();
        break;
    // Writing a derived field is ignored without an error.
    case ContactField::CallTypeName:
    case ContactField::CallAlertName:
        break;
    }
}
