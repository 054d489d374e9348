#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary data folder holding copies of the three shipped data files (Config.xml, CountryCode.xml,
// Languages.xml), each readable and writable by its owner. The folder goes away with the object. Failures
// fail the running test.
class ShippedDataFolder
{
public:
    ShippedDataFolder();

    QString path() const { return m_dir.path(); }
    // The path of `name` in the folder, whether it exists or not.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Replaces every `before` in the file with `after`; `before` has to be there.
    void replace(const QString &name, const QByteArray &before, const QByteArray &after);
    // Writes the file afresh, creating it when needed.
    void write(const QString &name, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
};
