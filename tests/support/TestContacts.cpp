#include "TestContacts.h"

#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QStringList>

namespace {

QString number(std::optional<qint32> value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

std::optional<qint32> numberFrom(const QString &text)
{
    return text == u"-" ? std::nullopt : std::optional<qint32>(text.toInt());
}

} // namespace

Contact TestContacts::contact(qint32 id, const QString &first, const QString &last, const QString &city)
{
    Contact c;
    c.id = id;
    c.group = GroupRule::fromId(id);
    c.firstName = first;
    c.lastName = last;
    c.city = city;
    return c;
}

Contact TestContacts::contact(qint32 id, qint32 callType, qint32 callAlert, const QString &first,
                              const QString &last, const QString &city)
{
    Contact c = contact(id, first, last, city);
    c.callType = callType;
    c.callAlert = callAlert;
    return c;
}

Contact TestContacts::user(qint32 id, const QString &callSign, const QString &first, const QString &last,
                           const QString &city, const QString &state, const QString &country,
                           const QString &remarks)
{
    Contact c = contact(id, 0, 0, first, last, city);
    c.callSign = callSign;
    c.state = state;
    c.country = country;
    c.remarks = remarks;
    return c;
}

Contact TestContacts::existing(const QString &city)
{
    Contact c = contact(2300001, 1, 2, QStringLiteral("Edited"), QStringLiteral("By Hand"), city);
    c.callSign = QStringLiteral("OK1OLD");
    c.remarks = QStringLiteral("keep me");
    return c;
}

QString TestContacts::toText(const Contact &c)
{
    return QStringList{
        number(c.id), number(c.group), c.callSign, c.firstName,        c.lastName,         c.city,
        c.state,      c.country,       c.remarks,  number(c.callType), number(c.callAlert)}
        .join(u'|');
}

QStringList TestContacts::toText(const ContactTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.count(); ++row)
        rows << toText(table.record(row));
    return rows;
}

Contact TestContacts::fromText(const QString &text)
{
    const QStringList v = text.split(u'|');
    if (v.size() != 11)
        qFatal("not a contact: %s", qPrintable(text));
    Contact c;
    c.id = numberFrom(v[0]);
    c.group = numberFrom(v[1]);
    c.callSign = v[2];
    c.firstName = v[3];
    c.lastName = v[4];
    c.city = v[5];
    c.state = v[6];
    c.country = v[7];
    c.remarks = v[8];
    c.callType = numberFrom(v[9]);
    c.callAlert = numberFrom(v[10]);
    return c;
}
