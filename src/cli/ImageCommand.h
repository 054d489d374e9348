#pragma once

#include "cli/Command.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileOption.h"

// `velmora-cli image`: prints what a write would put into the radio's memory, row by row, so a list can be
// checked (or compared with a dump of the radio) before it reaches a radio.
class ImageCommand : public Command
{
public:
    ImageCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    ProfileOption m_profile;
    OutputFlags m_outputFlags;
};
