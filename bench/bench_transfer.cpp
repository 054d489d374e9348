// The radio transfers and the write image at the sizes users meet: a 20,000-contact write into an
// AT-compatible radio and into an RT-4D, each played by velmora-radio-sim in its own process so the figures
// are the program's side only (process CPU time), also with the check that reads the write back, its own
// exchanges per second beside the write's; the image a write builds for 300,000 contacts; and the
// whole `velmora-cli image` process on a 300,000-user list, wall time and peak memory.
//
//   bench_transfer [WRITE_CONTACTS [IMAGE_CONTACTS]]
#include "CopyBaseline.h"
#include "RadioIdFileGenerator.h"
#include "TimedProcess.h"

#include "cli/ConsoleInteraction.h"
#include "cli/ProfileChoice.h"
#include "core/config/DataFolder.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/SerialLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// CPU time of the children that have ended and been waited for.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString programBeside(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

// A data module over the build folder's data files with a profile of Config.xml selected and a list read
// from a CSV file.
struct Session
{
    Session(const QString &profile, const QString &list) : ui(err), dm(DataFolder::besideExecutable(), ui)
    {
        ui.setAnswerYes(true);
        dm.readOutputSettings();
        if (!ProfileChoice::select(dm.config, profile, dm.profile))
            qFatal("Config.xml beside the benchmark has no profile %s", qPrintable(profile));
        NullProgress progress;
        CsvFileCommands csv(dm, ui, progress);
        if (!csv.readFile(CsvFamily::BlueDV, list))
            qFatal("cannot read %s", qPrintable(list));
    }

    QTextStream err{stderr};
    ConsoleInteraction ui;
    DataModule dm;
};

// Marks when the read-back check of a write starts: its phase text is the first of its kind.
class PhaseClock : public NullProgress
{
public:
    PhaseClock(const QElapsedTimer &timer, QString phase) : m_timer(timer), m_phase(std::move(phase)) {}

    void setActivity(const QString &activity) override
    {
        if (m_startNs < 0 && activity.startsWith(m_phase))
            m_startNs = m_timer.nsecsElapsed();
    }
    qint64 startNs() const { return m_startNs; }

private:
    const QElapsedTimer &m_timer;
    QString m_phase;
    qint64 m_startNs = -1;
};

void writeToSimulator(QTextStream &out, const QString &profile, bool rt4d, const QString &list,
                      bool verify = false)
{
    const double childrenBefore = childrenCpuSeconds();
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(programBeside("velmora-radio-sim"),
                    rt4d ? QStringList{QStringLiteral("--rt4d")} : QStringList{});
    if (!simulator.waitForStarted(10000) || !simulator.waitForReadyRead(10000))
        qFatal("velmora-radio-sim did not start");
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();

    Session session(profile, list);
    const qint64 rows =
        RadioWriteImage::build(
            session.dm.contacts, session.dm.profile,
            OutputTransform(session.dm.keepDiacritics, session.dm.limitLength, session.dm.lengthLimit))
            .image()
            .pieceCount();
    // Besides the rows or blocks: the handshake and the end command, and for an AT radio the identity and
    // the read before the first row.
    const qint64 exchanges = rows + (rt4d ? 2 : 4);

    SerialLink link;
    QElapsedTimer timer;
    PhaseClock progress(timer, session.dm.texts.verifyingDeviceStatus);
    RadioTransferCommands transfer(session.dm, link, progress);
    transfer.setPortNames(QStringList{port});
    transfer.setVerifyAfterWrite(verify);
    const double cpuStart = cpuSeconds();
    timer.start();
    const TransferOutcome outcome = transfer.writeToDevice();
    const double wall = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    simulator.terminate();
    simulator.waitForFinished(10000);
    if (outcome != TransferOutcome::Done)
        qFatal("the write failed");
    if (verify) {
        // The check sends one read request per row or block written and nothing else.
        const double writeWall = double(progress.startNs()) / 1e9;
        const double checkWall = wall - writeWall;
        out << (rt4d ? "RT-4D" : "AT") << " write of " << session.dm.contacts.count()
            << " contacts, read back: write " << exchanges << " exchanges in "
            << QString::number(writeWall, 'f', 2)
            << " s = " << QString::number(double(exchanges) / writeWall, 'f', 0) << " exchanges/s; check "
            << rows << " exchanges in " << QString::number(checkWall, 'f', 2)
            << " s = " << QString::number(double(rows) / checkWall, 'f', 0) << " exchanges/s; CPU "
            << QString::number(cpu * 1e6 / double(exchanges + rows), 'f', 1) << " us per exchange"
            << Qt::endl;
        return;
    }
    // The radio's side, for the share of the round trip that is not the program's.
    const double simulatorCpu = childrenCpuSeconds() - childrenBefore;

    const double perSecond = double(exchanges) / wall;
    const double cpuMicroseconds = cpu * 1e6 / double(exchanges);
    out << (rt4d ? "RT-4D" : "AT") << " write of " << session.dm.contacts.count()
        << " contacts: " << exchanges << " exchanges in " << QString::number(wall, 'f', 2)
        << " s = " << QString::number(perSecond, 'f', 0) << " exchanges/s, CPU "
        << QString::number(cpuMicroseconds, 'f', 1) << " us per exchange";
    if (rt4d)
        out << " (1 KiB blocks)";
    else
        out << "   [target >= 20000/s, < 30 us]";
    out << Qt::endl;
    // The program alone would keep up with this many exchanges a second; the rest of each round trip is the
    // simulator's and the pty's.
    out << "    program-bound rate " << QString::number(1e6 / cpuMicroseconds, 'f', 0)
        << " exchanges/s; simulator CPU " << QString::number(simulatorCpu * 1e6 / double(exchanges), 'f', 1)
        << " us per exchange" << Qt::endl;
}

void buildImage(QTextStream &out, const QString &list)
{
    Session session(QStringLiteral("D878UV2"), list);
    const OutputTransform transform(session.dm.keepDiacritics, session.dm.limitLength,
                                    session.dm.lengthLimit);
    double bestBuild = 1e30;
    double bestText = 1e30;
    qint64 rows = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const RadioWriteImage image =
            RadioWriteImage::build(session.dm.contacts, session.dm.profile, transform);
        bestBuild = std::min(bestBuild, double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const QByteArray text = image.image().toText();
        bestText = std::min(bestText, double(timer.nsecsElapsed()) / 1e6);
        rows = image.image().pieceCount();
    }
    out << "AT image of " << session.dm.contacts.count() << " contacts (" << rows
        << " rows): build best of 3 " << QString::number(bestBuild, 'f', 0)
        << " ms   [target <= 300 ms]; as text " << QString::number(bestText, 'f', 0) << " ms" << Qt::endl;
}

// Runs velmora-cli as its own process, whose peak memory is that child's alone.
void cliImage(QTextStream &out, const QString &list, const QString &output)
{
    TimedProcess::Result best;
    best.wallMs = 1e30;
    long peakKiB = 0;
    for (int run = 0; run < 5; ++run) {
        const TimedProcess::Result result = TimedProcess::run(
            programBeside("velmora-cli"),
            {QStringLiteral("image"), QStringLiteral("--profile"), QStringLiteral("D878UV2"), list, output});
        if (!result.succeeded)
            qFatal("velmora-cli image failed");
        if (result.wallMs < best.wallMs)
            best = result;
        peakKiB = std::max(peakKiB, result.peakKiB);
    }
    out << "velmora-cli image, " << QFileInfo(list).size() / 1000000 << " MB list: best of 5 "
        << QString::number(best.wallMs, 'f', 0) << " ms wall (" << QString::number(best.cpuMs, 'f', 0)
        << " ms CPU), peak memory " << peakKiB / 1024 << " MB, output " << QFileInfo(output).size() / 1000000
        << " MB   [target <= 300 ms, <= 150 MB]" << Qt::endl;
    CopyBaseline::print(out, list);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int writeContacts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int imageContacts = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300000;
    for (const char *program : {"velmora-cli", "velmora-radio-sim"}) {
        if (!QFileInfo::exists(programBeside(program))) {
            out << program << " is not built beside this benchmark" << Qt::endl;
            return 1;
        }
    }

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.csv"));
    const QString large = dir.filePath(QStringLiteral("user.csv"));
    if (!RadioIdFileGenerator::writeFile(small, writeContacts) ||
        !RadioIdFileGenerator::writeFile(large, imageContacts))
        qFatal("cannot write the user lists");

    // The image process first, so nothing else of this run has touched the cache it is timed against.
    cliImage(out, large, dir.filePath(QStringLiteral("image.txt")));
    buildImage(out, large);
    writeToSimulator(out, QStringLiteral("D878UV2"), false, small);
    writeToSimulator(out, QStringLiteral("RT-4D"), true, small);
    writeToSimulator(out, QStringLiteral("D878UV2"), false, small, true);
    writeToSimulator(out, QStringLiteral("RT-4D"), true, small, true);
    return 0;
}
