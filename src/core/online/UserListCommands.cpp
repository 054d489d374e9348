/*
 * Downloads the user list into the data module and copies chosen rows of it into the contact list.
 * A download goes through choosing the address, feeding the arriving bytes to a loader with its
 * own table, and handing that table over once the whole answer has proved to be a user list. The
 * outcome, failure text and counts stay in the m_last fields after each command, which resets its
 * own at the start. Extra certificates go to the same download object that fetches the list.
 */
#include "core/online/UserListCommands.h"

#include "core/grid/CountFormat.h"
#include "core/interaction/Interaction.h"
#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/interaction/TextExcerpt.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"
#include "core/online/UserListImport.h"

#include <QUrl>

namespace {
// The failures that failureMessage introduces with the time limit wording instead of the general
// lead.
bool isTimeLimit(UserListDownload::Failure failure)
{
    using F = UserListDownload::Failure;
    return failure == F::NoConnection || failure == F::Silence || failure == F::TooSlow ||
           failure == F::TooLong;
}

// The bulk load object lives until the function returns, so the clearing happens within it.
void emptyUserList(ContactTable &users)
{
    ContactBulkLoad bulk(users);
    users.clear();
}
} // namespace

UserListCommands::UserListCommands(DataModule &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress), m_defaultAddress(defaultAddress.toString())
{
}

bool UserListCommands::downloadAndLoad()
{
    // The results of the previous run are wiped first. The outcome starts as Failed, so the error
    // returns below need not set it; only a cancel and a full load change it.
    m_lastLoad = {};
    m_lastOutcome = Outcome::Failed;
    m_lastFailureKind = UserListDownload::Failure::None;
    m_lastFailure.clear();
    ScopedProgress scope(m_progress, QString(), 0, m_dm.texts.contactListStatus);

    // An address set on this object wins, then the one in Config.xml unless it is blank, then the
    // built-in one. Only the last case warns, and the download still goes ahead.
    const std::optional<QString> configured = m_dm.config.webAddress(addressElement);
    if (!m_address.isEmpty()) {
        m_dm.webUrl = m_address;
    } else if (configured && !configured->trimmed().isEmpty()) {
        m_dm.webUrl = configured->trimmed();
    } else {
        m_dm.webUrl = m_defaultAddress;
        m_ui.showMessage(m_dm.texts.configStructureMessage + m_dm.texts.tryUserListAddressMessage,
                         Interaction::MessageKind::Warning);
    }
    const QUrl url(m_dm.webUrl);
    if (url.scheme() == QLatin1String("http"))
        m_ui.showMessage(m_dm.texts.plainHttpMessage + m_dm.webUrl, Interaction::MessageKind::Warning);

    // The longest the user waits, however the server behaves.
    const int maxSeconds = (m_download.limits().totalMs + 999) / 1000;
    // The seconds are rounded up, so a limit of 90,500 ms is shown as 91 s.
    m_progress.setActivity(m_dm.texts.downloadingStatus + m_dm.webUrl +
                           QStringLiteral(" (max. %1 s.)").arg(maxSeconds));
    // The users are loaded as the bytes arrive, into a table of their own, so a cancelled download leaves
    // the user list as it was and the list is never held whole as bytes.
    ContactTable received;
    // The loader fills the table declared just before it, which therefore has to outlive it.
    UserListLoader loader(received);
    const UserListDownload::Result download =
        m_download.fetch(url, m_progress, [&loader](QByteArrayView piece) { loader.add(piece); });
    m_lastFailureKind = download.failure;
    // A cancel is handled before the general failure test because it keeps the old user list and
    // shows no message, while a failure empties the list.
    if (download.failure == UserListDownload::Failure::Cancelled) {
        m_lastOutcome = Outcome::Cancelled;
        scope.setActivityAfter(m_dm.texts.downloadCancelledStatus);
        return false;
    }
    if (!download.ok()) {
        // This has to be set before failureMessage runs below, as that builds its text from
        // m_lastFailure.
        m_lastFailure = failureReason(download);
        emptyUserList(m_dm.userList);
        scope.end();
        m_ui.showMessage(failureMessage(download), Interaction::MessageKind::Error);
        return false;
    }

    m_progress.setActivity(m_dm.texts.loadingDownloadStatus);
    m_progress.setPosition(0);
    // The loader is finished before it is asked whether this was a user list, so the verdict
    // covers the whole answer. The counts are kept even when the answer is rejected.
    m_lastLoad = loader.finish();
    if (loader.isNotUserList()) {
        // A web page, a text in another encoding, a broken answer: what it began with tells the user more
        // than the count of lines that were no users.
        m_lastFailure = loader.beginning().isEmpty()
                            ? m_dm.texts.emptyAnswerMessage
                            : m_dm.texts.notUserListMessage +
                                  TextExcerpt::of(loader.beginning(), answerExcerptCharacters);
        emptyUserList(m_dm.userList);
        scope.end();
        m_ui.showMessage(m_lastFailure + QStringLiteral(" (%1)").arg(m_dm.webUrl),
                         Interaction::MessageKind::Error);
        return false;
    }
    // The only place where new users reach the shared list, so a partly received list never shows
    // up there.
    m_dm.userList.takeContactsOf(received);
    m_lastOutcome = Outcome::Loaded;

    scope.setActivityAfter(m_dm.texts.downloadedListStatus);
    scope.end();
    // Skipped lines only bring a warning; the load still counts as successful.
    if (m_lastLoad.skipped > 0)
        m_ui.showMessage(m_dm.texts.skippedUserLinesMessage + QString::number(m_lastLoad.skipped),
                         Interaction::MessageKind::Warning);
    return true;
}

// Joins the reason for the kind of failure with the detail the download gave. None and Cancelled
// are listed so that the switch names them, and would get the network text; downloadAndLoad
// returns on a cancel before asking.
QString UserListCommands::failureReason(const UserListDownload::Result &download) const
{
    const InterfaceTexts &texts = m_dm.texts;
    using F = UserListDownload::Failure;
    switch (download.failure) {
    case F::NotWebAddress:
        return texts.notWebAddressReason + download.detail;
    case F::NoConnection:
        return texts.noConnectionReason + download.detail;
    case F::Silence:
        return texts.silenceReason + download.detail;
    case F::TooSlow:
        return texts.tooSlowReason + download.detail;
    case F::TooLong:
        return texts.tooLongReason + download.detail;
    case F::TooLarge:
        return texts.tooLargeReason + download.detail;
    case F::HttpStatus:
        return texts.httpStatusReason + download.detail;
    case F::Redirect:
        return texts.redirectReason + download.detail;
    case F::Certificate:
        return texts.certificateReason + download.detail;
    case F::Decompression:
        return texts.decompressionReason + download.detail;
    case F::Network:
    case F::None:
    case F::Cancelled:
        break;
    }
    return texts.networkReason + download.detail;
}

// Expects m_lastFailure to be filled already. The result is a lead, the reason and the address in
// brackets, which is left out when the text was not a web address.
QString UserListCommands::failureMessage(const UserListDownload::Result &download) const
{
    // A time limit keeps the words the user knows for it; everything else has a lead of its own.
    QString message = m_dm.texts.downloadFailedLead;
    if (isTimeLimit(download.failure))
        message = m_dm.texts.downloadFailedMessage + QLatin1Char(' ');
    message += m_lastFailure;
    if (download.failure != UserListDownload::Failure::NotWebAddress)
        message += QStringLiteral(" (%1)").arg(m_dm.webUrl);
    return message;
}

// The result has three meanings: an empty text when the current file was forgotten, a path when a
// new one is in use, and no value when nothing changed. Answering no to the question leads on to
// choosing another file.
std::optional<QString> UserListCommands::chooseExtraAuthority(const QString &current)
{
    if (!current.isEmpty() && m_ui.askYesNo(m_dm.texts.forgetCaFileQuestion + current)) {
        m_download.setExtraCaCertificates({});
        return QString();
    }
    const QString path = m_ui.openFileName(m_dm.texts.caFileFilter);
    if (path.isEmpty())
        return std::nullopt;
    const QList<QSslCertificate> certificates = UserListDownload::certificatesFromFile(path);
    // Checked before the download object is touched, so an unusable file leaves the earlier
    // certificates in place.
    if (certificates.isEmpty()) {
        m_ui.showMessage(m_dm.texts.caFileUnusableMessage + path, Interaction::MessageKind::Error);
        return std::nullopt;
    }
    m_download.setExtraCaCertificates(certificates);
    return path;
}

// False only when the user declines to add to a list that already holds contacts; an empty list is
// filled without asking.
bool UserListCommands::importRows(const QList<int> &userListRows)
{
    m_lastImported = 0;
    if (!m_dm.contacts.isEmpty() && !m_ui.askYesCancel(m_dm.texts.addToListQuestion))
        return false;

    // Declared outside the block because it is read after the progress scope has closed. The scope
    // has to close first so that the final status text comes last.
    UserListImport::Result result;
    {
        ScopedProgress scope(m_progress, m_dm.texts.addingContactsStatus, userListRows.size(),
                             m_dm.texts.contactListStatus);
        result = UserListImport::copyRows(m_dm.userList, userListRows, m_dm.contacts, m_progress);
    }
    m_lastImported = result.added;
    const InterfaceTexts &t = m_dm.texts;
    // With nothing already present, the text stops after the number imported. The second count
    // ends the line, so blanks around it are trimmed.
    QString done = CountFormat::format(t.countPattern, result.added) + t.importedStatus;
    if (result.alreadyPresent > 0)
        done += t.alreadyPresentStatus + CountFormat::format(t.countPattern, result.alreadyPresent).trimmed();
    m_progress.showDone(done);
    return true;
}
