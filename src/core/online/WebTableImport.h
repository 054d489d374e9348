#pragma once

#include "core/model/Contact.h"

#include <QJsonArray>
#include <QJsonValue>
#include <optional>

class ContactTable;
class WebSite;

// Turns the rows of a web site's user table, as the table script returns them, into contacts. The page is
// not trusted: a row that is not a list of texts, has fewer cells than its site needs, or whose first cell is
// not a whole number is passed over and counted, never guessed at.
class WebTableImport
{
public:
    struct Counts
    {
        int added = 0;
        int alreadyPresent = 0;
        int skipped = 0;
    };

    // The contact one row of `site`'s table makes; no value when the row cannot be one. Texts are taken as
    // the page shows them, not trimmed (the store cuts them to their widths).
    static std::optional<Contact> contactFromRow(const QJsonValue &row, const WebSite &site);
    // Appends the contacts of rows 1 onwards (row 0 is the table's heading) whose IDs `table` does not hold,
    // under one bulk load; a contact the table holds stays exactly as it is. The first contact is current
    // afterwards.
    static Counts appendRows(const QJsonArray &rows, const WebSite &site, ContactTable &table);
};
