/*
 * Keeps a submenu in step with a list of file paths. The constructor builds the fixed tail, a
 * separator and the clear entry, and showFiles() rebuilds the numbered entries above it. Choosing
 * an entry only emits a signal; the list changes when showFiles() is called again.
 */
#include "gui/mainwindow/RecentFilesMenu.h"

#include <QDir>

RecentFilesMenu::RecentFilesMenu(QWidget *parent) : QMenu(parent)
{
    m_separator = addSeparator();
    m_clear = addAction(QString());
    m_clear->setObjectName(QStringLiteral("actFileRecentClear"));
    connect(m_clear, &QAction::triggered, this, &RecentFilesMenu::clearRequested);
    // No files yet, so the menu starts hidden until showFiles() gets a list that isn't empty.
    menuAction()->setVisible(false);
}

void RecentFilesMenu::showFiles(const QStringList &files)
{
    // Deleting an action also takes it out of the menu, so no old entry stays above the separator.
    qDeleteAll(m_fileActions);
    m_fileActions.clear();
    m_files = files;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // A path may hold an ampersand, which the menu would take for a mnemonic.
        auto *action =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path).replace(
                            QStringLiteral("&"), QStringLiteral("&&"))),
                        this);
        action->setObjectName(QStringLiteral("actFileRecent%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT fileChosen(path); });
        insertAction(m_separator, action);
        m_fileActions << action;
    }
    menuAction()->setVisible(!files.isEmpty());
}

QAction *RecentFilesMenu::fileAction(int index) const
{
    return m_fileActions.value(index);
}
