#pragma once

#include "core/transfer/MemoryImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class ContactTable;
class OutputTransform;
class Progress;
struct Contact;
struct ContactView;

// The contact list of an RT-4D as the radio keeps it: one text of lines "ID,call sign,name,city,state,
// country,remarks", each ended by a line feed, stored from block 0 on behind a 4-byte length (the whole
// stored length, these 4 bytes included, most significant byte first) and filled with FF to the end of its
// last 1024-byte block.
class Rt4dContactText
{
public:
    static constexpr qsizetype blockSize = 1024;
    static constexpr qsizetype lengthFieldSize = 4;
    // The most text the radio takes: 12 MiB less 3 KiB.
    static constexpr qsizetype maxTextSize = 12579840;

    // The lines of the contacts in the table's order, with the output transforms applied to every text.
    // Contacts without an ID are left out and counted. A comma or line break in a text would split the line,
    // so it goes out as a blank.
    static QByteArray build(const ContactTable &table, const OutputTransform &transform,
                            int *leftOut = nullptr, Progress *progress = nullptr);
    static void appendLine(QByteArray &text, const Contact &contact, const OutputTransform &transform);
    static void appendLine(QByteArray &text, const ContactView &contact, const OutputTransform &transform);

    // The stored form of a text: the length field, the text and the FF fill, as blocks numbered from 0.
    static MemoryImage memoryImage(QByteArrayView text);
    // The length field at the start of the first block.
    static quint32 storedLength(QByteArrayView firstBlock);

    struct ReadResult
    {
        bool ok = true;
        // The line that could not be taken (from 1), when not ok.
        qsizetype failedLine = 0;
        // Lines left out because their ID is a number no radio stores (below 0, beyond 99999999).
        int idsOutOfRange = 0;
    };
    // Appends a contact per line of the stored text, up to its last line feed; what follows that is not a
    // line. A line whose ID is out of range is left out and counted, so a write of the list read does not
    // refuse it later. Stops at a line whose ID is not a whole number or that the table refuses; the
    // contacts before it stay. Missing fields at a line's end are empty; fields beyond the seventh are not
    // read.
    static ReadResult appendContacts(QByteArrayView text, ContactTable &table, Progress *progress = nullptr);
};
