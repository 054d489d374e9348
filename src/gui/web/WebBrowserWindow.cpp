#include "gui/web/WebBrowserWindow.h"

#include "core/config/DataFolder.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/online/WebImportCommands.h"
#include "core/online/WebTableScript.h"
#include "gui/web/BrowserProfileFolder.h"
#include "gui/web/WebImportPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
constexpr QRgb HintColor = 0x800000; // maroon
constexpr int PanelHeight = 41;
constexpr int StatusPanelWidth = 500;
constexpr int EngineStartPollMilliseconds = 300;
constexpr int BrowseDelayMilliseconds = 1000;
} // namespace

WebBrowserWindow::WebBrowserWindow(DataModule &dm, Interaction &ui, WebImportCommands &commands,
                                   QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_commands(commands)
{
    setObjectName(QStringLiteral("FWebBrowser"));
    setWindowTitle(dm.texts.webWindowTitle);
    setModal(true);
    // Maximising helps with wide tables.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(false);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlWeb"));
    panel->setFixedHeight(PanelHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_importButton = new QPushButton(dm.texts.text(u"Button", u"btnImport"), panel);
    m_importButton->setObjectName(QStringLiteral("btnImport"));
    m_hint = new QLabel(dm.texts.text(u"Label", u"lbWebInfo"), panel);
    m_hint->setObjectName(QStringLiteral("lbWebInfo"));
    m_hint->setWordWrap(true);
    QPalette hintColors = m_hint->palette();
    hintColors.setColor(QPalette::WindowText, QColor(HintColor));
    m_hint->setPalette(hintColors);
    m_reloadButton = new QPushButton(dm.texts.text(u"Button", u"btnWebReload"), panel);
    m_reloadButton->setObjectName(QStringLiteral("btnWebReload"));
    // Enter and Escape belong to the page (a login form, a dialog of the site), not to these buttons.
    for (QPushButton *button : {m_importButton, m_reloadButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    panelLayout->addWidget(m_importButton);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(m_hint, 1);
    panelLayout->addWidget(m_reloadButton);

    m_browserArea = new QWidget(this);
    m_browserArea->setObjectName(QStringLiteral("pnlBrowser"));
    auto *areaLayout = new QVBoxLayout(m_browserArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("sbWeb"));
    statusBar->setSizeGripEnabled(false);
    m_addressPanel = new QLabel(statusBar);
    m_titlePanel = new QLabel(statusBar);
    int number = 1;
    for (QLabel *statusPanel : {m_addressPanel, m_titlePanel}) {
        statusPanel->setObjectName(QStringLiteral("sbWebPanel%1").arg(number++));
        // Addresses and titles come from the page: shown as text, never as markup.
        statusPanel->setTextFormat(Qt::PlainText);
        statusPanel->setFixedWidth(StatusPanelWidth);
        statusPanel->setFrameShape(QFrame::StyledPanel);
        statusBar->addWidget(statusPanel);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(m_browserArea, 1);
    layout->addWidget(statusBar);

    // The client area, centred on the main window's (setGeometry leaves the frame out, unlike move).
    QRect client(0, 0, 1111, 652);
    if (parent)
        client.moveCenter(parent->window()->geometry().center());
    setGeometry(client);

    m_initTimer = new QTimer(this);
    m_initTimer->setObjectName(QStringLiteral("timInit"));
    m_initTimer->setInterval(EngineStartPollMilliseconds);
    connect(m_initTimer, &QTimer::timeout, this, &WebBrowserWindow::engineStartTimerFired);
    m_browseTimer = new QTimer(this);
    m_browseTimer->setObjectName(QStringLiteral("timBrowse"));
    m_browseTimer->setInterval(BrowseDelayMilliseconds);
    m_browseTimer->setSingleShot(true);
    connect(m_browseTimer, &QTimer::timeout, this, &WebBrowserWindow::browseTimerFired);

    connect(m_importButton, &QPushButton::clicked, this, &WebBrowserWindow::runImport);
    connect(m_reloadButton, &QPushButton::clicked, this, &WebBrowserWindow::reloadStartAddress);

    // The engine starts with the profile: a named one, so that it keeps cookies and storage on disk, in the
    // profile folder. It counts as started once its first page, an empty one, has loaded. A folder left by
    // a run that never cleaned up (a crash, a power cut) holds that run's logins: it goes first.
    const QString profileFolder = BrowserProfileFolder::path(dm.dataFolder());
    BrowserProfileFolder::remove(dm.dataFolder());
    m_profile = new QWebEngineProfile(QString::fromLatin1(DataFolder::BrowserCacheFolder));
    m_profile->setPersistentStoragePath(profileFolder);
    m_profile->setCachePath(profileFolder);
    m_page = new WebImportPage(m_profile, ui, dm.texts);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebBrowserWindow::firstPageLoaded);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebBrowserWindow::pageProcessEnded);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebBrowserWindow::showAddressAndTitle);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebBrowserWindow::showAddressAndTitle);
    m_page->setUrl(QUrl(QStringLiteral("about:blank")));
    m_browseTimer->start();
}

WebBrowserWindow::~WebBrowserWindow()
{
    // Results still on their way are not reported from a window that is going.
    m_runningScripts.clear();
    delete m_view;
    delete m_page;
    delete m_profile;
}

QLabel *WebBrowserWindow::statusPanel(int number) const
{
    return number == 1 ? m_addressPanel : number == 2 ? m_titlePanel : nullptr;
}

void WebBrowserWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_startFailed)
        reportStartFailure();
    else if (m_engineStarted)
        createBrowser();
    else
        m_initTimer->start();
}

void WebBrowserWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is for the page; the window closes only when the user closes it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WebBrowserWindow::firstPageLoaded(bool ok)
{
    if (m_engineStarted || m_startFailed)
        return;
    if (ok) {
        m_engineStarted = true;
        return;
    }
    m_startFailed = true;
    if (m_shown)
        reportStartFailure();
}

void WebBrowserWindow::engineStartTimerFired()
{
    m_initTimer->stop();
    if (m_startFailed)
        return;
    if (!m_engineStarted) {
        m_initTimer->start();
        return;
    }
    createBrowser();
}

void WebBrowserWindow::createBrowser()
{
    if (m_view)
        return;
    m_view = new QWebEngineView(m_page, m_browserArea);
    m_view->setObjectName(QStringLiteral("WVBrowser1"));
    m_browserArea->layout()->addWidget(m_view);
    m_view->setFocus();
    if (m_navigationDue)
        navigateToStart();
}

void WebBrowserWindow::browseTimerFired()
{
    // On a slow start the browser may not be there yet: it opens the address once it is.
    if (!m_view) {
        m_navigationDue = true;
        return;
    }
    navigateToStart();
}

void WebBrowserWindow::navigateToStart()
{
    m_navigationDue = false;
    m_page->load(QUrl(m_dm.webUrl));
}

void WebBrowserWindow::reloadStartAddress()
{
    if (m_view)
        navigateToStart();
    else
        m_navigationDue = true;
}

void WebBrowserWindow::showAddressAndTitle()
{
    m_addressPanel->setText(m_page->url().toString());
    m_titlePanel->setText(m_page->title());
}

void WebBrowserWindow::runImport()
{
    const QString script = m_commands.tableScript();
    if (script.isEmpty() || !m_view)
        return;
    const quint64 execution = ++m_lastExecution;
    m_runningScripts.insert(execution);
    const QPointer<WebBrowserWindow> window(this);
    m_page->runJavaScript(script, [window, execution](const QVariant &result) {
        if (window)
            window->scriptFinished(execution, result);
    });
}

void WebBrowserWindow::scriptFinished(quint64 execution, const QVariant &result)
{
    // A script given up when its page's process ended, or one of a window that is closing.
    if (!m_runningScripts.remove(execution))
        return;
    const WebImportCommands::AfterImport after =
        m_commands.finishImport(WebTableScript::fromPage(QJsonValue::fromVariant(result)));
    if (after == WebImportCommands::AfterImport::ReloadPage)
        m_page->load(m_page->url());
    Q_EMIT importFinished();
}

void WebBrowserWindow::pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    // A script that was running will never report: the user learns that it did not run.
    if (!m_runningScripts.isEmpty()) {
        m_runningScripts.clear();
        m_commands.finishImport(WebTableScript::notRun(WebTableScript::abortedStatus));
        Q_EMIT importFinished();
    }
    if (!m_engineStarted && !m_startFailed) {
        m_startFailed = true;
        if (m_shown)
            reportStartFailure();
    }
}

void WebBrowserWindow::reportStartFailure()
{
    // Outside the event that found it, so the message does not run inside a show or a page signal.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_initTimer->stop();
            m_browseTimer->stop();
            m_ui.showMessage(m_dm.texts.browserCannotStartMessage + m_dm.texts.browserEndedMessage,
                             Interaction::MessageKind::Error);
            reject();
        },
        Qt::QueuedConnection);
}
