#pragma once

#include <QMenu>
#include <QStringList>

// The recently opened or saved CSV files, most recent first and numbered, then the entry that clears the
// list. The menu's own entry hides while the list is empty, in every menu that holds it.
class RecentFilesMenu : public QMenu
{
    Q_OBJECT

public:
    explicit RecentFilesMenu(QWidget *parent = nullptr);

    void showFiles(const QStringList &files);
    const QStringList &files() const { return m_files; }
    // The action that chooses the file at this place of the list.
    QAction *fileAction(int index) const;
    QAction *clearAction() const { return m_clear; }

Q_SIGNALS:
    void fileChosen(const QString &path);
    void clearRequested();

private:
    QStringList m_files;
    QList<QAction *> m_fileActions;
    QAction *m_clear = nullptr;
    QAction *m_separator = nullptr;
};
