#include "core/grid/FieldText.h"

#include <optional>

namespace {
QStringView numberText(const std::optional<qint32> &number, FieldText::Buffer &buffer)
{
    if (!number)
        return {};
    // Written from the end, so the digits need no reversing.
    qint64 value = *number;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    size_t start = buffer.size();
    do {
        buffer[--start] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (negative)
        buffer[--start] = u'-';
    return QStringView(buffer.data() + start, qsizetype(buffer.size() - start));
}
} // namespace

QStringView FieldText::of(const ContactView &contact, ContactField field, Buffer &buffer)
{
    switch (field) {
    case ContactField::Id:
        return numberText(contact.id, buffer);
    case ContactField::Group:
        return numberText(contact.group, buffer);
    case ContactField::CallAlert:
        return numberText(contact.callAlert, buffer);
    case ContactField::CallType:
        return numberText(contact.callType, buffer);
    case ContactField::FirstName:
        return contact.firstName;
    case ContactField::LastName:
        return contact.lastName;
    case ContactField::City:
        return contact.city;
    case ContactField::State:
        return contact.state;
    case ContactField::CallSign:
        return contact.callSign;
    case ContactField::Country:
        return contact.country;
    case ContactField::Remarks:
        return contact.remarks;
    case ContactField::CallTypeName:
    case ContactField::CallAlertName:
        return {};
    }
    return {};
}
