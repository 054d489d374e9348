#pragma once

#include "core/files/FileProblem.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// How a CSV read ended. A failed read keeps the contacts stored before the failing line.
struct CsvReadResult
{
    // Why a line could not be stored.
    enum class LineFailure
    {
        None,
        InvalidUtf8,
        TooLong, // far longer than any contact can be (CsvLineReader::MaxLineBytes)
        EmptyLine,
        TooFewValues,
        IdNotANumber,
        DuplicateId,        // `duplicateId` names it
        DuplicateWithoutId, // the list holds one contact without an ID at most
    };

    bool ok = true;
    // The line where reading stopped, counted from 1 with the header as line 1; 0 when the file could not
    // be read at all (`file` says why).
    qsizetype failedLine = 0;
    LineFailure lineFailure = LineFailure::None;
    std::optional<qint32> duplicateId;
    FileFailure file;
    // A short English text for logs, e.g. "duplicate TG/DMR ID 2300001".
    QString reason;
    // Contacts in the table after the read.
    int contacts = 0;
};
