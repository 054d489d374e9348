// Prints the speed of the four CSV formats at the size of the public user list: a RadioID-shaped file read as
// BlueDV into the contact table, then every format written from that table (transliterated and cut to 16,
// to a file and into memory, then as stored) and read back. Each figure is the best of a few runs, in MB/s of
// file bytes (1 MB = 10^6), by the clock and by the CPU time of the process.
//
//   bench_csv [USERS] [mixed]                        the figures, 300,000 users unless USERS is given
//   bench_csv --write-user-list PATH [USERS] [mixed]  only writes the generated user list to PATH
// "mixed" draws names and places from mixed scripts in every country (see RadioIdFileGenerator).
#include "RadioIdFileGenerator.h"

#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/NullProgress.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>
#include <functional>

namespace {
constexpr int runs = 5;

struct Seconds
{
    double wall = 1e30;
    double cpu = 1e30; // what the process itself spent, for machines shared with other work
};

double cpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

Seconds best(const std::function<void()> &work)
{
    Seconds best;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        const double cpuStart = cpuSeconds();
        timer.start();
        work();
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e9);
        best.cpu = std::min(best.cpu, cpuSeconds() - cpuStart);
    }
    return best;
}

QString figure(qint64 bytes, Seconds seconds)
{
    return QStringLiteral("%1 MB in %2 ms: %3 MB/s (CPU time %4 ms: %5 MB/s)")
        .arg(bytes / 1e6, 5, 'f', 1)
        .arg(seconds.wall * 1e3, 6, 'f', 1)
        .arg(bytes / 1e6 / seconds.wall, 4, 'f', 0)
        .arg(seconds.cpu * 1e3, 6, 'f', 1)
        .arg(bytes / 1e6 / seconds.cpu, 4, 'f', 0);
}

void read(CsvFamily family, const CsvCodeNames &codes, const QString &path, ContactTable &table, int expected)
{
    NullProgress progress;
    const CsvReadResult result = CsvReader::readFile(family, codes, path, table, progress);
    if (!result.ok || result.contacts != expected)
        qFatal("reading %s stopped at line %lld: %s", qPrintable(path), qint64(result.failedLine),
               qPrintable(result.reason));
}

void write(CsvFamily family, const ContactTable &table, const CsvCodeNames &codes,
           const OutputTransform &transform, const QString &path)
{
    NullProgress progress;
    const CsvWriteResult result = CsvWriter::writeFile(family, table, codes, transform, path, progress);
    if (!result.ok)
        qFatal("writing %s failed: %s", qPrintable(path), qPrintable(result.failure.systemText));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);

    const RadioIdFileGenerator::Scripts scripts = RadioIdFileGenerator::scriptsFromArguments(args);
    if (!args.isEmpty() && args[0] == u"--write-user-list" && args.size() >= 2) {
        QString error;
        const int users = args.size() > 2 && args[2] != u"mixed" ? args[2].toInt() : 300000;
        if (!RadioIdFileGenerator::writeFile(args[1], users, RadioIdFileGenerator::defaultSeed, &error,
                                             scripts)) {
            out << "cannot write " << args[1] << ": " << error << Qt::endl;
            return 1;
        }
        return 0;
    }
    const int users = args.isEmpty() || args[0] == u"mixed" ? 300000 : args[0].toInt();

    QTemporaryDir dir;
    const QString userList = dir.filePath("user.csv");
    QElapsedTimer timer;
    timer.start();
    if (!RadioIdFileGenerator::writeFile(userList, users, RadioIdFileGenerator::defaultSeed, nullptr,
                                         scripts))
        qFatal("cannot write the user list");
    const qint64 listBytes = QFileInfo(userList).size();
    out << "Generated " << RadioIdFileGenerator::name(scripts) << " user list: " << users << " users, "
        << listBytes << " bytes in " << timer.elapsed() << " ms" << Qt::endl;

    CodeNameTable types;
    CodeNameTable alerts;
    for (int code = 0; code < 3; ++code) {
        types.append(code, DataModule::callTypeName(code));
        alerts.append(code, DataModule::callAlertName(code));
    }
    const CsvCodeNames codes{types, alerts};
    ContactTable table(&types, &alerts);
    const Seconds readList = best([&] { read(CsvFamily::BlueDV, codes, userList, table, users); });
    out << "Read user list as BlueDV        " << figure(listBytes, readList) << Qt::endl;

    const OutputTransform radio(false, true, 16);
    const OutputTransform asStored(true, false, 16);
    for (int f = 0; f < CsvFamilies::Count; ++f) {
        const auto family = static_cast<CsvFamily>(f);
        const QString name = CsvFamilies::name(family);
        const QString path = dir.filePath(name + u".csv");

        const Seconds plain = best([&] { write(family, table, codes, asStored, path); });
        const qint64 plainBytes = QFileInfo(path).size();
        const Seconds transformed = best([&] { write(family, table, codes, radio, path); });
        const qint64 bytes = QFileInfo(path).size();
        // The same into memory: the writer's own share, without the disk and the flush that makes the
        // replacement of the file safe.
        const Seconds inMemory = best([&] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            NullProgress progress;
            if (!CsvWriter::write(family, table, codes, radio, buffer, progress).ok)
                qFatal("writing into memory failed");
        });

        ContactTable again(&types, &alerts);
        const Seconds readBack = best([&] { read(family, codes, path, again, users); });

        out << qSetFieldWidth(8) << Qt::left << name << qSetFieldWidth(0) << "write, ASCII, limit 16  "
            << figure(bytes, transformed) << Qt::endl;
        out << qSetFieldWidth(8) << "" << qSetFieldWidth(0) << "  the same into memory  "
            << figure(bytes, inMemory) << Qt::endl;
        out << qSetFieldWidth(8) << "" << qSetFieldWidth(0) << "write as stored         "
            << figure(plainBytes, plain) << Qt::endl;
        out << qSetFieldWidth(8) << "" << qSetFieldWidth(0) << "read back               "
            << figure(bytes, readBack) << Qt::endl;
    }
    return 0;
}
