#include "gui/web/BrowserProfileFolder.h"

#include "core/config/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString profileName = QString::fromLatin1(DataFolder::BrowserCacheFolder);
} // namespace

BrowserProfileFolder::BrowserProfileFolder(const DataFolder &dataFolder, QObject *parent)
    : QObject(parent), m_dataPath(dataFolder.path()), m_path(path(dataFolder))
{
    m_end.setSingleShot(true);
    m_end.setInterval(watchMilliseconds);
    connect(&m_end, &QTimer::timeout, this, [this] {
        stopWatching();
        removeNow();
        Q_EMIT watchEnded();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &BrowserProfileFolder::folderChanged);
}

QString BrowserProfileFolder::path(const DataFolder &dataFolder)
{
    return dataFolder.filePath(profileName);
}

QString BrowserProfileFolder::engineDefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/QtWebEngine/") + profileName;
}

void BrowserProfileFolder::remove(const DataFolder &dataFolder)
{
    removeFolders(path(dataFolder));
}

void BrowserProfileFolder::removeNow()
{
    removeFolders(m_path);
}

void BrowserProfileFolder::removeFolders(const QString &profilePath)
{
    QDir(profilePath).removeRecursively();
    const QString enginePath = engineDefaultPath();
    if (QDir(enginePath).removeRecursively()) {
        // The folders above it, when the engine made them for this profile alone.
        QDir parent = QFileInfo(enginePath).dir();
        if (parent.rmdir(parent.absolutePath()))
            parent.rmdir(QFileInfo(parent.absolutePath()).absolutePath());
    }
}

void BrowserProfileFolder::removeAndWatch()
{
    removeNow();
    if (!m_watcher.directories().contains(m_dataPath))
        m_watcher.addPath(m_dataPath);
    m_end.start();
}

void BrowserProfileFolder::stopWatching()
{
    m_end.stop();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
}

void BrowserProfileFolder::folderChanged()
{
    if (QFileInfo::exists(m_path))
        removeNow();
}
