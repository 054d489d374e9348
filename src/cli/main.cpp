/*
 * Starts the command line program: it wraps the standard streams, finds out what the terminal
 * offers and returns the result of CliApp as the exit code. The terminal description points at
 * locals of main, which outlive the run.
 */
#include "cli/CliApp.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    CliTerminal terminal;
    // A question is asked only where someone can answer it.
    if (::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO))
        terminal.input = &in;
    terminal.errorIsTerminal = ::isatty(STDERR_FILENO);
    // If the size cannot be read, errorColumns keeps its default.
    if (winsize size{}; terminal.errorIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0)
        terminal.errorColumns = size.ws_col;
    QFile standardInput;
    if (standardInput.open(stdin, QIODevice::ReadOnly))
        terminal.standardInput = &standardInput;
    return CliApp(out, err, terminal).run(QCoreApplication::arguments());
}
