#pragma once

#include "core/csv/CsvCodeNames.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReadResult.h"

#include <QByteArrayView>
#include <QString>

class ContactTable;
class Progress;
class QFile;
class QIODevice;

// Replaces the contact list with the rows of a radio CSV file. The header line is skipped unread (the
// family was recognised from it before). Reading stops at the first line that cannot be stored; the
// contacts above it stay. The table is filled in one bulk load and its first contact is current afterwards,
// however the read ends. The AT format's call type and alert texts are looked up in `codes`. `activity` is
// shown while reading, `activityAfter` once it ends.
class CsvReader
{
public:
    static CsvReadResult read(CsvFamily family, const CsvCodeNames &codes, QByteArrayView bytes,
                              ContactTable &table, Progress &progress, const QString &activity = {},
                              const QString &activityAfter = {});
    static CsvReadResult read(CsvFamily family, const CsvCodeNames &codes, QIODevice &in, ContactTable &table,
                              Progress &progress, const QString &activity = {},
                              const QString &activityAfter = {});
    // A file that cannot be opened or read leaves the table untouched, and so does a path that names no
    // regular file (a folder, a pipe, a device).
    static CsvReadResult readFile(CsvFamily family, const CsvCodeNames &codes, const QString &path,
                                  ContactTable &table, Progress &progress, const QString &activity = {},
                                  const QString &activityAfter = {});
    // The same for a file its caller has checked (FileProblems::beforeReading) and opened for reading, read
    // from its start.
    static CsvReadResult readFile(CsvFamily family, const CsvCodeNames &codes, QFile &file,
                                  ContactTable &table, Progress &progress, const QString &activity = {},
                                  const QString &activityAfter = {});
};
