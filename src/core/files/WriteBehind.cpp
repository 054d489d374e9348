#include "core/files/WriteBehind.h"

#include <QFileDevice>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

void WriteBehind::written(QIODevice &out)
{
#ifdef Q_OS_LINUX
    auto *const file = qobject_cast<QFileDevice *>(&out);
    if (!file || file->isSequential())
        return;
    const qint64 position = file->pos();
    if (position - m_started < stride)
        return;
    // What the device still holds in its own buffer must reach the system first.
    if (!file->flush() || file->handle() < 0)
        return;
    sync_file_range(file->handle(), m_started, position - m_started, SYNC_FILE_RANGE_WRITE);
    m_started = position;
#else
    Q_UNUSED(out);
#endif
}
