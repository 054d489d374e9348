#pragma once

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
    // `command` is the action that made the step; its words name a load or an import.
    ContactUndoCommand(ContactTable &table, ContactStep &&step, const QAction *command);

    void undo() override;
    void redo() override;
    // Names the step in the current language.
    void applyTexts(const InterfaceTexts &texts);

private:
    ContactTable &m_table;
    ContactStep m_step;
    ContactStep::Summary m_summary;
    QPointer<const QAction> m_command;
    bool m_done = true;
};
