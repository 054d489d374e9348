#pragma once

#include "core/csv/CsvCodeNames.h"
#include "core/csv/CsvFamily.h"
#include "core/files/FileProblem.h"

#include <QString>

class ContactTable;
class OutputTransform;
class Progress;
class QIODevice;

// How a CSV write ended.
struct CsvWriteResult
{
    bool ok = true;
    // Why the file or device could not be written; the system's text comes with it.
    FileFailure failure;
    // Contacts written, and contacts left out because the format requires an ID they do not have.
    int written = 0;
    int leftOut = 0;
};

// Writes the whole contact list as a radio CSV file: byte-order mark, the family's header, one line per
// contact in ID order whatever the grid shows, CR LF after every line. Texts pass through the output
// transforms column by column as each radio's software expects them; the call type and alert travel by their
// names in `codes`. None of the formats can escape a value, so a character that would break the line apart
// (the separator, a line break) is written as a blank. A contact without an ID is left out of a format whose
// reader requires one, so every file written can be read back. The table's current contact is left where it
// was. `activity` is shown while writing, `activityAfter` once it ends.
class CsvWriter
{
public:
    static CsvWriteResult write(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                const OutputTransform &transform, QIODevice &out, Progress &progress,
                                const QString &activity = {}, const QString &activityAfter = {});
    // A regular file at `path` is replaced only once it is completely written: a failed write leaves the
    // earlier file as it was and no partial file behind. A path that names something else that can be
    // written, such as a device or a pipe, is written directly, since replacing it would put a regular file
    // in its place. A write-protected file and a folder are refused before anything is written.
    static CsvWriteResult writeFile(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
                                    const OutputTransform &transform, const QString &path, Progress &progress,
                                    const QString &activity = {}, const QString &activityAfter = {});
};
