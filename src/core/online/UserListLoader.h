#pragma once

#include <QByteArrayView>

class ContactTable;
class Progress;

// Reads the RadioID user list into a contact table: the first line is its header, every other line one user
// as ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY with further values ignored. The list is not
// quoted, so a comma inside a value shifts the values after it; such a line still loads, as the list's own
// consumers read it.
class UserListLoader
{
public:
    struct Result
    {
        int loaded = 0;
        // Lines left out: the first value is not a whole number, fewer than seven values, bytes that are not
        // UTF-8, or an ID the table already holds. Empty lines are not counted.
        int skipped = 0;
    };

    // Appends the users to `table` under one bulk load (one reset for the listeners, the first contact
    // current afterwards) and steps `progress` over the lines. CR LF, LF and CR all end a line.
    static Result load(QByteArrayView body, ContactTable &table, Progress &progress);
};
