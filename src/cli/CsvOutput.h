#pragma once

#include "core/csv/CsvFamily.h"

#include <QString>
#include <QTextStream>

#include <optional>

class CsvFileCommands;
class Interaction;

// Where a command writes its contact list: a file replaced once it is whole, a device or a pipe written
// directly, or, for "-", standard output, by the custom of command-line tools.
class CsvOutput
{
public:
    static bool isStandardOutput(const QString &output) { return output == QLatin1String("-"); }

    // Writes the contact list to `output` in `family`'s format; standard output is `out`. The number of
    // contacts written, or no value once the failure has been told through `ui`.
    static std::optional<int> write(CsvFileCommands &csv, Interaction &ui, CsvFamily family,
                                    const QString &output, QTextStream &out);
};
