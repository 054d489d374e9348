#pragma once

#include "core/model/ContactBulkLoad.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class ContactTable;
class Progress;

// Reads the RadioID user list into a contact table: the first line is its header, every other line one user
// as ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY with further values ignored. The list is not
// quoted, so a comma inside a value shifts the values after it; such a line still loads, as the list's own
// consumers read it. CR LF, LF and CR all end a line.
//
// The list can be given as it arrives, in pieces of any size: whole lines are loaded at once and only a line
// cut at the end of a piece is held until the rest comes, so a download never needs a copy of the whole
// list besides the table it fills.
class UserListLoader
{
public:
    struct Result
    {
        int loaded = 0;
        // Lines left out: the ID is not plain decimal digits (at most eight, as the radios take), fewer than
        // seven values, bytes that are not UTF-8, a line far longer than any user's, or an ID the table
        // already holds. Empty lines are not counted.
        int skipped = 0;
    };

    // A user's line is well under a kilobyte; a longer one is no user, and is skipped without being held.
    static constexpr qsizetype maxLineBytes = 64 * 1024;

    // Appends to `table` under one bulk load that lasts until finish() (one reset for the listeners, the
    // first contact current afterwards). With `progress`, steps it over the lines of each piece.
    explicit UserListLoader(ContactTable &table, Progress *progress = nullptr);

    // The next bytes of the list.
    void add(QByteArrayView piece);
    // Loads the last line, which needs no line end, and ends the bulk load.
    Result finish();

    // What came instead of a list: no user, and lines that are none or a first line that is no list's
    // header (fewer than seven values). A web page, a text in another encoding, an answer cut short. An
    // empty answer is none either: a list has its header even when no user follows, so a header alone is
    // an empty list.
    bool isNotUserList() const { return m_result.loaded == 0 && (m_result.skipped > 0 || !m_headerSeen); }
    // The first bytes given, for a message that shows what came instead of a list.
    QByteArrayView beginning() const { return m_beginning; }

    // The whole list at once; `progress` gets the number of lines as its maximum.
    static Result load(QByteArrayView body, ContactTable &table, Progress &progress);

private:
    // Loads lines that all end in a line end (the last line of the list may not), long ones left out.
    void loadLines(QByteArrayView wholeLines);
    void readLines(QByteArrayView lines);
    void skipLine();
    // Keeps `bytes` as the start of a line still to come, unless the line is already too long to be a user.
    void holdPartialLine(QByteArrayView bytes);

    ContactTable &m_table;
    Progress *m_progress;
    std::optional<ContactBulkLoad> m_bulk;
    QByteArray m_partialLine;
    bool m_skippingLongLine = false;
    bool m_atStart = true;
    bool m_headerSeen = false; // the first line has the list's seven values
    qsizetype m_lineNumber = 0;
    QByteArray m_beginning;
    QString m_cleanedLine; // a line whose control characters became blanks
    Result m_result;
};
