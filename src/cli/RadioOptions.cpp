/*
 * Hands the radio options on in two places: apply sets up how the console answers questions, and
 * setPortsOf passes the ports to a transfer object that the command creates itself.
 */
#include "cli/RadioOptions.h"

#include "cli/CommandContext.h"
#include "cli/HelpText.h"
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
    // Set on every run, so without --yes the automatic answer is switched off explicitly.
    ui.setAnswerYes(parser.isSet(m_yes));
    ui.setTerminal(context.terminal().input);
    // The word that counts as yes comes from the data module's texts, not from a fixed literal.
    ui.setYesWord(context.data().texts.yesText);
    return {};
}

void RadioOptions::setPortsOf(RadioTransferCommands &transfer, const QCommandLineParser &parser) const
{
    // values() returns each --port in the order given, where value() would keep only the last one.
    if (parser.isSet(m_port))
        transfer.setPortNames(parser.values(m_port));
}

QString RadioOptions::helpLines()
{
    return HelpText::item(QStringLiteral("--port PATH"),
                          QStringLiteral("The serial port of the radio (may be repeated; default: every "
                                         "serial port of the system, in turn).")) +
           HelpText::item(QStringLiteral("--yes"),
                          QStringLiteral("Go on when the radio reports another model than the profile's. "
                                         "Without it the question is asked on the terminal; with no terminal "
                                         "the answer is no."));
}
