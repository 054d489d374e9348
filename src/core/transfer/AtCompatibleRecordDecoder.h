#pragma once

#include <QByteArrayView>
#include <QtGlobal>

class ContactTable;
class Progress;

// Turns the record data read from an AT-compatible radio back into contacts: per record the call type, the
// ID in packed decimal, the call alert and six texts each ended by a 00 byte (name, city, call sign, state,
// country, remarks). The single name goes to the first name.
class AtCompatibleRecordDecoder
{
public:
    // A text longer than this many bytes without its closing 00 is cut here, so that damaged memory cannot
    // run one field into all the others. It is room for the longest text a contact holds, 40 characters of
    // up to four bytes each.
    static constexpr qsizetype maxTextBytes = 160;

    struct Result
    {
        bool ok = true;
        int decoded = 0;
    };

    // Appends the records of `data` to the table until `recordCount` records have been read or the data
    // ends; the fill after the last record is never taken for one. Stops at an ID that is not packed decimal
    // or a record that the table refuses; the records before stay. `progress` steps with the byte position.
    static Result appendContacts(QByteArrayView data, quint32 recordCount, ContactTable &table,
                                 Progress *progress = nullptr);
};
