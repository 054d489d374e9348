/*
 * Times a cp process, a memcpy into newly mapped pages and a second memcpy into those same pages,
 * and prints the shortest of five rounds for each. The file is read into memory first, so the
 * memcpy figures hold no file reading. Nothing is printed if the file does not open or a mapping
 * fails, as it does for an empty file.
 */
#include "CopyBaseline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <sys/mman.h>

namespace {
constexpr int rounds = 5;
}

void CopyBaseline::print(QTextStream &out, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const size_t size = size_t(bytes.size());

    QTemporaryDir dir;
    double cpMs = 1e30;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("cp"), {path, dir.filePath(QStringLiteral("copy"))});
        cpMs = std::min(cpMs, timer.nsecsElapsed() / 1e6);
    }

    // Fresh memory straight from the kernel each round, as a program's first large buffer is.
    double freshMs = 1e30;
    double warmMs = 1e30;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The mapping is timed too: the kernel supplies its pages as memcpy first touches them.
        void *const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        auto *const fresh = static_cast<char *>(mapped);
        std::memcpy(fresh, bytes.constData(), size);
        freshMs = std::min(freshMs, timer.nsecsElapsed() / 1e6);
        timer.restart();
        std::memcpy(fresh, bytes.constData() + 1, size - 1);
        warmMs = std::min(warmMs, timer.nsecsElapsed() / 1e6);
        // The source was shifted by one, so of 10 bytes fresh[5] must now hold bytes[6]; the check
        // also makes use of the copied bytes.
        const bool copied = fresh[size / 2] == bytes[qsizetype(size / 2) + 1];
        munmap(mapped, size);
        if (!copied)
            return;
    }
    out << "  copy baseline for the same " << size / 1e6 << " MB: cp " << cpMs
        << " ms; memcpy into fresh memory " << freshMs << " ms, into memory in use " << warmMs << " ms"
        << Qt::endl;
}
