#pragma once

#include "core/csv/CsvFamily.h"

#include <QString>

class ContactTable;
class OutputTransform;
class Progress;
class QIODevice;

// Writes the whole contact list as a radio CSV file: byte-order mark, the family's header, one line per
// contact in ID order whatever the grid shows, CR LF after every line. Texts pass through the output
// transforms column by column as each radio's software expects them. None of the formats can escape a
// value, so a character that would break the line apart (the separator, a line break) is written as a blank.
// The table's current contact is left where it was. `activity` is shown while writing, `activityAfter` once
// it ends.
class CsvWriter
{
public:
    // On failure `error` (when given) receives the device's error text.
    static bool write(CsvFamily family, const ContactTable &table, const OutputTransform &transform,
                      QIODevice &out, Progress &progress, QString *error = nullptr,
                      const QString &activity = {}, const QString &activityAfter = {});
    // Replaces the file at `path` only once it is completely written: a failed write leaves the earlier
    // file as it was and no partial file behind.
    static bool writeFile(CsvFamily family, const ContactTable &table, const OutputTransform &transform,
                          const QString &path, Progress &progress, QString *error = nullptr,
                          const QString &activity = {}, const QString &activityAfter = {});
};
