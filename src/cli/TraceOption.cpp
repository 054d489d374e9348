/*
 * Opens the trace file while the options are applied, so a path that cannot be written is reported
 * from there.
 */
#include "cli/TraceOption.h"

#include "cli/HelpText.h"

#include <QCommandLineParser>

TraceOption::TraceOption() : m_option(QStringLiteral("trace"), QString(), QStringLiteral("FILE")) {}

void TraceOption::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_option);
}

QString TraceOption::check(const QCommandLineParser &)
{
    return {};
}

CommandOptions::Applied TraceOption::apply(const QCommandLineParser &parser, CommandContext &)
{
    // start runs only when the option is given, since || stops at the first true operand. A
    // missing option and a started trace share the empty result; what remains is a failed start,
    // whose errorText is reported.
    if (!parser.isSet(m_option) || m_file.start(parser.value(m_option)))
        return {};
    return {0, QStringLiteral("--trace cannot write its file: ") + m_file.errorText()};
}

QString TraceOption::helpLines()
{
    return HelpText::item(
        QStringLiteral("--trace FILE"),
        QStringLiteral("Append a trace of the transfer to FILE (a new file is readable by you alone): every "
                       "frame sent and received in hex, the port's opens, closes and errors, time-outs and "
                       "phases, each with the seconds since the start. It holds the contacts' texts as they "
                       "go over the cable."));
}
