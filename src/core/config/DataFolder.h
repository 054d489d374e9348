#pragma once

#include <QString>

// The folder of the program's data files (Config.xml, CountryCode.xml, Languages.xml, the browser's
// CustomCache). By default it is the executable's folder; --data-dir names another.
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

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
};
