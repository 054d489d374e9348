#include "core/online/UserListCommands.h"

#include "core/interaction/Interaction.h"
#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/lang/TextTable.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/DataModule.h"
#include "core/online/UserListImport.h"

#include <QUrl>

namespace {
constexpr char addressElement[] = "BrandMeister";
}

UserListCommands::UserListCommands(DataModule &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress), m_defaultAddress(TextTable::defaultUserListAddress.toString())
{
}

bool UserListCommands::downloadAndLoad()
{
    m_lastLoad = {};
    m_lastFailure.clear();
    ScopedProgress scope(m_progress, QString(), 0, m_dm.texts.contactListStatus);
    {
        ContactBulkLoad bulk(m_dm.userList);
        m_dm.userList.clear();
    }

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

    // The longest the user waits for nothing: the connection, then the longest silence.
    const int maxSeconds = (m_download.connectTimeout() + m_download.readTimeout() + 999) / 1000;
    m_progress.setActivity(m_dm.texts.downloadingStatus + m_dm.webUrl +
                           QStringLiteral(" (max. %1 s.)").arg(maxSeconds));
    UserListDownload::Result download = m_download.fetch(QUrl(m_dm.webUrl), m_progress);
    if (!download.ok) {
        m_lastFailure = download.failure;
        scope.end();
        m_ui.showMessage(m_dm.texts.downloadFailedMessage, Interaction::MessageKind::Error);
        return false;
    }

    m_progress.setActivity(m_dm.texts.loadingDownloadStatus);
    m_progress.setPosition(0);
    m_lastLoad = UserListLoader::load(download.body, m_dm.userList, m_progress);
    download.body.clear();

    scope.setActivityAfter(m_dm.texts.downloadedListStatus);
    scope.end();
    if (m_lastLoad.skipped > 0)
        m_ui.showMessage(m_dm.texts.skippedUserLinesMessage + QString::number(m_lastLoad.skipped),
                         Interaction::MessageKind::Warning);
    return true;
}

bool UserListCommands::importRows(const QList<int> &userListRows)
{
    m_lastImported = 0;
    if (!m_dm.contacts.isEmpty() && !m_ui.askYesCancel(m_dm.texts.addToListQuestion))
        return false;

    ScopedProgress scope(m_progress, m_dm.texts.addingContactsStatus, userListRows.size(),
                         m_dm.texts.contactListStatus);
    m_lastImported = UserListImport::copyRows(m_dm.userList, userListRows, m_dm.contacts, m_progress).added;
    return true;
}
