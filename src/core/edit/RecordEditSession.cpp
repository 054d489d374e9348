/*
 * Tracks one use of the record dialog through a mode that decides whether saving has anything to
 * write. A use starts with beginEdit or beginInsert; for an existing contact markChanged must come
 * before save, which otherwise returns true without reading the values. A save that fails goes
 * through cancel, so both endings return the mode to Unchanged.
 */
#include "core/edit/RecordEditSession.h"

#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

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
    // A new contact is already open from append, and a changed one from the first edit, so later
    // changes must not open it again.
    if (m_mode != Mode::Unchanged)
        return;
    m_table.edit();
    m_mode = Mode::Changed;
}

bool RecordEditSession::save(const Values &values)
{
    if (m_mode == Mode::Unchanged)
        return true;
    bool ok = false;
    const qint32 id = values.id.trimmed().toInt(&ok, 10);
    if (!ok) {
        cancel();
        return false;
    }
    const auto code = [](std::optional<qint32> value) {
        return value ? QVariant(*value) : QVariant();
    };
    // The group is not among the dialog's values; it is worked out from the ID, so the two are
    // stored together.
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
        cancel();
        return false;
    }
    m_mode = Mode::Unchanged;
    return true;
}

void RecordEditSession::cancel()
{
    m_table.cancel();
    m_mode = Mode::Unchanged;
}
