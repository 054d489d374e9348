/*
 * Leads one update from reading a newer list to writing the ticked part into the user's contacts.
 * The newer list comes from a file or from downloaded rows, and both ways end in compareNewer(),
 * which keeps a difference and a merge only when the lists differ. The caller then sets ticks
 * through merge() and ends with apply() or discard(). The newer table, the difference and the
 * merge belong together and are dropped together.
 */
#include "core/update/ListUpdateCommands.h"

#include "core/csv/CsvFileCommands.h"
#include "core/interaction/Interaction.h"
#include "core/interaction/NullProgress.h"
#include "core/interaction/Progress.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"
#include "core/online/UserListImport.h"

#include <QDir>

ListUpdateCommands::ListUpdateCommands(DataModule &dm, Interaction &ui, Progress &progress,
                                       CsvFileCommands &csv)
    : m_dm(dm), m_ui(ui), m_progress(progress), m_csv(csv)
{
}

// Defined here, where ContactTable is a complete type, as the unique_ptr needs it to delete the
// table.
ListUpdateCommands::~ListUpdateCommands() = default;

bool ListUpdateCommands::chooseNewer()
{
    const QString path = m_ui.openFileName(m_dm.texts.openCsvFilter, m_csv.startFolder);
    return !path.isEmpty() && readNewer(path);
}

void ListUpdateCommands::restart()
{
    discard();
    m_newer = std::make_unique<ContactTable>(&m_dm.callTypes, &m_dm.callAlerts);
}

void ListUpdateCommands::discard()
{
    // The merge refers to m_difference, and the difference's rows point into m_newer, so they go
    // in that order.
    m_merge.reset();
    m_difference = {};
    m_newer.reset();
}

bool ListUpdateCommands::readNewer(const QString &path)
{
    restart();
    // A newer list may come in any family's format: nothing to ask about the selected radio.
    const std::optional<CsvFamily> newerFamily =
        m_csv.readRecognisedInto(path, *m_newer, CsvFileCommands::HeaderOrder::FormatHeadersFirst);
    if (!newerFamily)
        return false;
    // The open file's own family counts before the one of the selected profile. If the tag gives
    // none either, the default options compare all fields but the ID, with the names apart.
    std::optional<CsvFamily> currentFamily =
        m_csv.sourceFile ? std::optional(m_csv.sourceFile->family) : CsvFamilies::fromTag(m_dm.profile.tag);
    return compareNewer(currentFamily ? ListDifference::Options::forFamilies(*currentFamily, *newerFamily)
                                      : ListDifference::Options{},
                        QDir::toNativeSeparators(path));
}

bool ListUpdateCommands::takeUserListRows(ContactTable &userList, const QList<int> &rows)
{
    restart();
    NullProgress quiet;
    UserListImport::copyRows(userList, rows, *m_newer, quiet);
    ListDifference::Options options;
    // Remarks, call type and call alert stay out of the mask; otherwise they could mark a contact
    // as changed.
    options.compared = ListDifference::maskOf(
        {ContactField::Group, ContactField::CallSign, ContactField::FirstName, ContactField::LastName,
         ContactField::City, ContactField::State, ContactField::Country});
    return compareNewer(options, m_dm.texts.text(u"Msg", u"updUserList"));
}

bool ListUpdateCommands::compareNewer(const ListDifference::Options &options, const QString &source)
{
    m_difference = ListDifference::compare(m_dm.contacts, *m_newer, options);
    if (m_difference.isEqual()) {
        discard();
        m_ui.showMessage(m_dm.texts.text(u"Msg", u"updSame"));
        return false;
    }
    m_source = source;
    // Made only after m_difference has its final value, since the merge sizes its tick lists from
    // it.
    m_merge.emplace(m_difference);
    return true;
}

const ContactTable &ListUpdateCommands::current() const
{
    return m_dm.contacts;
}

ListMerge::Outcome ListUpdateCommands::apply()
{
    // Needs the newer list and the merge of a successful read; both are gone after the discard()
    // below, so a second call needs a new read.
    const ListMerge::Outcome outcome = m_merge->apply(m_dm.contacts, *m_newer);
    m_progress.showDone(m_dm.texts.text(u"Msg", u"updDone")
                            .arg(m_source)
                            .arg(outcome.added)
                            .arg(outcome.removed)
                            .arg(outcome.changed));
    discard();
    return outcome;
}
