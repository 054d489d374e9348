#pragma once

#include "core/csv/CsvFamily.h"
#include "core/update/ListDifference.h"
#include "core/update/ListMerge.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ContactTable;
class CsvFileCommands;
class DataModule;
class Interaction;
class Progress;

// "Update From…": a newer list read from a file of any radio family beside the user's list, what sets the
// two apart, and the part of it the user ticked taken into the list in one batch (so one step to undo).
class ListUpdateCommands
{
public:
    ListUpdateCommands(DataModule &dm, Interaction &ui, Progress &progress, CsvFileCommands &csv);
    ~ListUpdateCommands();

    // Asks for the newer file and reads it; true when there is a difference to show. A cancelled dialog, a
    // file that cannot be read and lists that are the same (said) give false.
    bool chooseNewer();
    bool readNewer(const QString &path);
    // The same with these rows of the downloaded user list as the newer list; only the fields the download
    // carries are compared.
    bool takeUserListRows(ContactTable &userList, const QList<int> &rows);

    // Valid after a true chooseNewer() or readNewer(), until the next one or apply().
    const ContactTable &current() const;
    const ContactTable &newer() const { return *m_newer; }
    const ListDifference &difference() const { return m_difference; }
    ListMerge &merge() { return *m_merge; }

    // Takes the ticked part into the list and says in the status what was done; the newer list is let go.
    ListMerge::Outcome apply();
    // Lets the newer list go without taking anything (a downloaded one is large).
    void discard();

private:
    // The difference of the newer list now held; false, said, when there is none. `source` names the newer
    // list in the status.
    bool compareNewer(const ListDifference::Options &options, const QString &source);
    // A fresh, empty newer list.
    void restart();

    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
    CsvFileCommands &m_csv;
    QString m_source;
    std::unique_ptr<ContactTable> m_newer;
    ListDifference m_difference;
    std::optional<ListMerge> m_merge;
};
