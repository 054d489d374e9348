#pragma once

#include <QStringList>
#include <QTextStream>

// `velmora-cli convert`: reads a radio CSV file, optionally keeps only some groups, and writes it in another
// radio's format with the output transforms, the same readers, writers and rules as the desktop program.
class ConvertCommand
{
public:
    ConvertCommand(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    // `arguments` are those after the word "convert"; `dataDir` is empty for the executable's folder.
    int run(const QStringList &arguments, const QString &dataDir);

    static QString helpText();

private:
    int usageError(const QString &text);

    QTextStream &m_out;
    QTextStream &m_err;
};
