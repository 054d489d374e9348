#include "core/files/FileProblem.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace {
// The error numbers that have a problem of their own, in the order they are compared.
constexpr int knownErrors[] = {ENOENT, EISDIR, EACCES, EPERM, ENOSPC, EROFS,
#ifdef EDQUOT
                               EDQUOT,
#endif
                               ENXIO};
} // namespace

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

FileProblem FileProblems::fromSystemText(const QString &text)
{
    if (text.isEmpty())
        return FileProblem::Other;
    for (int error : knownErrors) {
        if (text == qt_error_string(error))
            return fromErrno(error);
    }
    return FileProblem::Other;
}

FileFailure FileProblems::fromDevice(const QFileDevice &device)
{
    const QString text = device.errorString();
    return {fromSystemText(text), text};
}

FileFailure FileProblems::beforeReading(const QString &path)
{
    const QFileInfo info(path);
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
    if (isWriteProtected(info))
        return {FileProblem::WriteProtected, {}};
    return {};
}

bool FileProblems::isWriteProtected(const QFileInfo &info)
{
    constexpr QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}
