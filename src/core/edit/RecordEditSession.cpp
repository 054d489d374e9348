/*
 * Carries one record dialog's edit into the contact table's edit buffer, with the mode recording
 * whether that buffer is open. beginEdit() or beginInsert() comes first, markChanged() follows the
 * user's changes, and save() or cancel() ends the edit. A save() that returns IdTaken leaves mode
 * and buffer alone, so it can be called again, and stores the details that idTakenText() reads.
 */
#include "core/edit/RecordEditSession.h"

#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QStringList>

QString RecordEditSession::saveErrorText()
{
    return QStringLiteral("Enter numeric TG/DMR ID, it cannot be empty.");
}

RecordEditSession::RecordEditSession(ContactTable &table) : m_table(table) {}

void RecordEditSession::beginEdit()
{
    m_mode = Mode::Unchanged;
}

void RecordEditSession::beginInsert()
{
    m_table.append();
    m_mode = Mode::New;
}

void RecordEditSession::markChanged()
{
    // In the other two modes append() or an earlier edit() has already opened the buffer.
    if (m_mode != Mode::Unchanged)
        return;
    m_table.edit();
    m_mode = Mode::Changed;
}

RecordEditSession::SaveResult RecordEditSession::save(const Values &values)
{
    if (m_mode == Mode::Unchanged)
        return SaveResult::Saved;
    bool ok = false;
    // Base 10 only: " 2300001 " gives 2300001, while an empty text, "0x10" or a number beyond 32
    // bits fails.
    const qint32 id = values.id.trimmed().toInt(&ok, 10);
    if (!ok) {
        cancel();
        return SaveResult::InvalidId;
    }
    // A missing choice is stored as an invalid QVariant, which keeps it distinct from code 0.
    const auto code = [](std::optional<qint32> value) {
        return value ? QVariant(*value) : QVariant();
    };
    // The group is derived from the ID, so the two are always written together.
    m_table.setField(ContactField::Group, GroupRule::fromId(id));
    m_table.setField(ContactField::Id, id);
    m_table.setField(ContactField::CallAlert, code(values.callAlert));
    m_table.setField(ContactField::FirstName, values.name1);
    m_table.setField(ContactField::LastName, values.name2);
    m_table.setField(ContactField::City, values.city);
    m_table.setField(ContactField::CallType, code(values.callType));
    m_table.setField(ContactField::CallSign, values.callSign);
    m_table.setField(ContactField::State, values.state);
    m_table.setField(ContactField::Country, values.country);
    m_table.setField(ContactField::Remarks, values.remarks);
    if (!m_table.post()) {
        // The table refuses only an ID that another contact has; the buffer keeps what was typed.
        if (const std::optional<int> row = m_table.locate(id)) {
            m_takenId = id;
            m_takenBy = m_table.textAt(*row, ContactField::CallSign).trimmed().toString();
            if (m_takenBy.isEmpty()) {
                const QStringList names{m_table.textAt(*row, ContactField::FirstName).trimmed().toString(),
                                        m_table.textAt(*row, ContactField::LastName).trimmed().toString()};
                // The outer trim drops the joining blank when one name is empty: "" and "Eva" give
                // "Eva".
                m_takenBy = names.join(u' ').trimmed();
            }
            return SaveResult::IdTaken;
        }
        cancel();
        return SaveResult::InvalidId;
    }
    m_mode = Mode::Unchanged;
    return SaveResult::Saved;
}

QString RecordEditSession::idTakenText(const InterfaceTexts &texts) const
{
    QString text = texts.idTakenMessage1 + QString::number(m_takenId) + texts.idTakenMessage2;
    // A holder with neither call sign nor name gets no empty brackets.
    if (!m_takenBy.isEmpty())
        text += QStringLiteral(" (") + m_takenBy + u')';
    return text + u'.';
}

void RecordEditSession::cancel()
{
    m_table.cancel();
    m_mode = Mode::Unchanged;
}
