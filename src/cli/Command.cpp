#include "cli/Command.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "core/config/DataFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

Command::Command(const QString &name, QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : m_name(name), m_out(out), m_err(err), m_terminal(terminal)
{
}

Command::~Command() = default;

QString Command::dataDirHelpLines(int column)
{
    // The folder itself rather than the rule that finds it: the rule depends on how the program was
    // installed, which the user need not know.
    return HelpText::item(
        QStringLiteral("--data-dir DIR"),
        QStringLiteral("Folder of Config.xml, CountryCode.xml and Languages.xml. Without it "
                       "they are read from\n") +
            QDir::toNativeSeparators(DataFolder::programPath()),
        column);
}

void Command::setFiles(qsizetype count, const QString &usage)
{
    m_fileCount = count;
    m_fileUsage = usage;
}

void Command::addOption(const QCommandLineOption &option)
{
    m_options.append(option);
}

void Command::addOptions(CommandOptions &options)
{
    m_shared.append(&options);
}

QString Command::checkOptions(const QCommandLineParser &)
{
    return {};
}

int Command::usageError(const QString &text) const
{
    return CliApp::reportUsageError(m_err, m_name, text);
}

QTextStream &Command::summaryStream(const QString &output)
{
    // The summary keeps out of what was sent to standard output.
    return CommandOutput::isStandardOutput(output) ? m_err : m_out;
}

int Command::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOption(help);
    parser.addOptions(m_options);
    for (const CommandOptions *shared : std::as_const(m_shared))
        shared->addTo(parser);
    if (!parser.parse(QStringList{m_name} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText();
        m_out.flush();
        return CliApp::Success;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != m_fileCount)
        return usageError(m_fileUsage);
    if (const QString problem = checkOptions(parser); !problem.isEmpty())
        return usageError(problem);
    for (CommandOptions *shared : std::as_const(m_shared)) {
        if (const QString problem = shared->check(parser); !problem.isEmpty())
            return usageError(problem);
    }
    if (!dataDir.isEmpty() && !QFileInfo(dataDir).isDir())
        return usageError(QStringLiteral("--data-dir names no folder: ") + dataDir);

    CommandContext context(m_err, dataDir, m_terminal);
    for (CommandOptions *shared : std::as_const(m_shared)) {
        const CommandOptions::Applied applied = shared->apply(parser, context);
        if (!applied.usageError.isEmpty())
            return usageError(applied.usageError);
        if (!applied.goesOn())
            return applied.exitCode;
    }
    return execute(context, parser, files);
}
