/*
 * Translates between contact fields and their command-line words. name() holds the spelling, and
 * parse() and all() both go through it over ListDifference::fields(), so the names the help lists
 * are the ones the parser accepts.
 */
#include "cli/FieldNames.h"

#include <QStringList>

QString FieldNames::name(ContactField field)
{
    switch (field) {
    case ContactField::Id:
        return QStringLiteral("id");
    case ContactField::Group:
        return QStringLiteral("group");
    case ContactField::CallAlert:
        return QStringLiteral("call-alert");
    case ContactField::FirstName:
        return QStringLiteral("name");
    case ContactField::LastName:
        return QStringLiteral("last-name");
    case ContactField::City:
        return QStringLiteral("city");
    case ContactField::CallType:
        return QStringLiteral("call-type");
    case ContactField::State:
        return QStringLiteral("state");
    case ContactField::CallSign:
        return QStringLiteral("call-sign");
    case ContactField::Country:
        return QStringLiteral("country");
    case ContactField::Remarks:
        return QStringLiteral("remarks");
    // These two have no word of their own and take the name from ContactFields below.
    case ContactField::CallTypeName:
    case ContactField::CallAlertName:
        break;
    }
    return ContactFields::name(field);
}

// Combines the fields into a mask, so order and repetition do not matter: "city,state,city" equals
// "state,city". Case and blanks around a word are ignored. "none" counts only as the whole list;
// in "none,city" it is looked up as a field name.
std::optional<ListDifference::FieldMask> FieldNames::parse(const QString &list, QString *unknown)
{
    ListDifference::FieldMask mask = 0;
    if (list.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return mask;
    for (const QString &word : list.split(u',')) {
        const QString wanted = word.trimmed();
        bool found = false;
        for (const ContactField field : ListDifference::fields()) {
            if (wanted.compare(name(field), Qt::CaseInsensitive) == 0) {
                mask |= ListDifference::bit(field);
                found = true;
            }
        }
        // The first unknown word ends the parsing, and the fields found before it are dropped.
        if (!found) {
            if (unknown)
                *unknown = wanted;
            return std::nullopt;
        }
    }
    return mask;
}

QString FieldNames::all()
{
    QStringList names;
    for (const ContactField field : ListDifference::fields())
        names << name(field);
    return names.join(QStringLiteral(", "));
}
