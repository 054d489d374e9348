#pragma once

#include <QWebEnginePage>

class Interaction;

// The page of the web window. The site's own alerts, confirmations and prompts go through Interaction like
// every other message of the program, links meant for a new window open in this one, and the site gets no
// files: reading a user table needs no upload.
class WebImportPage : public QWebEnginePage
{
    Q_OBJECT

public:
    WebImportPage(QWebEngineProfile *profile, Interaction &ui, QObject *parent = nullptr);

protected:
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
    Interaction &m_ui;
};
