#pragma once

#include "cli/CliTerminal.h"

#include <QStringList>
#include <QTextStream>

// `velmora-cli download`: fetches the RadioID user list as "Import From BrandMeister" does, optionally keeps
// one region or some groups, and writes the users in a radio's CSV format with the output transforms.
class DownloadCommand
{
public:
    DownloadCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {})
        : m_out(out), m_err(err), m_terminal(terminal)
    {
    }

    // `arguments` are those after the word "download"; `dataDir` is empty for the executable's folder.
    int run(const QStringList &arguments, const QString &dataDir);

    static QString helpText();

private:
    int usageError(const QString &text);

    QTextStream &m_out;
    QTextStream &m_err;
    CliTerminal m_terminal;
};
