/*
 * Decides which folder the program keeps its data files in. The executable's folder is used unless
 * it has no configuration file and the installed defaults folder has one; then it is the user's
 * own folder. choose() also copies missing files into that folder, while choosePath() applies the
 * same test but changes nothing on disk.
 */
#include "core/config/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VELMORA_INSTALLED_DATA_RELATIVE
// Taken relative to the executable's folder; the build may define another path.
#define VELMORA_INSTALLED_DATA_RELATIVE "../share/velmora"
#endif

DataFolder::DataFolder(const QString &path) : m_path(QDir(path).absolutePath()) {}

DataFolder DataFolder::besideExecutable()
{
    return DataFolder(QCoreApplication::applicationDirPath());
}

QStringList DataFolder::defaultFiles()
{
    return {QString::fromLatin1(ConfigFile), QString::fromLatin1(CountryCodeFile),
            QString::fromLatin1(LanguagesFile)};
}

QString DataFolder::installedDefaultsOf(const QString &executableDir)
{
    // For an executable in /usr/bin the default gives /usr/bin/../share/velmora.
    return QDir(executableDir).filePath(QStringLiteral(VELMORA_INSTALLED_DATA_RELATIVE));
}

QString DataFolder::userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora"));
}

DataFolder DataFolder::forProgram()
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    return choose(executableDir, installedDefaultsOf(executableDir), userFolder());
}

QString DataFolder::programPath()
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    return choosePath(executableDir, installedDefaultsOf(executableDir), userFolder());
}

// A configuration file beside the executable settles it, whatever is installed. With none in
// either place the answer is false as well, so the executable's folder is used.
bool DataFolder::isInstalled(const QString &executableDir, const QString &installedDefaultsDir)
{
    const QString config = QString::fromLatin1(ConfigFile);
    return !QFileInfo(QDir(executableDir).filePath(config)).isFile() &&
           QFileInfo(QDir(installedDefaultsDir).filePath(config)).isFile();
}

QString DataFolder::choosePath(const QString &executableDir, const QString &installedDefaultsDir,
                               const QString &userDir)
{
    return DataFolder(isInstalled(executableDir, installedDefaultsDir) ? userDir : executableDir).path();
}

DataFolder DataFolder::choose(const QString &executableDir, const QString &installedDefaultsDir,
                              const QString &userDir)
{
    if (!isInstalled(executableDir, installedDefaultsDir))
        return DataFolder(executableDir);
    const QDir defaults(installedDefaultsDir);

    QDir user(userDir);
    // If the user's folder cannot be created, the installed defaults are used directly.
    if (!user.mkpath(QStringLiteral(".")))
        return DataFolder(installedDefaultsDir);
    for (const QString &name : defaultFiles()) {
        const QString target = user.filePath(name);
        // A file the user already has is never overwritten, so settings survive later starts; only
        // files that are absent are copied again.
        if (QFileInfo::exists(target) || !QFileInfo(defaults.filePath(name)).isFile())
            continue;
        // The installed files are read-only; the user's copies must take settings changes.
        if (QFile::copy(defaults.filePath(name), target))
            QFile::setPermissions(target,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return DataFolder(userDir);
}

QString DataFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}
