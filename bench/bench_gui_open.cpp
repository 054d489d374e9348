// Prints how long the program takes to open a large list: a RadioID-shaped file of 1,000,000 users (or
// USERS) opened as the program opens a file named at start, from the window's creation to the grid painted
// with the list, and the peak memory of the whole process. The opening runs in a child process of its own,
// so that generating the file does not count towards the peak.
//
//   bench_gui_open [USERS] [mixed]
#include "AgreeingInteraction.h"
#include "RadioIdFileGenerator.h"
#include "ShippedDataCopy.h"

#include "core/config/DataFolder.h"
#include "core/model/DataModule.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {
// The child: opens the list in the window and prints the time and the number of contacts.
int openList(QApplication &app, const QString &dataDir, const QString &list)
{
    QElapsedTimer timer;
    timer.start();
    AgreeingInteraction ui;
    DataModule dm(DataFolder(dataDir), ui);
    MainWindow window(dm, ui, list);
    window.resize(1300, 800);
    window.show();
    // The window opens the file once it has shown, from its event loop.
    QElapsedTimer patience;
    patience.start();
    while (dm.contacts.count() == 0 && ui.messages.isEmpty() && patience.elapsed() < 60000)
        app.processEvents(QEventLoop::AllEvents, 10);
    app.processEvents();
    window.contactGrid()->view()->viewport()->repaint();
    QTextStream(stdout) << timer.nsecsElapsed() / 1e6 << ' ' << dm.contacts.count() << Qt::endl;
    if (!ui.messages.isEmpty())
        QTextStream(stderr) << ui.messages.join(u'\n') << Qt::endl;
    dm.contacts.clear(); // closing asks nothing about an empty list
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"--open")
        return openList(app, args[1], args[2]);

    QTextStream out(stdout);
    const int users = !args.isEmpty() && args[0] != u"mixed" ? args[0].toInt() : 1000000;
    const RadioIdFileGenerator::Scripts scripts = RadioIdFileGenerator::scriptsFromArguments(args);
    QTemporaryDir dir;
    ShippedDataCopy::into(dir.path());
    const QString list = dir.filePath(QStringLiteral("user.csv"));
    if (!RadioIdFileGenerator::writeFile(list, users, RadioIdFileGenerator::defaultSeed, nullptr, scripts))
        qFatal("cannot write the list");
    out << "Open a " << RadioIdFileGenerator::name(scripts) << " list of " << users << " users ("
        << QFileInfo(list).size() << " bytes) in the window, best of 5:" << Qt::endl;

    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), dir.path(), list});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            qFatal("the opening failed");
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
        best = std::min(best, figures.value(0).toDouble());
        out << "  round " << round + 1 << ": " << figures.value(0).toDouble() << " ms, "
            << figures.value(1).trimmed() << " contacts" << Qt::endl;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    out << "best " << best
        << " ms from the window's creation to the grid painted; peak memory of the process "
        << usage.ru_maxrss / 1024 << " MB" << Qt::endl;
    return 0;
}
