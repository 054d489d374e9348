#include "cli/CommandOptions.h"

CommandOptions::Applied CommandOptions::apply(const QCommandLineParser &, CommandContext &)
{
    return {};
}
