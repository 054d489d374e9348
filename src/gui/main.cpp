#include "core/config/DataFolder.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/TransferTraceFile.h"
#include "gui/mainwindow/ApplicationIdentity.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/QtInteraction.h"
#include "gui/mainwindow/WindowMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <memory>

namespace {
struct Arguments
{
    QString dataDir;
    QString startupCsv;
    QString port;
};

// Parses the command line; --help and --version print and exit here, before any window system is needed.
Arguments parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor of the digital contact list of DMR radios."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of Config.xml, CountryCode.xml and Languages.xml "
                       "(default: beside the program; ~/.config/velmora when installed)."),
        QStringLiteral("DIR"));
    parser.addOption(dataDir);
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The serial port of the radio's cable, tried alone by the "
                                                 "transfers (default: the system's serial ports; a pty, "
                                                 "such as velmora-radio-sim's, has to be named)."),
                                  QStringLiteral("PATH"));
    parser.addOption(port);
    parser.addPositionalArgument(QStringLiteral("csv"), QStringLiteral("A CSV file to open at start."),
                                 QStringLiteral("[csv]"));
    parser.process(app);
    return {parser.value(dataDir), parser.positionalArguments().value(0), parser.value(port)};
}
// The application icon in every size the desktop asks for.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/org.velmora.Velmora-%1.png").arg(size), QSize(size, size));
    return icon;
}
} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version" || arg == "--help-all") {
            QCoreApplication app(argc, argv);
            ApplicationIdentity::apply();
            parseArguments(app); // prints and exits
        }
    }

    // The embedded browser of the web imports shares its OpenGL contexts with the windows; Qt WebEngine
    // needs this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ApplicationIdentity::apply();
    QApplication::setWindowIcon(applicationIcon());
    // Lets the desktop match the window with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    const Arguments arguments = parseArguments(app);

    const DataFolder folder =
        arguments.dataDir.isEmpty() ? DataFolder::forProgram() : DataFolder(arguments.dataDir);

    QtInteraction ui;
    // A trace of the transfers for a report of one that went wrong; it lives as long as the window.
    TransferTraceFile trace;
    const QString tracePath = qEnvironmentVariable("VELMORA_TRACE");
    int result = 0;
    {
        DataModule dm(folder, ui);
        {
            WindowMemory memory;
            MainWindow window(dm, ui, arguments.startupCsv);
            window.setMemory(&memory);
            if (!arguments.port.isEmpty())
                window.transferCommands().setPortNames(QStringList{arguments.port});
            ui.setParentWidget(&window);
            window.show();
            if (!tracePath.isEmpty() && !trace.start(tracePath))
                ui.showMessage(QStringLiteral("VELMORA_TRACE: the transfers cannot be traced into ") +
                                   trace.errorText(),
                               Interaction::MessageKind::Warning);
            result = QApplication::exec();
            ui.setParentWidget(nullptr);
        }
    }
    return result;
}
