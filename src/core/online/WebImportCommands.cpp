#include "core/online/WebImportCommands.h"

#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/online/WebSite.h"

#include <QJsonArray>

namespace {
// The busy cursor for as long as the rows go in, whichever way the import ends.
class BusyCursor
{
public:
    explicit BusyCursor(Interaction &ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyCursor() { m_ui.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    Interaction &m_ui;
};
} // namespace

const QString WebImportCommands::noTableMessage =
    QStringLiteral("Nemohu nalézt tabulku1 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");
const QString WebImportCommands::emptyTableMessage =
    QStringLiteral("Nemohu nalézt tabulku2 s daty. Musíte se přihlásit a přepnout na stránku seznamu.");

WebImportCommands::WebImportCommands(DataModule &dm, Interaction &ui) : m_dm(dm), m_ui(ui) {}

bool WebImportCommands::openSite(qint32 siteIndex)
{
    const WebSite *site = WebSite::find(siteIndex);
    if (!site)
        return false;
    if (!m_dm.contacts.isEmpty() && !m_ui.askYesCancel(m_dm.texts.addToListQuestion))
        return false;

    const std::optional<QString> configured = m_dm.config.webAddress(site->configElement);
    if (configured && !configured->trimmed().isEmpty()) {
        m_dm.webUrl = configured->trimmed();
    } else {
        m_dm.webUrl = site->defaultAddress.toString();
        m_ui.showMessage(m_dm.texts.configStructureMessage + m_dm.texts.*site->tryAddressMessage,
                         Interaction::MessageKind::Warning);
    }
    m_site = site;
    return true;
}

QString WebImportCommands::tableScript() const
{
    return m_site ? WebTableScript::guarded(m_site->tableScript) : QString();
}

QString WebImportCommands::statusMessage(qint32 status)
{
    const QString digits = QStringLiteral("%1").arg(quint32(status), 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("errorCode: error ($") + digits + u')';
}

QString WebImportCommands::exceptionMessage(const QString &exceptionJson)
{
    return QStringLiteral("Exception: ") + exceptionJson;
}

WebImportCommands::AfterImport WebImportCommands::finishImport(const WebTableScript::Result &result)
{
    m_lastCounts = {};
    if (!m_site)
        return AfterImport::Nothing;
    if (result.status < 0) {
        m_ui.showMessage(statusMessage(result.status), Interaction::MessageKind::Error);
        return AfterImport::Nothing;
    }
    if (result.exceptionJson) {
        m_ui.showMessage(exceptionMessage(*result.exceptionJson), Interaction::MessageKind::Error);
        return AfterImport::ReloadPage;
    }
    if (!result.value.isArray()) {
        m_ui.showMessage(noTableMessage, Interaction::MessageKind::Warning);
        return AfterImport::Nothing;
    }
    const QJsonArray rows = result.value.toArray();
    if (rows.isEmpty()) {
        m_ui.showMessage(emptyTableMessage, Interaction::MessageKind::Warning);
        return AfterImport::Nothing;
    }

    {
        BusyCursor busy(m_ui);
        m_lastCounts = WebTableImport::appendRows(rows, *m_site, m_dm.contacts);
    }
    QString message = m_site->importedMessage.toString();
    if (m_lastCounts.skipped > 0)
        message += u'\n' + m_dm.texts.skippedWebRowsMessage + QString::number(m_lastCounts.skipped);
    m_ui.showMessage(message, m_lastCounts.skipped > 0 ? Interaction::MessageKind::Warning
                                                       : Interaction::MessageKind::Information);
    return AfterImport::Nothing;
}
