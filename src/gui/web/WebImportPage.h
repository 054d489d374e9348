#pragma once

#include "core/interaction/Interaction.h"

#include <QHash>
#include <QSet>
#include <QWebEnginePage>
#include <optional>

class InterfaceTexts;

// The page of the web window. The site's own alerts, confirmations and prompts go through Interaction like
// every other message of the program, titled with the site's name; links meant for a new window open in
// this one, and the site gets no files: reading a user table needs no upload.
//
// Only web pages are opened: a link or a script that goes to mailto:, ssh: or a scheme of some other program
// is refused here, and never handed to the desktop to start that program.
//
// A site that has shown a few boxes gets, on every further box, a check box that stops its boxes until the
// window closes, as browsers do: a page that asks for box after box would otherwise hold the user there.
class WebImportPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // Boxes a site shows before the offer to stop them.
    static constexpr int BoxesBeforeBlockOffer = 3;

    WebImportPage(QWebEngineProfile *profile, Interaction &ui, const InterfaceTexts &texts,
                  QObject *parent = nullptr);

    // Whether the window may go to this address: web pages only.
    static bool isAllowedAddress(const QUrl &url, bool mainFrame);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    // Shows the box unless its site's boxes are stopped: whether the user said OK or Yes, no value when the
    // box was not shown.
    std::optional<bool> showBox(const QUrl &origin, Interaction::PageDialog::Kind kind, const QString &text,
                                const QString &initial = {}, QString *value = nullptr);

    Interaction &m_ui;
    const InterfaceTexts &m_texts;
    QHash<QString, int> m_boxesShown; // by site
    QSet<QString> m_blockedSites;
};
