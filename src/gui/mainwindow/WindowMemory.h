#pragma once

#include "gui/grid/ContactGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the window remembers between runs that is no setting of the radio work: its size and place, the
// splitter, whether its toolbar shows, the contact list's columns (widths, hidden ones, sort and grouping),
// the recently opened or saved files, the folder the file dialogs start in and whether a write is read back.
// It lives in its own file in the user's configuration folder, never in Config.xml.
class WindowMemory
{
public:
    static constexpr int maxRecentFiles = 8;

    // The file in the user's configuration folder.
    static QString defaultPath();

    explicit WindowMemory(QString path = defaultPath());

    QByteArray geometry() const { return m_geometry; }
    QByteArray splitterState() const { return m_splitterState; }
    // QMainWindow::saveState: the toolbar's place and whether it shows.
    QByteArray barsState() const { return m_barsState; }
    const QStringList &recentFiles() const { return m_recentFiles; }
    const QString &lastFolder() const { return m_lastFolder; }
    // A PEM file whose authority the user list download trusts besides the system's; empty for none.
    const QString &extraCaFile() const { return m_extraCaFile; }
    // Empty widths and no sort or grouping until the user has made anything of the columns.
    const ContactGrid::ColumnState &contactColumns() const { return m_contactColumns; }
    // Whether a write is read back and compared; on unless the user turned it off.
    bool verifyAfterWrite() const { return m_verifyAfterWrite; }
    // The user's own DMR ID, for fitting the list nearest to it first; never required.
    std::optional<qint32> myDmrId() const { return m_myDmrId; }

    void setGeometry(const QByteArray &geometry, const QByteArray &splitterState);
    void setBarsState(const QByteArray &state) { m_barsState = state; }
    // Puts a file first in the recent list (once) and remembers its folder.
    void addRecentFile(const QString &path);
    void removeRecentFile(const QString &path);
    void clearRecentFiles() { m_recentFiles.clear(); }
    void setLastFolder(const QString &folder);
    void setExtraCaFile(const QString &path) { m_extraCaFile = path; }
    void setContactColumns(const ContactGrid::ColumnState &state) { m_contactColumns = state; }
    void setVerifyAfterWrite(bool on) { m_verifyAfterWrite = on; }
    void setMyDmrId(std::optional<qint32> id) { m_myDmrId = id; }

    // Writes everything to the file; false when it cannot be written.
    bool save() const;

private:
    QString m_path;
    QByteArray m_geometry;
    QByteArray m_splitterState;
    QByteArray m_barsState;
    QStringList m_recentFiles;
    QString m_lastFolder;
    QString m_extraCaFile;
    ContactGrid::ColumnState m_contactColumns;
    bool m_verifyAfterWrite = true;
    std::optional<qint32> m_myDmrId;
};
