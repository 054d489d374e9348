// The conversion users run from scripts: a RadioID-shaped list of 300,000 users converted to the AT format
// by velmora-cli, timed as a whole process (start, data files, read, write) with its peak memory, beside
// what copying the same file costs.
//
//   bench_cli_convert [USERS] [mixed]   300,000 users unless USERS is given; mixed-script texts with "mixed"
#include "CopyBaseline.h"
#include "RadioIdFileGenerator.h"
#include "TimedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    const int users = !args.isEmpty() && args[0] != u"mixed" ? args[0].toInt() : 300000;
    const RadioIdFileGenerator::Scripts scripts = RadioIdFileGenerator::scriptsFromArguments(args);
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-cli"));
    if (!QFileInfo::exists(cli)) {
        out << "velmora-cli is not built beside this benchmark: " << cli << Qt::endl;
        return 1;
    }

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("user.csv"));
    if (!RadioIdFileGenerator::writeFile(input, users, RadioIdFileGenerator::defaultSeed, nullptr, scripts))
        qFatal("cannot write the user list");
    out << "Input: " << RadioIdFileGenerator::name(scripts) << " list of " << users << " users, "
        << QFileInfo(input).size() << " bytes" << Qt::endl;
    CopyBaseline::print(out, input);

    for (const char *options : {"--no-diacritics --limit 16", "--diacritics --no-limit"}) {
        TimedProcess::Result best;
        best.wallMs = 1e30;
        long peakKiB = 0;
        for (int round = 0; round < 5; ++round) {
            const QStringList arguments =
                QStringList{QStringLiteral("convert"), input, dir.filePath(QStringLiteral("radio.csv")),
                            QStringLiteral("--to"), QStringLiteral("at")} +
                QString::fromLatin1(options).split(u' ');
            const TimedProcess::Result run = TimedProcess::run(cli, arguments);
            if (!run.succeeded)
                qFatal("the conversion failed");
            if (run.wallMs < best.wallMs)
                best = run;
            peakKiB = std::max(peakKiB, run.peakKiB);
        }
        out << "convert to AT " << options << ": best of 5 " << best.wallMs << " ms wall (" << best.cpuMs
            << " ms CPU), output " << QFileInfo(dir.filePath(QStringLiteral("radio.csv"))).size()
            << " bytes, peak memory of any run " << peakKiB / 1024 << " MB" << Qt::endl;
    }
    return 0;
}
