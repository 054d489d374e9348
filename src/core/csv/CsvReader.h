#pragma once

#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReadResult.h"

#include <QByteArrayView>
#include <QString>

class ContactTable;
class Progress;
class QIODevice;

// Replaces the contact list with the rows of a radio CSV file. The header line is skipped unread (the
// family was recognised from it before). Reading stops at the first line that cannot be stored; the
// contacts above it stay. The table is filled in one bulk load and its first contact is current afterwards,
// however the read ends. `activity` is shown while reading, `activityAfter` once it ends.
class CsvReader
{
public:
    static CsvReadResult read(CsvFamily family, QByteArrayView bytes, ContactTable &table, Progress &progress,
                              const QString &activity = {}, const QString &activityAfter = {});
    static CsvReadResult read(CsvFamily family, QIODevice &in, ContactTable &table, Progress &progress,
                              const QString &activity = {}, const QString &activityAfter = {});
    // A file that cannot be opened or read leaves the table untouched.
    static CsvReadResult readFile(CsvFamily family, const QString &path, ContactTable &table,
                                  Progress &progress, const QString &activity = {},
                                  const QString &activityAfter = {});
};
