#include "TFMain.h"

#include "app/TDM.h"

#include <QLabel>
#include <QStatusBar>

TFMain *FMain = nullptr;

TFMain::TFMain(TDM &dm, Interaction &ui, const QString &startupCsv, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_ui(ui), m_startupCsv(startupCsv)
{
    setObjectName(QStringLiteral("FMain"));
    FormCreate();
}

void TFMain::FormCreate()
{
    setWindowTitle(Lang::englishTitle());
    resize(1393, 721);

    m_dm.SelLang = m_dm.DocXMLConfig.read(GlobalSettings::Language);
    m_dm.lang.Intro(m_dm.SelLang, m_ui);
    m_dm.lang.applyTextVariables();
    setWindowTitle(m_dm.lang.wndMainCapt);
    m_dm.readOutputSettings();

    auto *activity = new QLabel(m_dm.lang.sbDcl, this);
    activity->setObjectName(QStringLiteral("sbActivity"));
    statusBar()->addWidget(activity, 1);
    auto *central = new QLabel(this);
    central->setObjectName(QStringLiteral("tsDCL"));
    setCentralWidget(central);
}
