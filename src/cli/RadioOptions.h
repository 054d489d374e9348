#pragma once

#include "cli/CommandOptions.h"

#include <QCommandLineOption>

class RadioTransferCommands;

// --port PATH and --yes of the commands that talk to a radio: the ports to try, and the answer to the
// question when the radio reports another model than the profile's.
class RadioOptions : public CommandOptions
{
public:
    RadioOptions();

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;
    // Sets the console's answer to the model question: yes with --yes, else asked on the terminal.
    Applied apply(const QCommandLineParser &parser, CommandContext &context) override;
    // The ports given, when any; otherwise the system's serial ports are tried.
    void setPortsOf(RadioTransferCommands &transfer, const QCommandLineParser &parser) const;

    // The lines of the options for a command's help text.
    static QString helpLines();

private:
    QCommandLineOption m_port;
    QCommandLineOption m_yes;
};
