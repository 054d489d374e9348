#include "cli/RadioOptions.h"

#include "cli/CommandContext.h"
#include "core/transfer/RadioTransferCommands.h"

#include <QCommandLineParser>

RadioOptions::RadioOptions()
    : m_port(QStringLiteral("port"), QString(), QStringLiteral("PATH")),
      m_yes(QStringLiteral("yes"), QString())
{
}

void RadioOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_port);
    parser.addOption(m_yes);
}

QString RadioOptions::check(const QCommandLineParser &)
{
    return {};
}

CommandOptions::Applied RadioOptions::apply(const QCommandLineParser &parser, CommandContext &context)
{
    ConsoleInteraction &ui = context.ui();
    ui.setAnswerYes(parser.isSet(m_yes));
    ui.setTerminal(context.terminal().input);
    ui.setYesWord(context.data().texts.yesText);
    return {};
}

void RadioOptions::setPortsOf(RadioTransferCommands &transfer, const QCommandLineParser &parser) const
{
    if (parser.isSet(m_port))
        transfer.setPortNames(parser.values(m_port));
}

QString RadioOptions::helpLines()
{
    return QStringLiteral(
        "  --port PATH           The serial port of the radio (may be repeated; default: every serial\n"
        "                        port of the system, in turn).\n"
        "  --yes                 Go on when the radio reports another model than the profile's.\n"
        "                        Without it the question is asked on the terminal; with no terminal the\n"
        "                        answer is no.\n");
}
