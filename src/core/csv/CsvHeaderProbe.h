#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The first four values of a CSV file's header line, as they are compared with the radio profiles' CSV
// header values to tell which radio family wrote the file.
class CsvHeaderProbe
{
public:
    // The beginning of the file must be UTF-8: its first 4096 bytes, or its whole first line when that is
    // longer. No value when the file cannot be read or that part is not valid UTF-8.
    static std::optional<QString> readHeaderLine(const QString &path);
    // Lower case (A to Z only), cut at commas; of each of the first four pieces one double quote is removed
    // at its start and one at its end. A line with fewer than four pieces gives fewer values.
    static QStringList values(QStringView headerLine);
    // Whether a file's header values name the four header values of a profile. A profile or a file that
    // lacks any of the four values matches nothing.
    static bool matches(const QStringList &fileValues, const QStringList &profileValues);
};
