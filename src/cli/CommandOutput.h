#pragma once

#include "core/csv/CsvFamily.h"
#include "core/files/FileProblem.h"

#include <QString>
#include <QTextStream>

#include <optional>

class CsvFileCommands;
class Interaction;
class MemoryImage;
class QIODevice;

// Where a command writes what it makes: a file, written as the program writes every file (replaced once
// whole; a device or a pipe written directly), or, for "-", standard output, by the custom of command-line
// tools.
class CommandOutput
{
public:
    static bool isStandardOutput(const QString &output) { return output == QLatin1String("-"); }

    // The contact list in `family`'s format; standard output is `out`. The number of contacts written, or no
    // value once the failure has been told through `ui`.
    static std::optional<int> writeCsv(CsvFileCommands &csv, Interaction &ui, CsvFamily family,
                                       const QString &output, QTextStream &out);
    // The printout of a memory image. Whether it was written; a failure is told through `ui` in the words of
    // `messages`.
    static bool writeImage(const MemoryImage &image, const QString &output, QTextStream &out,
                           const CsvFileCommands &messages, Interaction &ui);

private:
    // Standard output's device, once what `out` holds has gone out before it; null for a stream over a
    // string.
    static QIODevice *standardDevice(QTextStream &out);
    // Whether what was written to the device has reached the system: the failure, or none.
    static FileFailure flushed(QIODevice &device);
};
