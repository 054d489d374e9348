#pragma once

#include <QString>

class CommandContext;
class QCommandLineParser;

// Options that several commands take alike (the output settings, --profile, --groups). A command hands
// them to its base, which adds them to the parser, checks them once parsed and applies them once the data
// folder is open, so each is written once for every command that takes it.
class CommandOptions
{
public:
    // How applying them ended: the command goes on, or ends with a usage error or, once the user has been
    // told why, with an exit code.
    struct Applied
    {
        int exitCode = 0;
        QString usageError;

        bool goesOn() const { return exitCode == 0 && usageError.isEmpty(); }
    };

    virtual ~CommandOptions() = default;

    virtual void addTo(QCommandLineParser &parser) const = 0;
    // What is wrong with them as parsed, for a usage error; empty when they can be used.
    virtual QString check(const QCommandLineParser &parser) = 0;
    // Lays them over what the command works on.
    virtual Applied apply(const QCommandLineParser &parser, CommandContext &context);
};
