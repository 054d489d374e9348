#pragma once

#include "core/csv/CsvLineReader.h"
#include "core/csv/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QIODevice;

// The first four values of a CSV file's header line, as they are compared with the radio profiles' CSV
// header values to tell which radio family wrote the file.
class CsvHeaderProbe
{
public:
    // The most bytes read in search of the header line's end: the longest line a reader takes. A known header
    // is a few dozen bytes; a longer first line is read only this far, so a file of one huge line costs no
    // more than any other.
    static constexpr qint64 MaxHeaderBytes = CsvLineReader::MaxLineBytes;

    // The beginning of the file must be UTF-8: its first 4096 bytes, or its whole first line when that is
    // longer, up to MaxHeaderBytes. No value when the file cannot be read or that part is not valid UTF-8.
    // A first line longer than the bound is given as far as it was read. In a single-byte encoding every
    // byte is a character, so only a read error gives no value.
    static std::optional<QString> readHeaderLine(const QString &path);
    static std::optional<QString> readHeaderLine(QIODevice &in, TextEncoding encoding = TextEncoding::Utf8);
    // The separator of a header line and of every line below it: a semicolon when one comes before the first
    // comma (what a spreadsheet writes in locales whose decimal mark is the comma), a comma otherwise.
    static QChar separator(QStringView headerLine);
    // Lower case (A to Z only), cut at the line's separator; of each of the first four pieces one double
    // quote is removed at its start and one at its end. A line with fewer than four pieces gives fewer
    // values.
    static QStringList values(QStringView headerLine);
    // Whether a file's header values name the four header values of a profile. A profile or a file that
    // lacks any of the four values matches nothing.
    static bool matches(const QStringList &fileValues, const QStringList &profileValues);
};
