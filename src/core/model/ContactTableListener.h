#pragma once

#include "core/model/ContactField.h"

// Told of every change of a contact table, so a view (the grid's Qt model) can follow without owning data.
// Single changes come as begin/end pairs around the change; bulk work (a load, an import, a delete of many
// rows) comes as one reset: aboutToReset when the bulk work starts, reset when it ends. Between the two the
// rows must not be read by a view. A bulk write of one field, which moves no contact, comes as one
// contactsChanged() after the writing, so a view that is not ordered by that field keeps its rows (and the
// user's selection) as they are.
class ContactTableListener
{
public:
    virtual ~ContactTableListener() = default;

    virtual void contactAboutToBeInserted(int row) = 0;
    virtual void contactInserted(int row) = 0;
    virtual void contactAboutToBeRemoved(int row) = 0;
    virtual void contactRemoved(int row) = 0;
    virtual void contactChanged(int row) = 0;
    virtual void contactsChanged(ContactField field) = 0;
    virtual void contactsAboutToBeReset() = 0;
    virtual void contactsReset() = 0;
    virtual void currentChanged(int row) = 0;
};
