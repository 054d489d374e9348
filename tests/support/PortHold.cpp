#include "PortHold.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

PortHold::PortHold(const QString &path, Kind kind) : m_path(path)
{
    const QByteArray local = QFile::encodeName(path);
    const auto fail = [this](const char *what) {
        m_errorText =
            QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    };
    struct stat info = {};
    if (::stat(local.constData(), &info) != 0) {
        fail("stat");
        return;
    }
    m_oldMode = info.st_mode & 07777;
    // Open to everyone but for the hold, so that the hold alone stands in the way of an ordinary user.
    if (::chmod(local.constData(), kind == Kind::Refused ? 0 : 0666) != 0) {
        fail("chmod");
        return;
    }
    m_modeChanged = true;
    switch (kind) {
    case Kind::None:
    case Kind::Refused:
        break;
    case Kind::LockFile:
        m_holder.setPortName(path);
        if (!m_holder.open(QIODevice::ReadWrite)) {
            m_errorText = m_holder.errorString();
            return;
        }
        break;
    case Kind::Exclusive:
        m_fd = ::open(local.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0 || ::ioctl(m_fd, TIOCEXCL) != 0) {
            fail("exclusive open");
            return;
        }
        break;
    }
    m_ready = true;
}

PortHold::~PortHold()
{
    m_holder.close();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_modeChanged)
        ::chmod(QFile::encodeName(m_path).constData(), m_oldMode);
}
