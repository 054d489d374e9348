/*
 * Holds one recorded change of the table with the source file on either side of it, and moves both
 * together in undo and redo.
 */
#include "gui/mainwindow/ContactUndoCommand.h"

// The current source file is taken as the one after the step, so the command has to be made once
// the change is complete. m_summary reads m_step, which must stay declared before it.
ContactUndoCommand::ContactUndoCommand(ContactTable &table, ContactStep &&step, const QAction *command,
                                       CsvFileCommands &csv, SourceFile before)
    : m_table(table), m_step(std::move(step)), m_summary(m_step.summary()), m_command(command), m_csv(csv),
      m_before(std::move(before)), m_after(csv.sourceFile)
{
}

void ContactUndoCommand::applyTexts(const InterfaceTexts &texts)
{
    // The action may have been deleted, which leaves the name empty. The & marks a menu's access
    // key: "&Open" becomes "Open".
    const QString commandName = m_command ? QString(m_command->text()).remove(u'&') : QString();
    setText(ContactStep::describe(m_summary, texts, commandName));
}

void ContactUndoCommand::undo()
{
    m_step.undo(m_table);
    m_csv.sourceFile = m_before;
    m_done = false;
}

void ContactUndoCommand::redo()
{
    if (m_done)
        return;
    m_step.redo(m_table);
    m_csv.sourceFile = m_after;
    m_done = true;
}
