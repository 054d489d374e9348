#pragma once

#include "cli/Command.h"
#include "cli/FitOption.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileOption.h"

// `velmora-cli fit`: reads a CSV list and writes the part of it the profile's radio can hold, chosen by a
// priority, in the radio's CSV format.
class FitCommand : public Command
{
public:
    FitCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    ProfileOption m_profile;
    FitOption m_fit{FitOption::Use::Required};
    OutputFlags m_outputFlags;
};
