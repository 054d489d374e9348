#include "CliApp.h"

QString CliApp::helpText()
{
    return QStringLiteral("Usage: velmora-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Velmora's command-line tool for the digital contact lists of DMR radios.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help          Show this help and exit.\n"
                          "  -v, --version       Print the program's version and exit.\n"
                          "  --data-dir DIR      Folder of Config.xml, CountryCode.xml and Languages.xml\n"
                          "                      (default: the folder of the executable).\n"
                          "\n"
                          "Exit codes: 0 success, 1 the command failed, 2 wrong arguments.\n");
}

int CliApp::run(const QStringList &arguments)
{
    const QStringList args = arguments.mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        m_out << helpText();
        m_out.flush();
        return args.isEmpty() ? UsageError : Success;
    }
    if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
        m_out << "velmora-cli " << VELMORA_VERSION << Qt::endl;
        return Success;
    }
    m_err << "velmora-cli: unknown command or option: " << args.first() << "\n"
          << "Run 'velmora-cli --help' for the usage." << Qt::endl;
    return UsageError;
}
