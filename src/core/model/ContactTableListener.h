#pragma once

// Told of every change of a contact table, so a view (the grid's Qt model) can follow without owning data.
// Single changes come as begin/end pairs around the change; bulk work (a load, an import, a delete of many
// rows) comes as one reset: aboutToReset when the bulk work starts, reset when it ends. Between the two the
// rows must not be read by a view.
class ContactTableListener
{
public:
    virtual ~ContactTableListener() = default;

    virtual void contactAboutToBeInserted(int row) = 0;
    virtual void contactInserted(int row) = 0;
    virtual void contactAboutToBeRemoved(int row) = 0;
    virtual void contactRemoved(int row) = 0;
    virtual void contactChanged(int row) = 0;
    virtual void contactsAboutToBeReset() = 0;
    virtual void contactsReset() = 0;
    virtual void currentChanged(int row) = 0;
};
