/*
 * Undoes and redoes one command by handing its recorded changes to ContactTable::apply(), and
 * names the command for the user. Each apply() leaves the reverse in the change, so the same
 * objects serve both directions, and undo() and redo() must alternate. summary() reads the kind of
 * command from the shape of a single change, and describe() words it in the language of the texts
 * given.
 */
#include "core/model/ContactStep.h"

#include "core/edit/BulkColumn.h"
#include "core/grid/CountFormat.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"

void ContactStep::undo(ContactTable &table)
{
    // Newest first, because a later change may rest on an earlier one: a contact inserted and then
    // deleted must come back before its insertion can be taken out.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
        table.apply(*change);
}

void ContactStep::redo(ContactTable &table)
{
    for (ContactChange &change : m_changes)
        table.apply(change);
}

qsizetype ContactStep::memoryBytes() const
{
    qsizetype bytes = 0;
    for (const ContactChange &change : m_changes)
        bytes += change.memoryBytes();
    return bytes;
}

ContactStep::Summary ContactStep::summary() const
{
    Summary summary;
    // Several changes, or none, have no single shape to read, so the step keeps the command's own
    // words.
    if (m_changes.size() != 1)
        return summary;
    const ContactChange &change = m_changes.front();
    summary.id = change.firstId();
    switch (change.kind()) {
    case ContactChange::Kind::Table:
        break;
    case ContactChange::Kind::Field:
        summary.kind = Summary::Kind::BulkWrite;
        summary.field = change.field();
        summary.count = change.keyCount();
        break;
    case ContactChange::Kind::Rows:
        // Held as what puts the list back: a delete is kept as contacts to put in, an insert as a key to
        // take out, an edit as both.
        if (change.keyCount() == 0) {
            summary.kind = Summary::Kind::Delete;
            summary.count = change.insertedCount();
        } else if (change.keyCount() == 1 && change.insertedCount() == 0) {
            summary.kind = Summary::Kind::Insert;
        } else if (change.keyCount() == 1 && change.insertedCount() == 1) {
            summary.kind = Summary::Kind::Edit;
        }
        break;
    }
    return summary;
}

QString ContactStep::describe(const Summary &summary, const InterfaceTexts &texts, const QString &commandName)
{
    const QString fallback = commandName.isEmpty() ? texts.undoChangeStep : commandName;
    const QString count = CountFormat::format(texts.undoCountPattern, summary.count);
    const QString id = summary.id ? QString::number(*summary.id) : QStringLiteral("-");
    switch (summary.kind) {
    case Summary::Kind::Command:
        return fallback;
    case Summary::Kind::BulkWrite:
        // Finds the bulk column that writes this field; a field without one falls back to the
        // command's words.
        for (int column = BulkColumn::City; column <= BulkColumn::CallAlert; ++column) {
            if (BulkColumn::field(BulkColumn::Column(column)) == summary.field)
                return texts.undoBulkWriteStep.arg(BulkColumn::name(BulkColumn::Column(column), texts),
                                                   count);
        }
        return fallback;
    case Summary::Kind::Delete:
        return texts.undoDeleteStep.arg(count);
    case Summary::Kind::Insert:
        return texts.undoInsertStep.arg(id);
    case Summary::Kind::Edit:
        return texts.undoEditStep.arg(id);
    }
    return fallback;
}
