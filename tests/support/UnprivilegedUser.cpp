/*
 * Lowers the effective user and group ids of a process running as root, gives them back on
 * destruction, and can open a data folder to other users.
 */
#include "UnprivilegedUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>

namespace {
// The id Debian gives nobody and nogroup.
constexpr uid_t nobodyId = 65534;
} // namespace

UnprivilegedUser::UnprivilegedUser()
{
    if (::geteuid() != 0)
        return;
    // Failure is assumed until both calls have worked, so the early returns below need not set it.
    m_failed = true;
    // The group first: without root the group can no longer be changed.
    if (::setegid(nobodyId) != 0)
        return;
    if (::seteuid(nobodyId) != 0) {
        [[maybe_unused]] const int ignored = ::setegid(0);
        return;
    }
    m_failed = false;
    m_lowered = true;
}

UnprivilegedUser::~UnprivilegedUser()
{
    if (!m_lowered)
        return;
    // The reverse of the constructor's order: root comes back before the group is set.
    [[maybe_unused]] const int user = ::seteuid(0);
    [[maybe_unused]] const int group = ::setegid(0);
}

bool UnprivilegedUser::letEveryoneRead(const QString &folder)
{
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    bool ok = QFile::setPermissions(folder, enterable);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The call stands before &&, so one failed entry does not stop the rest from being
        // changed.
        ok = QFile::setPermissions(it.filePath(), it.fileInfo().isDir() ? enterable : readable) && ok;
    }
    return ok;
}
