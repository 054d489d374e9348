/*
 * Loads the window's remembered state from an INI file once, in the constructor, and holds it in
 * members from then on. Setters and the recent-file methods change only those members; nothing
 * reaches the disk until save() writes them all back. The helpers at the top turn the contact
 * grid's column state into settings values and back, and drop entries they cannot read. A key read
 * in the constructor must be written under the same name in save(), or the value is lost between
 * runs.
 */
#include "gui/mainwindow/WindowMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Columns go by the names of their fields, so a column added or moved in a later version is still found.
std::optional<ContactField> fieldNamed(const QVariant &value)
{
    // An empty name stands for "no field", as nameOf() writes it, and is not looked up.
    const QString name = value.toString();
    return name.isEmpty() ? std::nullopt : ContactFields::byName(name);
}

QString nameOf(std::optional<ContactField> field)
{
    return field ? ContactFields::name(*field) : QString();
}

ContactGrid::ColumnState readColumns(const QSettings &file)
{
    ContactGrid::ColumnState state;
    // Each entry reads "field=share": "name=40" splits at the last '=' into the field "name" and
    // the share 40. An entry without '=', with an unknown field, or with a share that is no number
    // or below 1 is skipped, and the others still count.
    for (const QString &entry : file.value(QStringLiteral("contactGrid/widths")).toStringList()) {
        const qsizetype colon = entry.lastIndexOf(u'=');
        bool number = false;
        const int share = entry.mid(colon + 1).toInt(&number);
        if (const auto field = fieldNamed(entry.left(colon)); colon > 0 && field && number && share > 0)
            state.widths.emplace_back(*field, share);
    }
    for (const QString &name : file.value(QStringLiteral("contactGrid/hidden")).toStringList()) {
        if (const auto field = fieldNamed(name))
            state.hidden.insert(*field);
    }
    state.sortField = fieldNamed(file.value(QStringLiteral("contactGrid/sort")));
    // A missing key reads as false, so sorting is ascending by default.
    state.sortOrder = file.value(QStringLiteral("contactGrid/sortDescending")).toBool() ? Qt::DescendingOrder
                                                                                        : Qt::AscendingOrder;
    state.groupField = fieldNamed(file.value(QStringLiteral("contactGrid/group")));
    return state;
}

void writeColumns(QSettings &file, const ContactGrid::ColumnState &state)
{
    QStringList widths;
    for (const auto &[field, share] : state.widths)
        widths << ContactFields::name(field) + u'=' + QString::number(share);
    QStringList hidden;
    for (ContactField field : state.hidden)
        hidden << ContactFields::name(field);
    file.setValue(QStringLiteral("contactGrid/widths"), widths);
    file.setValue(QStringLiteral("contactGrid/hidden"), hidden);
    file.setValue(QStringLiteral("contactGrid/sort"), nameOf(state.sortField));
    file.setValue(QStringLiteral("contactGrid/sortDescending"), state.sortOrder == Qt::DescendingOrder);
    file.setValue(QStringLiteral("contactGrid/group"), nameOf(state.groupField));
}
} // namespace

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
    // A file holding more entries than maxRecentFiles is cut to the first ones, which are the most
    // recent.
    m_recentFiles = file.value(QStringLiteral("files/recent")).toStringList().mid(0, maxRecentFiles);
    m_lastFolder = file.value(QStringLiteral("files/lastFolder")).toString();
    m_extraCaFile = file.value(QStringLiteral("download/caFile")).toString();
    m_contactColumns = readColumns(file);
    // The default of true applies only when the key is missing; a stored false is kept.
    m_verifyAfterWrite = file.value(QStringLiteral("transfer/verifyAfterWrite"), true).toBool();
    bool isId = false;
    // A missing, unreadable or negative number leaves the ID unset; 0 is accepted.
    const qint32 myId = file.value(QStringLiteral("fit/myDmrId")).toInt(&isId);
    m_myDmrId = isId && myId >= 0 ? std::optional<qint32>(myId) : std::nullopt;
}

void WindowMemory::setGeometry(const QByteArray &geometry, const QByteArray &splitterState)
{
    m_geometry = geometry;
    m_splitterState = splitterState;
}

void WindowMemory::addRecentFile(const QString &path)
{
    // Entries are stored as absolute paths, so a relative and an absolute spelling of one file
    // match and don't appear twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(absolute);
    m_recentFiles.prepend(absolute);
    // With 8 entries, a new file makes 9 and the oldest drops off; a file already listed is
    // removed first, so the count stays at 8.
    while (m_recentFiles.size() > maxRecentFiles)
        m_recentFiles.removeLast();
    setLastFolder(QFileInfo(absolute).absolutePath());
}

void WindowMemory::removeRecentFile(const QString &path)
{
    // Made absolute as in addRecentFile(), or a relative path would match nothing. The last folder
    // stays as it is.
    m_recentFiles.removeAll(QFileInfo(path).absoluteFilePath());
}

void WindowMemory::setLastFolder(const QString &folder)
{
    m_lastFolder = folder;
}

bool WindowMemory::save() const
{
    // QSettings is given a folder that exists; if it cannot be created, the failure shows in the
    // status returned below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(QStringLiteral("window/geometry"), m_geometry);
    file.setValue(QStringLiteral("window/splitter"), m_splitterState);
    file.setValue(QStringLiteral("window/bars"), m_barsState);
    file.setValue(QStringLiteral("files/recent"), m_recentFiles);
    file.setValue(QStringLiteral("files/lastFolder"), m_lastFolder);
    file.setValue(QStringLiteral("download/caFile"), m_extraCaFile);
    writeColumns(file, m_contactColumns);
    file.setValue(QStringLiteral("transfer/verifyAfterWrite"), m_verifyAfterWrite);
    // An unset ID removes the key, so an earlier number does not come back at the next start.
    if (m_myDmrId)
        file.setValue(QStringLiteral("fit/myDmrId"), *m_myDmrId);
    else
        file.remove(QStringLiteral("fit/myDmrId"));
    // Forces the write now, since status() could not report a failure that came only when the
    // object is destroyed.
    file.sync();
    return file.status() == QSettings::NoError;
}
