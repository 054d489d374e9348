#pragma once

#include "cli/CliTerminal.h"

#include <QByteArray>
#include <QStringList>
#include <QTextStream>

class MemoryImage;
class CsvFileCommands;
class Interaction;

// `velmora-cli image`: prints what a write would put into the radio's memory, row by row, so a list can be
// checked (or compared with a dump of the radio) before it reaches a radio.
class ImageCommand
{
public:
    ImageCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
        : m_out(out), m_err(err), m_terminal(terminal)
    {
    }

    // `arguments` are those after the word "image"; `dataDir` is empty for the executable's folder.
    int run(const QStringList &arguments, const QString &dataDir);

    static QString helpText();

private:
    int usageError(const QString &text);
    // Replaces `path` with `text` once all of it is written; a device or a pipe is written directly and "-"
    // is standard output. A failure is told in the program's words.
    bool writeText(const MemoryImage &image, const QString &path, const CsvFileCommands &messages,
                   Interaction &ui);

    QTextStream &m_out;
    QTextStream &m_err;
    CliTerminal m_terminal;
};
