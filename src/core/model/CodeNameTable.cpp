/*
 * Keeps pairs in the order added and searches them from the front.
 */
#include "core/model/CodeNameTable.h"

#include "core/model/ContactField.h"

void CodeNameTable::append(qint32 id, const QString &name)
{
    m_rows.append({id, ContactFields::cutToWidth(name, NameWidth)});
}

QString CodeNameTable::nameOf(qint32 id) const
{
    for (const Row &row : m_rows) {
        if (row.id == id)
            return row.name;
    }
    return {};
}

std::optional<qint32> CodeNameTable::idOf(const QString &name) const
{
    // Matches case exactly; a name over 15 characters finds nothing, as stored names are cut.
    for (const Row &row : m_rows) {
        if (row.name == name)
            return row.id;
    }
    return std::nullopt;
}
