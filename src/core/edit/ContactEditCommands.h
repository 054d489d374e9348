#pragma once

#include "core/edit/BulkColumn.h"
#include "core/model/Contact.h"

#include <QList>
#include <QString>
#include <functional>

class Interaction;
class Progress;
class DataModule;

// The contact list's editing commands that need no window of their own: moving to a contact by ID, deleting
// the selected contacts or all of them, and writing one value into one column of the selected contacts.
// They take the selection as IDs, so the grid's sort and grouping never decide which contacts are hit, and
// they change the table in one batch however many contacts are selected.
class ContactEditCommands
{
public:
    // A value picked from the three codes of a call type or call alert, with the caption the user saw.
    struct Choice
    {
        qint32 code = 0;
        QString caption;
    };
    using ChoiceSource = std::function<Choice(BulkColumn::Column)>;

    ContactEditCommands(DataModule &dm, Interaction &ui, Progress &progress);

    // Asks for an ID and moves the current contact to it, or to the next greater ID, or to the last contact.
    void findById();
    // Deletes the contacts with these IDs after the user agreed. True when something was deleted.
    bool deleteSelected(const ContactIds &ids);
    // Empties the list after the user agreed. True when it was emptied.
    bool deleteAll();
    // Asks for the value (typed, or from `choose` for the call type and call alert), asks for confirmation
    // and writes the value into the column of every contact listed. True when the write ran.
    bool bulkWrite(BulkColumn::Column column, const ContactIds &ids, const ChoiceSource &choose = {});

    // The question before a bulk write.
    QString bulkQuestion(const QString &value, const QString &columnName, qsizetype count) const;

private:
    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
};
