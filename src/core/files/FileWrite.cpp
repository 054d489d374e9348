/*
 * Checks a path for obstacles, then hands the caller's writer either the node itself or a
 * temporary file that is committed only after the writer reports no failure. Both entry points
 * start with the same check, but toPath learns of a missing folder only from the failed open.
 */
#include "core/files/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

FileFailure FileWrite::problemBefore(const QString &path)
{
    if (FileFailure failure = FileProblems::beforeWriting(path))
        return failure;
    const QFileInfo info(path);
    if (!info.exists() && !info.absoluteDir().exists())
        return {FileProblem::MissingFolder, {}};
    return {};
}

FileFailure FileWrite::toPath(const QString &path, const Writer &write)
{
    if (FileFailure failure = FileProblems::beforeWriting(path))
        return failure;

    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return FileProblems::fromDevice(file, errno);
        return write(file);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FileFailure failure = FileProblems::fromDevice(file, errno);
        // The temporary file cannot be created when the folder is missing.
        if (failure.problem == FileProblem::Missing)
            failure.problem = FileProblem::MissingFolder;
        return failure;
    }
    if (FileFailure failure = write(file)) {
        file.cancelWriting();
        return failure;
    }
    // commit() can fail on an error recorded earlier, without a new system call setting errno.
    // Cleared first, such a failure gives Other instead of a stale number's problem.
    errno = 0;
    if (!file.commit())
        return FileProblems::fromDevice(file, errno);
    return {};
}
