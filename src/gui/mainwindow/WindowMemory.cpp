#include "gui/mainwindow/WindowMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString WindowMemory::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/window.ini"));
}

WindowMemory::WindowMemory(QString path) : m_path(std::move(path))
{
    const QSettings file(m_path, QSettings::IniFormat);
    m_geometry = file.value(QStringLiteral("window/geometry")).toByteArray();
    m_splitterState = file.value(QStringLiteral("window/splitter")).toByteArray();
    m_barsState = file.value(QStringLiteral("window/bars")).toByteArray();
    m_recentFiles = file.value(QStringLiteral("files/recent")).toStringList().mid(0, maxRecentFiles);
    m_lastFolder = file.value(QStringLiteral("files/lastFolder")).toString();
    m_extraCaFile = file.value(QStringLiteral("download/caFile")).toString();
    m_verifyAfterWrite = file.value(QStringLiteral("transfer/verifyAfterWrite"), true).toBool();
}

void WindowMemory::setGeometry(const QByteArray &geometry, const QByteArray &splitterState)
{
    m_geometry = geometry;
    m_splitterState = splitterState;
}

void WindowMemory::addRecentFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(absolute);
    m_recentFiles.prepend(absolute);
    while (m_recentFiles.size() > maxRecentFiles)
        m_recentFiles.removeLast();
    setLastFolder(QFileInfo(absolute).absolutePath());
}

void WindowMemory::removeRecentFile(const QString &path)
{
    m_recentFiles.removeAll(QFileInfo(path).absoluteFilePath());
}

void WindowMemory::setLastFolder(const QString &folder)
{
    m_lastFolder = folder;
}

bool WindowMemory::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(QStringLiteral("window/geometry"), m_geometry);
    file.setValue(QStringLiteral("window/splitter"), m_splitterState);
    file.setValue(QStringLiteral("window/bars"), m_barsState);
    file.setValue(QStringLiteral("files/recent"), m_recentFiles);
    file.setValue(QStringLiteral("files/lastFolder"), m_lastFolder);
    file.setValue(QStringLiteral("download/caFile"), m_extraCaFile);
    file.setValue(QStringLiteral("transfer/verifyAfterWrite"), m_verifyAfterWrite);
    file.sync();
    return file.status() == QSettings::NoError;
}
