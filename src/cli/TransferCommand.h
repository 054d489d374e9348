#pragma once

#include "cli/Command.h"
#include "cli/FitOption.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileOption.h"
#include "cli/RadioOptions.h"
#include "cli/TraceOption.h"

// `velmora-cli read` and `velmora-cli write`: the radio's contact list into a CSV file, or a CSV file into
// the radio, through the serial cable, with the same transfer, checks and questions as the desktop program.
class TransferCommand : public Command
{
public:
    enum class Direction
    {
        Read,
        Write
    };

    TransferCommand(Direction direction, QTextStream &out, QTextStream &err,
                    const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    Direction m_direction;
    ProfileOption m_profile;
    RadioOptions m_radio;
    QCommandLineOption m_verify;
    OutputFlags m_outputFlags;
    TraceOption m_trace;
    FitOption m_fit{FitOption::Use::Optional}; // write only
};
