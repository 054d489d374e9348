#include "cli/CliApp.h"

#include "cli/ConvertCommand.h"
#include "cli/DiffCommand.h"
#include "cli/DownloadCommand.h"
#include "cli/FitCommand.h"
#include "cli/HelpText.h"
#include "cli/ImageCommand.h"
#include "cli/MergeCommand.h"
#include "cli/TransferCommand.h"
#include "cli/VerifyCommand.h"

QString CliApp::helpText()
{
    constexpr int column = 22;
    const auto command = [](const char *names, const char *description) {
        return HelpText::item(QLatin1StringView(names), QLatin1StringView(description), column);
    };
    return QStringLiteral("Usage: velmora-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Velmora's command-line tool for the digital contact lists of DMR radios.\n"
                          "\n"
                          "Commands:\n") +
           command("convert INPUT OUTPUT --to FORMAT [options]",
                   "Convert a radio CSV file into another radio's CSV format ('velmora-cli convert --help' "
                   "for its options).") +
           command("fit --profile NAME|TAG --priority LIST INPUT OUTPUT [options]",
                   "Write as much of a CSV list as the radio holds, by a priority of regions and groups.") +
           command("read --profile NAME|TAG OUTPUT [options]",
                   "Read the radio's contact list through the cable into a CSV file.") +
           command("write --profile NAME|TAG INPUT [options]",
                   "Write a CSV file's contacts into the radio through the cable.") +
           command("verify --profile NAME|TAG INPUT [options]",
                   "Compare the radio's contact list with a CSV file, without writing.") +
           command("diff OLD NEW [--format text|csv|json]",
                   "Show what sets a newer CSV file's contacts apart from an older one's.") +
           command("merge OLD NEW OUTPUT [options]",
                   "Update an older CSV file's contacts from a newer one, keeping your own fields.") +
           command("image --profile NAME|TAG INPUT OUTPUT [options]",
                   "Print what 'write' would put into the radio's memory.") +
           command("download [--region NAME|--groups LIST] [--to FORMAT] [options] OUTPUT",
                   "Download the RadioID user list into a CSV file.") +
           QStringLiteral("  ('velmora-cli COMMAND --help' for a command's options.)\n"
                          "\n"
                          "Options:\n") +
           command("-h, --help", "Show this help and exit.") +
           command("-v, --version", "Print the program's version and exit.") +
           Command::dataDirHelpLines(column) +
           HelpText::paragraph(QStringLiteral("\nExit codes: 0 success, 1 the command failed, 2 wrong "
                                              "arguments, 3 a transfer was cancelled: by Ctrl+C, or before "
                                              "the radio was touched."));
}

int CliApp::run(const QStringList &arguments)
{
    QStringList args = arguments.mid(1);
    QString dataDir;
    // Options before the command; the command parses its own.
    while (!args.isEmpty() && args.first().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            m_out << helpText();
            m_out.flush();
            return Success;
        }
        if (option == QLatin1String("--version") || option == QLatin1String("-v")) {
            m_out << "velmora-cli " << VELMORA_VERSION << Qt::endl;
            return Success;
        }
        if (option == QLatin1String("--data-dir") && !args.isEmpty()) {
            dataDir = args.takeFirst();
            continue;
        }
        if (option.startsWith(QLatin1String("--data-dir="))) {
            dataDir = option.mid(11);
            continue;
        }
        m_err << "velmora-cli: unknown option: " << option << "\n"
              << "Run 'velmora-cli --help' for the usage." << Qt::endl;
        return UsageError;
    }
    // A command is missing: the help says which there are, beside the other complaints.
    if (args.isEmpty()) {
        m_err << helpText();
        m_err.flush();
        return UsageError;
    }
    const QString name = args.takeFirst();
    const std::unique_ptr<Command> command = makeCommand(name);
    if (!command) {
        m_err << "velmora-cli: unknown command or option: " << name << "\n"
              << "Run 'velmora-cli --help' for the usage." << Qt::endl;
        return UsageError;
    }
    // --data-dir may also follow the command's own arguments.
    const qsizetype at = args.indexOf(QStringLiteral("--data-dir"));
    if (at >= 0 && at + 1 < args.size()) {
        dataDir = args.at(at + 1);
        args.remove(at, 2);
    }
    return command->run(args, dataDir);
}

std::unique_ptr<Command> CliApp::makeCommand(const QString &name) const
{
    using Direction = TransferCommand::Direction;
    if (name == QLatin1String("convert"))
        return std::make_unique<ConvertCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("fit"))
        return std::make_unique<FitCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("read"))
        return std::make_unique<TransferCommand>(Direction::Read, m_out, m_err, m_terminal);
    if (name == QLatin1String("write"))
        return std::make_unique<TransferCommand>(Direction::Write, m_out, m_err, m_terminal);
    if (name == QLatin1String("verify"))
        return std::make_unique<VerifyCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("image"))
        return std::make_unique<ImageCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("diff"))
        return std::make_unique<DiffCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("merge"))
        return std::make_unique<MergeCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("download"))
        return std::make_unique<DownloadCommand>(m_out, m_err, m_terminal);
    return nullptr;
}

int CliApp::reportUsageError(QTextStream &err, const QString &command, const QString &text)
{
    err << "velmora-cli: " << text << "\nRun 'velmora-cli " << command << " --help' for the usage."
        << Qt::endl;
    return UsageError;
}
