#pragma once

#include "cli/Command.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileOption.h"
#include "cli/RadioOptions.h"
#include "cli/TraceOption.h"

// `velmora-cli verify`: reads the radio's contact list and compares it with a CSV file as a write would
// leave it in the radio, without writing: the contacts missing from the radio, those extra in it and those
// changed, field by field. The exit code is diff(1)'s: 0 alike, 1 different, 2 trouble.
class VerifyCommand : public Command
{
public:
    // Trouble (the radio not found, a read that broke off, a file that cannot be read), as diff(1) has it.
    static constexpr int Trouble = 2;

    VerifyCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    ProfileOption m_profile;
    RadioOptions m_radio;
    OutputFlags m_outputFlags;
    TraceOption m_trace;
};
