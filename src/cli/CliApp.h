#pragma once

#include "cli/CliTerminal.h"

#include <QStringList>
#include <QTextStream>

#include <memory>

class Command;

// The command-line tool: parses its arguments and runs one command. Kept apart from main() so tests can run
// it with their own streams.
class CliApp
{
public:
    enum ExitCode
    {
        Success = 0,
        Failure = 1,
        UsageError = 2,
        // The user (a question answered no, Ctrl+C) or a check before the radio was touched stopped a
        // transfer; the user stopped a download.
        Cancelled = 3
    };

    CliApp(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {})
        : m_out(out), m_err(err), m_terminal(terminal)
    {
    }

    // `arguments` includes the program name first, as QCoreApplication::arguments() gives it.
    int run(const QStringList &arguments);

    static QString helpText();
    // Tells what is wrong with a command's arguments and where its usage is; returns UsageError.
    static int reportUsageError(QTextStream &err, const QString &command, const QString &text);

private:
    // The command of this name; null for none.
    std::unique_ptr<Command> makeCommand(const QString &name) const;

    QTextStream &m_out;
    QTextStream &m_err;
    CliTerminal m_terminal;
};
