#pragma once

#include "core/settings/ConnectionSettingsCommands.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class DataModule;
class Interaction;
class QLineEdit;

// File → Settings: the download's and the web imports' addresses, the region lists and the extra certificate
// authority, one box each. OK hands what was typed to ConnectionSettingsCommands; when it refuses a field the
// dialog stays open with everything as typed and the cursor in that field.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(DataModule &dm, Interaction &ui, ConnectionSettingsCommands &commands,
                   const QString &authorityFile, QWidget *parent = nullptr);

    // The box of a field of ConnectionSettingsCommands::fields().
    QLineEdit *editor(qsizetype field) const { return m_editors.at(field); }
    // The authority file to keep for the next run, when OK changed it.
    const std::optional<QString> &authorityFile() const { return m_authorityFile; }

    void accept() override;

private:
    void browseAuthority();

    DataModule &m_dm;
    Interaction &m_ui;
    ConnectionSettingsCommands &m_commands;
    ConnectionSettingsCommands::Values m_before;
    QList<QLineEdit *> m_editors;
    std::optional<QString> m_authorityFile;
};
