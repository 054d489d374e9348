#include "core/config/DataFolder.h"

#include <QCoreApplication>
#include <QDir>

DataFolder::DataFolder(const QString &path) : m_path(QDir(path).absolutePath()) {}

DataFolder DataFolder::besideExecutable()
{
    return DataFolder(QCoreApplication::applicationDirPath());
}

QString DataFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}
