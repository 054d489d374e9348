// The conversion users run from scripts: a RadioID-shaped list of 300,000 users converted to the AT format
// by velmora-cli, timed as a whole process (start, data files, read, write) with its peak memory.
#include "RadioIdFileGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int users = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300000;
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-cli"));
    if (!QFileInfo::exists(cli)) {
        out << "velmora-cli is not built beside this benchmark: " << cli << Qt::endl;
        return 1;
    }

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("user.csv"));
    if (!RadioIdFileGenerator::writeFile(input, users))
        qFatal("cannot write the user list");
    out << "Input: " << users << " users, " << QFileInfo(input).size() << " bytes" << Qt::endl;

    for (const char *options : {"--no-diacritics --limit 16", "--diacritics --no-limit"}) {
        qint64 bestMs = -1;
        for (int round = 0; round < 3; ++round) {
            QProcess process;
            const QStringList arguments =
                QStringList{QStringLiteral("convert"), input, dir.filePath(QStringLiteral("radio.csv")),
                            QStringLiteral("--to"), QStringLiteral("at")} +
                QString::fromLatin1(options).split(u' ');
            QElapsedTimer timer;
            timer.start();
            process.start(cli, arguments);
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                qFatal("conversion failed: %s", process.readAllStandardError().constData());
            const qint64 ms = timer.elapsed();
            bestMs = bestMs < 0 ? ms : std::min(bestMs, ms);
        }
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage); // the largest child so far, in KiB
        out << "convert to AT " << options << ": best of 3 " << bestMs << " ms wall, output "
            << QFileInfo(dir.filePath(QStringLiteral("radio.csv"))).size()
            << " bytes, peak memory of any run " << usage.ru_maxrss / 1024 << " MB" << Qt::endl;
    }
    return 0;
}
