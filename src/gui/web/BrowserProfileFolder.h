#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class DataFolder;

// The folder CustomCache in the data folder, where the web window's browser profile keeps its cookies,
// cache and logins while the window is open. Nothing of it may stay behind: the user's logins are in it.
//
// Deleting the profile does not end its writing at once. The engine saves the last of its state on threads
// of its own a few milliseconds later and then creates the folder again, so after a removal the data folder
// is watched for a while and the folder removed again whenever it comes back. The engine also sets up an
// empty profile in its standard place (QtWebEngine/CustomCache in the application's data location) before
// it is told the folder; that goes as well.
//
// A run that ends without its clean-up (a crash, SIGTERM, a power cut) leaves the folder with its logins, so
// it is also removed when the program starts and before a window's profile starts.
class BrowserProfileFolder : public QObject
{
    Q_OBJECT

public:
    // Long enough for the engine's last writes even on a busy machine; they come within milliseconds.
    static constexpr int watchMilliseconds = 2000;

    explicit BrowserProfileFolder(const DataFolder &dataFolder, QObject *parent = nullptr);

    static QString path(const DataFolder &dataFolder);
    QString path() const { return m_path; }
    // Where the engine puts a profile of this name before it is told the folder.
    static QString engineDefaultPath();

    // Removes the folder, and the engine's default one, with everything in them.
    static void remove(const DataFolder &dataFolder);
    void removeNow();
    // Removes them now and again whenever the folder comes back within watchMilliseconds.
    void removeAndWatch();
    // Stops watching: a new profile is about to use the folder.
    void stopWatching();
    bool isWatching() const { return m_end.isActive(); }

Q_SIGNALS:
    void watchEnded();

private:
    void folderChanged();
    static void removeFolders(const QString &profilePath);

    QString m_dataPath;
    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_end;
};
