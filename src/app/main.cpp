#include "app/DataFolder.h"
#include "app/QtInteraction.h"
#include "app/TDM.h"
#include "app/TFMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor of the digital contact list of DMR radios."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of Config.xml, CountryCode.xml and Languages.xml."), QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.addPositionalArgument(QStringLiteral("csv"), QStringLiteral("A CSV file to open at start."),
                                 QStringLiteral("[csv]"));
    parser.process(app);

    const DataFolder folder =
        parser.isSet(dataDir) ? DataFolder(parser.value(dataDir)) : DataFolder::besideExecutable();
    const QStringList positional = parser.positionalArguments();

    QtInteraction ui;
    int result = 0;
    {
        TDM dm(folder, ui);
        DM = &dm;
        {
            TFMain window(dm, ui, positional.value(0));
            FMain = &window;
            ui.setParentWidget(&window);
            window.show();
            result = QApplication::exec();
            ui.setParentWidget(nullptr);
            FMain = nullptr;
        }
        DM = nullptr;
    }
    return result;
}
