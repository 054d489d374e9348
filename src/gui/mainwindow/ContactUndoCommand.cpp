#include "gui/mainwindow/ContactUndoCommand.h"

ContactUndoCommand::ContactUndoCommand(ContactTable &table, ContactStep &&step, const QString &text)
    : QUndoCommand(text), m_table(table), m_step(std::move(step))
{
}

void ContactUndoCommand::undo()
{
    m_step.undo(m_table);
    m_done = false;
}

void ContactUndoCommand::redo()
{
    if (m_done)
        return;
    m_step.redo(m_table);
    m_done = true;
}
