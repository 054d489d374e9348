#include "gui/web/WebImportPage.h"

#include "core/interaction/Interaction.h"

WebImportPage::WebImportPage(QWebEngineProfile *profile, Interaction &ui, QObject *parent)
    : QWebEnginePage(profile, parent), m_ui(ui)
{
}

void WebImportPage::javaScriptAlert(const QUrl &, const QString &message)
{
    m_ui.showMessage(message);
}

bool WebImportPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    return m_ui.askYesCancel(message);
}

bool WebImportPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                     const QString &defaultValue, QString *result)
{
    const std::optional<QString> answer = m_ui.inputText(securityOrigin.host(), message, defaultValue);
    if (answer && result)
        *result = *answer;
    return answer.has_value();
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
