#pragma once

#include "cli/CliApp.h"
#include "cli/CliTerminal.h"

#include <QBuffer>
#include <QByteArray>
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

// What the tool finds around it in a run: what the user types at a terminal (none for no terminal), what
// standard input holds (none for one that cannot be read), and whether standard error is a terminal.
struct CliSurroundings
{
    std::optional<QString> terminalAnswer;
    QByteArray standardInput;
    bool standardInputReadable = true;
    bool errorIsTerminal = false;
    int errorColumns = 0;
};

// Runs the tool as main() would, in this process. Header-only: the tool's library is linked by the
// command-line tests alone.
inline CliRun runCli(const QStringList &arguments, const CliSurroundings &surroundings)
{
    QString outText;
    QString errText;
    QString typed = surroundings.terminalAnswer.value_or(QString());
    QTextStream out(&outText);
    QTextStream err(&errText);
    QTextStream in(&typed, QIODevice::ReadOnly);
    QByteArray inputBytes = surroundings.standardInput;
    QBuffer standardInput(&inputBytes);
    standardInput.open(QIODevice::ReadOnly);
    CliTerminal terminal;
    if (surroundings.terminalAnswer)
        terminal.input = &in;
    if (surroundings.standardInputReadable)
        terminal.standardInput = &standardInput;
    terminal.errorIsTerminal = surroundings.errorIsTerminal;
    terminal.errorColumns = surroundings.errorColumns;
    const int code = CliApp(out, err, terminal).run(QStringList{QStringLiteral("velmora-cli")} + arguments);
    out.flush();
    err.flush();
    return {code, outText, errText};
}

// `terminalAnswer` is what the user types at a terminal, none for no terminal; standard input is empty.
inline CliRun runCli(const QStringList &arguments,
                     const std::optional<QString> &terminalAnswer = std::nullopt)
{
    CliSurroundings surroundings;
    surroundings.terminalAnswer = terminalAnswer;
    return runCli(arguments, surroundings);
}
