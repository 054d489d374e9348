/*
 * The destructor selects the first contact before resuming, so the resumed listeners hear that
 * row.
 */
#include "core/model/ContactBulkLoad.h"

#include "core/model/ContactTable.h"

ContactBulkLoad::ContactBulkLoad(ContactTable &table) : m_table(table)
{
    m_table.suspendListeners();
    m_table.markLoad();
}

ContactBulkLoad::~ContactBulkLoad()
{
    m_table.first();
    m_table.resumeListeners();
}
