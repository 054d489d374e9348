#pragma once

#include "cli/CliTerminal.h"
#include "cli/HelpText.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class CommandContext;
class CommandOptions;
class QCommandLineParser;

// One command of velmora-cli. The opening every command shares runs here: the parser with --help, the
// usage errors (wrong options, the number of files, the checks of the options, a --data-dir that names no
// folder), the data folder opened, and the shared options applied. A command declares its options and
// files and is its own work only.
class Command
{
public:
    Command(const QString &name, QTextStream &out, QTextStream &err, const CliTerminal &terminal);
    virtual ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // `arguments` are those after the command's word; `dataDir` is empty for the executable's folder.
    int run(const QStringList &arguments, const QString &dataDir);

    virtual QString helpText() const = 0;

    // The help lines of --data-dir, which name the folder used without it on this machine; the description
    // starts at `column`.
    static QString dataDirHelpLines(int column = HelpText::OptionColumn);

protected:
    // The command takes exactly `count` files; `usage` is the usage error otherwise.
    void setFiles(qsizetype count, const QString &usage);
    void addOption(const QCommandLineOption &option);
    // Checked after the command's own options, in the order added, and applied in that order.
    void addOptions(CommandOptions &options);

    // What is wrong with the command's own options as parsed, for a usage error; empty when nothing is.
    // Runs before the data folder is opened.
    virtual QString checkOptions(const QCommandLineParser &parser);
    // The command's work, once the shared options have been applied. The exit code.
    virtual int execute(CommandContext &context, const QCommandLineParser &parser,
                        const QStringList &files) = 0;

    // Tells what is wrong with the arguments and where the usage is; returns CliApp::UsageError.
    int usageError(const QString &text) const;
    // Where a summary goes: standard error when the command's result went to standard output.
    QTextStream &summaryStream(const QString &output);

    const QString &name() const { return m_name; }
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    const CliTerminal &terminal() const { return m_terminal; }

private:
    QString m_name;
    QTextStream &m_out;
    QTextStream &m_err;
    CliTerminal m_terminal;
    qsizetype m_fileCount = 0;
    QString m_fileUsage;
    QList<QCommandLineOption> m_options;
    QList<CommandOptions *> m_shared;
};
