#include "core/model/Contact.h"

namespace {
QVariant numberValue(const std::optional<qint32> &number)
{
    return number ? QVariant(*number) : QVariant();
}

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
    case ContactField::intID:
        return numberValue(intID);
    case ContactField::Skupina:
        return numberValue(Skupina);
    case ContactField::CAlert:
        return numberValue(CAlert);
    case ContactField::Name1:
        return Name1;
    case ContactField::Name2:
        return Name2;
    case ContactField::City:
        return City;
    case ContactField::CType:
        return numberValue(CType);
    case ContactField::State:
        return State;
    case ContactField::CSign:
        return CSign;
    case ContactField::Country:
        return Country;
    case ContactField::Remarks:
        return Remarks;
    case ContactField::lookupCType:
    case ContactField::lookupCAlert:
        break;
    }
    return {};
}

void Contact::setValue(ContactField field, const QVariant &value)
{
    const auto text = [&] {
        return ContactFields::cutToWidth(value.toString(), ContactFields::width(field));
    };
    switch (field) {
    case ContactField::intID:
        intID = numberFrom(value);
        break;
    case ContactField::Skupina:
        Skupina = numberFrom(value);
        break;
    case ContactField::CAlert:
        CAlert = numberFrom(value);
        break;
    case ContactField::Name1:
        Name1 = text();
        break;
    case ContactField::Name2:
        Name2 = text();
        break;
    case ContactField::City:
        City = text();
        break;
    case ContactField::CType:
        CType = numberFrom(value);
        break;
    case ContactField::State:
        State = text();
        break;
    case ContactField::CSign:
        CSign = text();
        break;
    case ContactField::Country:
        Country = text();
        break;
    case ContactField::Remarks:
        Remarks = text();
        break;
    case ContactField::lookupCType:
    case ContactField::lookupCAlert:
        break;
    }
}
