#pragma once

#include "core/csv/CsvCodeNames.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReadResult.h"
#include "core/csv/TextEncoding.h"

#include <QByteArrayView>
#include <QString>

class ContactTable;
class Progress;
class QFile;
class QIODevice;

// Replaces the contact list with the rows of a radio CSV file. The header line is no contact (the
// family was recognised from it before). Reading stops at the first line that cannot be stored; the
// contacts above it stay. The table is filled in one bulk load and its first contact is current afterwards,
// however the read ends. The AT format's call type and alert texts are looked up in `codes`. `activity` is
// shown while reading, `activityAfter` once it ends.
//
// The header line says how the lines are cut: as the family's own software writes them, or, when it is in
// another form of the same header (the AT header without quotes, any header with semicolons), as a
// spreadsheet saves them (CsvHeaderProbe::separator). The text is UTF-8 unless `encoding` says otherwise.
class CsvReader
{
public:
    static CsvReadResult read(CsvFamily family, const CsvCodeNames &codes, QByteArrayView bytes,
                              ContactTable &table, Progress &progress, const QString &activity = {},
                              const QString &activityAfter = {}, TextEncoding encoding = TextEncoding::Utf8);
    static CsvReadResult read(CsvFamily family, const CsvCodeNames &codes, QIODevice &in, ContactTable &table,
                              Progress &progress, const QString &activity = {},
                              const QString &activityAfter = {}, TextEncoding encoding = TextEncoding::Utf8);
    // A file that cannot be opened or read leaves the table untouched, and so does a path that names no
    // regular file (a folder, a pipe, a device).
    static CsvReadResult readFile(CsvFamily family, const CsvCodeNames &codes, const QString &path,
                                  ContactTable &table, Progress &progress, const QString &activity = {},
                                  const QString &activityAfter = {},
                                  TextEncoding encoding = TextEncoding::Utf8);
    // The same for a file its caller has checked (FileProblems::beforeReading) and opened for reading, read
    // from its start.
    static CsvReadResult readFile(CsvFamily family, const CsvCodeNames &codes, QFile &file,
                                  ContactTable &table, Progress &progress, const QString &activity = {},
                                  const QString &activityAfter = {},
                                  TextEncoding encoding = TextEncoding::Utf8);
};
