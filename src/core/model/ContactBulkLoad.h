#pragma once

class ContactTable;

// A load of many contacts into a table: listeners see one reset for the whole load, and the first contact is
// current afterwards, on every way out.
class ContactBulkLoad
{
public:
    explicit ContactBulkLoad(ContactTable &table);
    ~ContactBulkLoad();
    ContactBulkLoad(const ContactBulkLoad &) = delete;
    ContactBulkLoad &operator=(const ContactBulkLoad &) = delete;

private:
    ContactTable &m_table;
};
