#pragma once

#include <QStringList>
#include <QTextStream>

// The command-line tool: parses its arguments and runs one command. Kept apart from main() so tests can run
// it with their own streams.
class CliApp
{
public:
    enum ExitCode
    {
        Success = 0,
        Failure = 1,
        UsageError = 2
    };

    CliApp(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    // `arguments` includes the program name first, as QCoreApplication::arguments() gives it.
    int run(const QStringList &arguments);

    static QString helpText();

private:
    QTextStream &m_out;
    QTextStream &m_err;
};
