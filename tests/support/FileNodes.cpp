/*
 * Creates pipes and device nodes with POSIX calls and tells what kind of node a path is. The
 * makers report a refusal by the system as false, and both checks go through typeOf(). FifoReader
 * owns a descriptor from its constructor to its destructor.
 */
#include "FileNodes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
bool makeCharacterDevice(const QString &path, unsigned int major, unsigned int minor)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

mode_t typeOf(const QString &path)
{
    struct stat info = {};
    // lstat() does not follow links, so a symbolic link to a device does not count as a device.
    // The 0 for a missing path matches neither type asked for.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & S_IFMT;
}
} // namespace

bool FileNodes::makeFifo(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool FileNodes::makeNullDevice(const QString &path)
{
    return makeCharacterDevice(path, 1, 3);
}

bool FileNodes::makeFullDevice(const QString &path)
{
    return makeCharacterDevice(path, 1, 7);
}

bool FileNodes::isCharacterDevice(const QString &path)
{
    return typeOf(path) == S_IFCHR;
}

bool FileNodes::isFifo(const QString &path)
{
    return typeOf(path) == S_IFIFO;
}

FifoReader::FifoReader(const QString &path)
    : m_fd(open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK))
{
}

FifoReader::~FifoReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

QByteArray FifoReader::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        // Zero means that the pipe is empty and no writer is left; -1 also covers an empty pipe
        // that a writer still holds open.
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}
