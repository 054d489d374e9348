#pragma once

#include "core/model/Contact.h"

#include <QString>
#include <QStringList>

class ContactTable;

// Contacts the tests build from an ID and a few texts. The group is the one the program derives from the ID,
// as every reader stores it; a test that wants another group sets it afterwards.
namespace TestContacts {

// The numbers a contact has no value for stay without one.
Contact contact(qint32 id, const QString &first = {}, const QString &last = {}, const QString &city = {});
// With a call type and a call alert, as a radio or a CSV file always gives them.
Contact contact(qint32 id, qint32 callType, qint32 callAlert, const QString &first = {},
                const QString &last = {}, const QString &city = {});

// A user of the online lists as the imports store one: call type and alert 0.
Contact user(qint32 id, const QString &callSign, const QString &first, const QString &last,
             const QString &city, const QString &state, const QString &country, const QString &remarks = {});

// A contact the user edited by hand, with every field set, that an import must leave as it is.
Contact existing(const QString &city);

// A contact as one line: ID|group|call sign|name1|name2|city|state|country|remarks|type|alert, "-" for a
// number without a value; fromText reads that line back and ends the test run on anything else.
QString toText(const Contact &contact);
QStringList toText(const ContactTable &table);
Contact fromText(const QString &text);

} // namespace TestContacts
