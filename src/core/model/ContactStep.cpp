#include "core/model/ContactStep.h"

#include "core/edit/BulkColumn.h"
#include "core/grid/CountFormat.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"

void ContactStep::undo(ContactTable &table)
{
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

QString ContactStep::describe(const InterfaceTexts &texts, const QString &commandName) const
{
    const QString fallback = commandName.isEmpty() ? texts.undoChangeStep : commandName;
    if (m_changes.size() != 1)
        return fallback;
    const ContactChange &change = m_changes.front();
    const auto count = [&texts](qint64 n) {
        return CountFormat::format(texts.undoCountPattern, n);
    };
    const auto id = [&change] {
        const std::optional<qint32> first = change.firstId();
        return first ? QString::number(*first) : QStringLiteral("-");
    };
    switch (change.kind()) {
    case ContactChange::Kind::Table:
        return fallback;
    case ContactChange::Kind::Field:
        for (int column = BulkColumn::City; column <= BulkColumn::CallAlert; ++column) {
            if (BulkColumn::field(BulkColumn::Column(column)) == change.field())
                return texts.undoBulkWriteStep.arg(BulkColumn::name(BulkColumn::Column(column), texts),
                                                   count(change.keyCount()));
        }
        return fallback;
    case ContactChange::Kind::Rows:
        // Held as what puts the list back: a delete is kept as contacts to put in, an insert as a key to
        // take out, an edit as both.
        if (change.keyCount() == 0)
            return texts.undoDeleteStep.arg(count(change.insertedCount()));
        if (change.keyCount() == 1 && change.insertedCount() == 0)
            return texts.undoInsertStep.arg(id());
        if (change.keyCount() == 1 && change.insertedCount() == 1)
            return texts.undoEditStep.arg(id());
        return fallback;
    }
    return fallback;
}
