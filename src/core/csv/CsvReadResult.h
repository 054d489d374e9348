#pragma once

#include <QString>
#include <QtGlobal>

// How a CSV read ended. A failed read keeps the contacts stored before the failing line.
struct CsvReadResult
{
    bool ok = true;
    // The line where reading stopped, counted from 1 with the header as line 1; 0 when the file could not
    // be read at all.
    qsizetype failedLine = 0;
    // A short English text for logs and the command line, e.g. "duplicate TG/DMR ID 2300001".
    QString reason;
    // Contacts in the table after the read.
    int contacts = 0;
};
