#pragma once

#include "cli/CliApp.h"
#include "cli/CliTerminal.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// What a run of velmora-cli gave: its exit code and what it wrote to standard output and standard error.
struct CliRun
{
    int exitCode;
    QString out;
    QString err;
};

// Runs the tool as main() would, in this process; `terminalAnswer` is what the user types at a terminal, none
// for no terminal. Header-only: the tool's library is linked by the command-line tests alone.
inline CliRun runCli(const QStringList &arguments,
                     const std::optional<QString> &terminalAnswer = std::nullopt)
{
    QString outText;
    QString errText;
    QString typed = terminalAnswer.value_or(QString());
    QTextStream out(&outText);
    QTextStream err(&errText);
    QTextStream in(&typed, QIODevice::ReadOnly);
    CliTerminal terminal;
    if (terminalAnswer)
        terminal.input = &in;
    const int code = CliApp(out, err, terminal).run(QStringList{QStringLiteral("velmora-cli")} + arguments);
    out.flush();
    err.flush();
    return {code, outText, errText};
}
