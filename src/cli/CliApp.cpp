#include "cli/CliApp.h"

#include "cli/ConvertCommand.h"
#include "cli/DownloadCommand.h"
#include "cli/ImageCommand.h"
#include "cli/TransferCommand.h"
#include "cli/VerifyCommand.h"

QString CliApp::helpText()
{
    return QStringLiteral(
        "Usage: velmora-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
        "\n"
        "Velmora's command-line tool for the digital contact lists of DMR radios.\n"
        "\n"
        "Commands:\n"
        "  convert INPUT OUTPUT --to FORMAT [options]\n"
        "                      Convert a radio CSV file into another radio's CSV format\n"
        "                      ('velmora-cli convert --help' for its options).\n"
        "  read --profile NAME|TAG OUTPUT [options]\n"
        "                      Read the radio's contact list through the cable into a CSV file.\n"
        "  write --profile NAME|TAG INPUT [options]\n"
        "                      Write a CSV file's contacts into the radio through the cable.\n"
        "  verify --profile NAME|TAG INPUT [options]\n"
        "                      Compare the radio's contact list with a CSV file, without writing.\n"
        "  image --profile NAME|TAG INPUT OUTPUT [options]\n"
        "                      Print what 'write' would put into the radio's memory.\n"
        "  download [--region NAME|--groups LIST] [--to FORMAT] [options] OUTPUT\n"
        "                      Download the RadioID user list into a CSV file.\n"
        "  ('velmora-cli COMMAND --help' for a command's options.)\n"
        "\n"
        "Options:\n"
        "  -h, --help          Show this help and exit.\n"
        "  -v, --version       Print the program's version and exit.\n"
        "  --data-dir DIR      Folder of Config.xml, CountryCode.xml and Languages.xml\n"
        "                      (default: beside the program; ~/.config/velmora when installed).\n"
        "\n"
        "Exit codes: 0 success, 1 the command failed, 2 wrong arguments, 3 a transfer was\n"
        "cancelled: by Ctrl+C, or before the radio was touched.\n");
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
    if (args.isEmpty()) {
        m_out << helpText();
        m_out.flush();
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
    if (name == QLatin1String("read"))
        return std::make_unique<TransferCommand>(Direction::Read, m_out, m_err, m_terminal);
    if (name == QLatin1String("write"))
        return std::make_unique<TransferCommand>(Direction::Write, m_out, m_err, m_terminal);
    if (name == QLatin1String("verify"))
        return std::make_unique<VerifyCommand>(m_out, m_err, m_terminal);
    if (name == QLatin1String("image"))
        return std::make_unique<ImageCommand>(m_out, m_err, m_terminal);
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
