#pragma once

#include "core/csv/CsvFamily.h"

#include <QString>

#include <optional>

class CsvFileCommands;
class Interaction;
class QIODevice;
class InterfaceTexts;

// Where a command reads the contact list it works on: a file, as the program reads every file, or, for
// "-", standard input, by the custom of command-line tools. Standard input cannot be read twice, so it is
// taken whole first and its header line recognised from those bytes.
class CommandInput
{
public:
    // Standard input is held in memory whole: no more than the largest list the program takes from the
    // network (UserListDownload::Limits), tens of times the RadioID list.
    static constexpr qint64 MaxStandardInputBytes = qint64(512) * 1024 * 1024;

    static bool isStandardInput(const QString &input) { return input == QLatin1String("-"); }

    // Reads INPUT into the contact list: in `family`'s format, or with none in the family its header line
    // names (the four formats' own headers first). Standard input is `in`; none stands for one that cannot
    // be read. The family read, or no value once the failure has been told through `ui`.
    static std::optional<CsvFamily> readCsv(CsvFileCommands &csv, Interaction &ui,
                                            const InterfaceTexts &texts, const QString &input, QIODevice *in,
                                            std::optional<CsvFamily> family = std::nullopt,
                                            qint64 maxBytes = MaxStandardInputBytes);

    // The sentence of the help texts that says what "-" reads.
    static QString helpSentence();
};
