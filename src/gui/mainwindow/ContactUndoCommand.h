#pragma once

#include "core/csv/CsvFileCommands.h"
#include "core/model/ContactStep.h"

#include <QAction>
#include <QPointer>
#include <QUndoCommand>

class ContactTable;
class InterfaceTexts;

// One step of the contact list on the window's undo stack. The step is already done when it is pushed, so
// the push's redo does nothing.
class ContactUndoCommand : public QUndoCommand
{
public:
    using SourceFile = std::optional<CsvFileCommands::SourceFile>;
    // `command` is the action that made the step; its words name a load or an import. The list's file
    // before and after the step goes back and forth with it, so Save never writes a list into the file
    // of one that was undone.
    ContactUndoCommand(ContactTable &table, ContactStep &&step, const QAction *command, CsvFileCommands &csv,
                       SourceFile before);

    void undo() override;
    void redo() override;
    // Names the step in the current language.
    void applyTexts(const InterfaceTexts &texts);

private:
    ContactTable &m_table;
    ContactStep m_step;
    ContactStep::Summary m_summary;
    QPointer<const QAction> m_command;
    CsvFileCommands &m_csv;
    SourceFile m_before;
    SourceFile m_after;
    bool m_done = true;
};
