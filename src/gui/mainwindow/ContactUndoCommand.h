#pragma once

#include "core/model/ContactStep.h"

#include <QUndoCommand>

class ContactTable;

// One step of the contact list on the window's undo stack. The step is already done when it is pushed, so
// the push's redo does nothing.
class ContactUndoCommand : public QUndoCommand
{
public:
    ContactUndoCommand(ContactTable &table, ContactStep &&step, const QString &text);

    void undo() override;
    void redo() override;
    const ContactStep &step() const { return m_step; }

private:
    ContactTable &m_table;
    ContactStep m_step;
    bool m_done = true;
};
