#pragma once

#include "cli/CliTerminal.h"

#include <QStringList>
#include <QTextStream>

// `velmora-cli read` and `velmora-cli write`: the radio's contact list into a CSV file, or a CSV file into
// the radio, through the serial cable, with the same transfer, checks and questions as the desktop program.
class TransferCommand
{
public:
    enum class Direction
    {
        Read,
        Write
    };

    TransferCommand(Direction direction, QTextStream &out, QTextStream &err, const CliTerminal &terminal)
        : m_direction(direction), m_out(out), m_err(err), m_terminal(terminal)
    {
    }

    // `arguments` are those after the command's word; `dataDir` is empty for the executable's folder.
    int run(const QStringList &arguments, const QString &dataDir);

    static QString helpText(Direction direction);

private:
    int usageError(const QString &text);
    QString word() const;

    Direction m_direction;
    QTextStream &m_out;
    QTextStream &m_err;
    CliTerminal m_terminal;
};
