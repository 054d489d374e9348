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
    // The room of a text: the longest text a contact holds, 40 characters of up to four bytes each, and its
    // closing 00. A text without its 00 within the room ends with the room, and the next field starts
    // after it, so that damaged memory cannot run one field into all the others.
    static constexpr qsizetype maxTextBytes = 160;

    struct Result
    {
        bool ok = true;
        // Records read, those beyond the count included.
        int decoded = 0;
        // Records the data held after the count the radio reported.
        int beyondCount = 0;
        // Texts that were not valid UTF-8; their faulty bytes read as U+FFFD.
        int invalidTexts = 0;
    };

    // Appends the records of `data` to the table until `recordCount` records have been read or the data
    // ends. Records after the count are read too and counted in beyondCount, until the fill after the last
    // record (a call type, ID and call alert of 00 bytes), an ID that is not packed decimal or a record the
    // table refuses. Within the count, an ID that is not packed decimal or a record that the table refuses
    // stops the decoding with ok false; the records before stay. `progress` steps with the byte position.
    static Result appendContacts(QByteArrayView data, quint32 recordCount, ContactTable &table,
                                 Progress *progress = nullptr);
};
