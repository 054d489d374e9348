#include "gui/web/WebImportPage.h"

#include "core/interaction/Interaction.h"
#include "core/lang/InterfaceTexts.h"

#include <QPointer>
#include <QWebEngineSettings>

WebImportPage::WebImportPage(QWebEngineProfile *profile, Interaction &ui, const InterfaceTexts &texts,
                             QObject *parent)
    : QWebEnginePage(profile, parent), m_ui(ui), m_texts(texts)
{
    // The engine hands an address of a scheme it does not know to the desktop, which starts whatever
    // program is registered for it (a mail program, a terminal with ssh). Nothing of the kind is opened; the
    // engine refuses such an address before it asks acceptNavigationRequest, so the refusal is silent.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

bool WebImportPage::isAllowedAddress(const QUrl &url, bool mainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return true;
    // The window's first, empty page; inside a page, frames of its own making.
    if (url.toString() == u"about:blank")
        return true;
    return !mainFrame && (scheme == u"about" || scheme == u"data" || scheme == u"blob");
}

bool WebImportPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Whatever else the engine would load itself stays out as well.
    return isAllowedAddress(url, isMainFrame) &&
           QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

std::optional<bool> WebImportPage::showBox(const QUrl &origin, Interaction::PageDialog::Kind kind,
                                           const QString &text, const QString &initial, QString *value)
{
    const QString site = origin.host().isEmpty() ? origin.toString() : origin.host();
    if (m_blockedSites.contains(site))
        return std::nullopt;
    Interaction::PageDialog dialog;
    dialog.kind = kind;
    dialog.site = site;
    dialog.text = text;
    dialog.initial = initial;
    if (++m_boxesShown[site] > BoxesBeforeBlockOffer)
        dialog.blockOffer = m_texts.blockPageDialogsText;
    // The window may close while the box is up.
    const QPointer<WebImportPage> alive(this);
    const Interaction::PageAnswer answer = m_ui.askPage(dialog);
    if (!alive)
        return false;
    if (answer.blockFurther)
        m_blockedSites.insert(site);
    if (value)
        *value = answer.value;
    return answer.accepted;
}

void WebImportPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    (void)showBox(securityOrigin, Interaction::PageDialog::Kind::Alert, message);
}

bool WebImportPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    // A site whose boxes are stopped is answered No, as when the user says No.
    return showBox(securityOrigin, Interaction::PageDialog::Kind::Confirm, message).value_or(false);
}

bool WebImportPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                     const QString &defaultValue, QString *result)
{
    QString value;
    const bool accepted =
        showBox(securityOrigin, Interaction::PageDialog::Kind::Prompt, message, defaultValue, &value)
            .value_or(false);
    if (accepted && result)
        *result = value;
    return accepted;
}

void WebImportPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                             const QString &)
{
    // The site's console talk is for its developers, not for the user or the program's output.
}

QStringList WebImportPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

QWebEnginePage *WebImportPage::createWindow(WebWindowType)
{
    return this;
}
