/*
 * Translates errno values and the state of a path into a FileProblem. The device functions go
 * through fromErrno and add the device's own text. The path checks open nothing and return the
 * first obstacle they meet, so the order of their tests decides which one is named. An empty
 * FileFailure says only that no obstacle was seen, so a later open can still fail.
 */
#include "core/files/FileProblem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

FileProblem FileProblems::fromErrno(int error)
{
    switch (error) {
    case 0:
        return FileProblem::None;
    case ENOENT:
        return FileProblem::Missing;
    case EISDIR:
        return FileProblem::Folder;
    case EACCES:
    case EPERM:
        return FileProblem::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileProblem::DiskFull;
    case EROFS:
        return FileProblem::ReadOnlyFileSystem;
    case ENXIO: // a pipe without a reader, a device that is not there
        return FileProblem::NotRegular;
    default:
        return FileProblem::Other;
    }
}

FileFailure FileProblems::fromDevice(const QFileDevice &device, int error)
{
    // A successful call need not clear errno, so without an error of the device's own the number
    // may be left over from something else and is ignored.
    const bool reported = device.error() != QFileDevice::NoError;
    return {reported && error != 0 ? fromErrno(error) : FileProblem::Other,
            reported ? device.errorString() : QString()};
}

FileFailure FileProblems::ofDevice(const QIODevice &device, int error)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return fromDevice(*file, error);
    return {error != 0 ? fromErrno(error) : FileProblem::Other, device.errorString()};
}

FileFailure FileProblems::beforeReading(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows symbolic links, so a link whose target is gone counts as Missing too.
    if (!info.exists())
        return {FileProblem::Missing, {}};
    if (info.isDir())
        return {FileProblem::Folder, {}};
    if (!info.isFile())
        return {FileProblem::NotRegular, {}};
    return {};
}

FileFailure FileProblems::beforeWriting(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {FileProblem::Folder, {}};
    if (!info.exists())
        return {};
    // Asked of the system, which says why: a file system mounted read-only refuses even the superuser.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno == EROFS)
        return {FileProblem::ReadOnlyFileSystem, {}};
    // A refusal for lack of rights (EACCES) falls through to here, where isWritable() is false,
    // and comes out as WriteProtected.
    if (isWriteProtected(info))
        return {FileProblem::WriteProtected, {}};
    return {};
}

bool FileProblems::isWriteProtected(const QFileInfo &info)
{
    constexpr QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Mode 0444 is protected even for the superuser, because no write bit is set at all.
    return !info.isWritable() || !(info.permissions() & writeBits);
}
