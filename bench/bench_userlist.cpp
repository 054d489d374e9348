// Prints the figures of "Import From BrandMeister" at the size of the public user list: a 300,000-user
// RadioID-shaped list served over HTTPS from the loopback interface (by a server in its own thread) is
// downloaded and loaded, every user is imported into an empty contact list, the Europe region filter is
// applied to every row, and the peak memory is taken with both tables full. Each timing is given for three
// runs, with its target beside it.
//
// Last, the same list is fetched by `velmora-cli download --to at` in a process of its own, timed from the
// moment the server has sent the last byte to the end of the process (reading, converting, writing the
// file safely, exiting).
//
//   bench_userlist [USERS] [mixed]   300,000 users unless USERS is given; mixed-script texts with "mixed"
#include "LoopbackHttpsServer.h"
#include "RadioIdFileGenerator.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"

#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/online/RegionFilter.h"
#include "core/online/UserListCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <chrono>
#include <ctime>
#include <malloc.h>
#include <numeric>
#include <sys/resource.h>

namespace {
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");

// The CPU time of the calling thread alone: the server's thread and the other work of a shared machine are
// left out, so the figure says what the program itself spends.
double threadCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

// Notes when the list's last byte is in and the load starts, and when the operation ends.
class TimingProgress : public NullProgress
{
public:
    explicit TimingProgress(const QString &loadingActivity) : m_loadingActivity(loadingActivity) {}

    void setActivity(const QString &activity) override
    {
        if (activity != m_loadingActivity)
            return;
        m_loadStartNs = m_clock.nsecsElapsed();
        m_loadStartCpuMs = threadCpuMs();
    }
    void end(const QString &) override
    {
        m_endNs = m_clock.nsecsElapsed();
        m_endCpuMs = threadCpuMs();
    }

    void restart() { m_clock.start(); }
    double loadMs() const { return (m_endNs - m_loadStartNs) / 1e6; }
    double loadCpuMs() const { return m_endCpuMs - m_loadStartCpuMs; }

private:
    QString m_loadingActivity;
    QElapsedTimer m_clock;
    qint64 m_loadStartNs = 0;
    qint64 m_endNs = 0;
    double m_loadStartCpuMs = 0;
    double m_endCpuMs = 0;
};

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    const int users = !args.isEmpty() && args[0] != u"mixed" ? args[0].toInt() : 300000;
    const RadioIdFileGenerator::Scripts scripts = RadioIdFileGenerator::scriptsFromArguments(args);

    QByteArray list = RadioIdFileGenerator::generate(users, RadioIdFileGenerator::defaultSeed, scripts);
    out << RadioIdFileGenerator::name(scripts) << " list: " << users << " users, " << list.size() / 1e6
        << " MB" << Qt::endl;

    QThread serverThread;
    serverThread.start();
    auto *server = new LoopbackHttpsServer;
    server->moveToThread(&serverThread);
    bool started = false;
    QMetaObject::invokeMethod(
        server,
        [&] {
            started = server->start(tls + u"server.pem", tls + u"server-key.pem");
            server->setResponse("/user.csv", {200, "OK", {{"Content-Type", "text/csv"}}, list});
        },
        Qt::BlockingQueuedConnection);
    if (!started)
        return 1;
    list.clear();
    const QString url = server->url(QStringLiteral("/user.csv"));

    ShippedDataFolder folder;
    ScriptedInteraction ui;
    for (int run = 1; run <= 3; ++run) {
        DataModule dm{DataFolder(folder.path()), ui};
        TimingProgress progress(dm.texts.loadingDownloadStatus);
        UserListCommands commands(dm, ui, progress);
        commands.setAddress(url);
        commands.setExtraCaCertificates(QSslCertificate::fromPath(tls + u"test-ca.pem"));

        QElapsedTimer timer;
        timer.start();
        progress.restart();
        if (!commands.downloadAndLoad()) {
            out << "download failed: " << commands.lastFailure() << Qt::endl;
            return 1;
        }
        const double wholeMs = timer.nsecsElapsed() / 1e6;
        out << "run " << run << ": download and load " << wholeMs << " ms (" << commands.lastLoad().loaded
            << " users); load after the last byte " << progress.loadMs() << " ms, " << progress.loadCpuMs()
            << " ms CPU (target <= 300 ms)" << Qt::endl;

        QList<int> rows(dm.userList.count());
        std::iota(rows.begin(), rows.end(), 0);
        NullProgress quiet;
        UserListCommands importer(dm, ui, quiet);
        timer.restart();
        double cpuStart = threadCpuMs();
        importer.importRows(rows);
        out << "run " << run << ": import of " << rows.size() << " users into an empty list "
            << timer.nsecsElapsed() / 1e6 << " ms, " << threadCpuMs() - cpuStart
            << " ms CPU (target <= 300 ms)" << Qt::endl;

        timer.restart();
        cpuStart = threadCpuMs();
        const std::optional<GroupSet> europe = RegionFilter::groupSet(dm.config, "FEurope");
        const qsizetype kept = europe->passingRows(dm.userList).size();
        out << "run " << run << ": Europe filter over " << dm.userList.count() << " rows "
            << timer.nsecsElapsed() / 1e6 << " ms, " << threadCpuMs() - cpuStart << " ms CPU, " << kept
            << " kept (target <= 50 ms)" << Qt::endl;

        out << "run " << run << ": both tables full (" << dm.userList.count() << " + " << dm.contacts.count()
            << "): heap in use " << mallinfo2().uordblks / 1048576 << " MB, peak of the process "
            << peakMegabytes() << " MB (target <= 300 MB; the server's copy of the list included)"
            << Qt::endl;
    }

    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-cli"));
    QTemporaryDir outputDir;
    for (int run = 1; run <= 5; ++run) {
        QProcess download;
        download.setStandardOutputFile(QProcess::nullDevice());
        download.setStandardErrorFile(QProcess::nullDevice());
        download.start(cli, {QStringLiteral("download"), QStringLiteral("--url"), url,
                             QStringLiteral("--ca-file"), tls + u"test-ca.pem", QStringLiteral("--to"),
                             QStringLiteral("at"), QStringLiteral("--no-diacritics"),
                             QStringLiteral("--limit"), QStringLiteral("16"), QStringLiteral("--data-dir"),
                             folder.path(), outputDir.filePath(QStringLiteral("at.csv"))});
        if (!download.waitForFinished(120000) || download.exitCode() != 0) {
            out << "velmora-cli download failed" << Qt::endl;
            return 1;
        }
        const qint64 endNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        out << "run " << run
            << ": velmora-cli download --to at, from the last byte sent to the end of the process "
            << (endNs - server->lastAnswerSentNs()) / 1e6 << " ms (target <= 400 ms)" << Qt::endl;
    }

    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
