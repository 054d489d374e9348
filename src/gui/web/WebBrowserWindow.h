#pragma once

#include <QDialog>
#include <QSet>
#include <QWebEnginePage>

class DataModule;
class Interaction;
class QLabel;
class QPushButton;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;
class WebImportCommands;

// The web window (FWebBrowser): a browser on the current site's start address, where the user logs in and
// goes to the user table as in any browser, with Import, which runs the site's table script in the page and
// hands its result to WebImportCommands, and Reload, which goes back to the start address. Modal; it is
// destroyed once closed.
//
// The browser runs in a profile of its own whose storage, cache and cookies live in CustomCache in the data
// folder, so each opening starts without logins: a folder left behind is removed before the profile starts,
// and the owner removes it once the window is gone (BrowserProfileFolder). The page goes before the profile.
class WebBrowserWindow : public QDialog
{
    Q_OBJECT

public:
    WebBrowserWindow(DataModule &dm, Interaction &ui, WebImportCommands &commands, QWidget *parent = nullptr);
    ~WebBrowserWindow() override;

    // The engine has shown its first, empty page, so the browser can be put in the window.
    bool engineStarted() const { return m_engineStarted; }
    QWebEnginePage *page() const { return m_page; }
    // The browser view (WVBrowser1); nullptr until the engine has started.
    QWebEngineView *view() const { return m_view; }
    // The two panels of the status bar: 1 the current address, 2 the current document's title.
    QLabel *statusPanel(int number) const;

    // Import: runs the site's table script in the current page; its result arrives later.
    void runImport();
    // Reload the website: the site's start address again, not the page now shown.
    void reloadStartAddress();

Q_SIGNALS:
    // An Import's result has been reported (or the script was given up because its page's process ended).
    void importFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void engineStartTimerFired();
    void browseTimerFired();
    void createBrowser();
    void navigateToStart();
    void showAddressAndTitle();
    void firstPageLoaded(bool ok);
    void pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void scriptFinished(quint64 execution, const QVariant &result);
    void reportStartFailure();

    DataModule &m_dm;
    Interaction &m_ui;
    WebImportCommands &m_commands;

    QPushButton *m_importButton = nullptr;
    QPushButton *m_reloadButton = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_browserArea = nullptr;
    QLabel *m_addressPanel = nullptr;
    QLabel *m_titlePanel = nullptr;
    QTimer *m_initTimer = nullptr;
    QTimer *m_browseTimer = nullptr;

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    bool m_engineStarted = false;
    bool m_startFailed = false;
    bool m_shown = false;
    // The start address was due before the browser existed; it is opened as soon as it does.
    bool m_navigationDue = false;
    quint64 m_lastExecution = 0;
    QSet<quint64> m_runningScripts;
};
