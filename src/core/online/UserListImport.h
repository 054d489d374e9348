#pragma once

#include <QList>

class ContactTable;
class Progress;

// Copies users into the contact list. A user whose ID the contact list already holds is passed over, so a
// contact the user has edited is never overwritten by the downloaded one.
class UserListImport
{
public:
    struct Result
    {
        int added = 0;
        int alreadyPresent = 0;
    };

    // Copies the given rows of `from`, in the order given, into `to` under one bulk load of each table, and
    // steps `progress` over the rows. Rows outside `from` are ignored.
    static Result copyRows(ContactTable &from, const QList<int> &rows, ContactTable &to, Progress &progress);
};
