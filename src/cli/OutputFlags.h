#pragma once

#include "cli/CommandOptions.h"

#include <QCommandLineOption>
#include <QString>

#include <optional>

// The output settings a command may override: --diacritics/--no-diacritics and --limit N/--no-limit. What
// is not given on the command line stays as Config.xml has it, as in the desktop program.
class OutputFlags : public CommandOptions
{
public:
    OutputFlags();

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;
    // Reads the output settings of Config.xml into the data module and lays the flags over them. A stored
    // limit out of range is reported only when this run would use it.
    Applied apply(const QCommandLineParser &parser, CommandContext &context) override;

    // The lines of the options for a command's help text.
    static QString helpLines();

private:
    QCommandLineOption m_diacritics;
    QCommandLineOption m_noDiacritics;
    QCommandLineOption m_limit;
    QCommandLineOption m_noLimit;
    std::optional<qint32> m_limitValue;
};
