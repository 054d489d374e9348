#pragma once

#include <QString>
#include <QStringList>

// The folder of the program's data files (Config.xml, CountryCode.xml, Languages.xml, the browser's
// CustomCache). A build folder or a portable copy keeps them beside the executable and uses them there. An
// installed program finds its default files in the installation's data folder, which it cannot write, so it
// copies them into the user's configuration folder on its first start and works there from then on.
// --data-dir names another folder.
class DataFolder
{
public:
    static constexpr const char *ConfigFile = "Config.xml";
    static constexpr const char *CountryCodeFile = "CountryCode.xml";
    static constexpr const char *LanguagesFile = "Languages.xml";
    static constexpr const char *BrowserCacheFolder = "CustomCache";

    DataFolder() = default;
    explicit DataFolder(const QString &path);
    // The executable's folder; needs a QCoreApplication.
    static DataFolder besideExecutable();
    // The folder the program works in, as described above; needs a QCoreApplication.
    static DataFolder forProgram();
    // The path of that folder, found without preparing it (nothing is made or copied), so that a help text
    // can name it; needs a QCoreApplication.
    static QString programPath();
    // The same decision over given folders: the executable's folder, the installed defaults and the user's
    // folder. Copies the default files the user's folder lacks; a file the user already has is never
    // replaced.
    static DataFolder choose(const QString &executableDir, const QString &installedDefaultsDir,
                             const QString &userDir);
    // The folder choose() works in, without copying anything.
    static QString choosePath(const QString &executableDir, const QString &installedDefaultsDir,
                              const QString &userDir);
    // The files a data folder starts with.
    static QStringList defaultFiles();

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    // Whether the executable runs installed: no Config.xml beside it, the default one in the installation.
    static bool isInstalled(const QString &executableDir, const QString &installedDefaultsDir);
    static QString installedDefaultsOf(const QString &executableDir);
    static QString userFolder();

    QString m_path;
};
