#include "gui/mainwindow/MainWindow.h"

#include "core/config/ConfigValue.h"
#include "gui/grid/ContactGrid.h"
#include "core/interaction/Interaction.h"
#include "gui/navbar/NavBar.h"
#include "core/config/RadioFamily.h"
#include "core/config/RadioProfileNode.h"
#include "gui/mainwindow/StatusProgress.h"
#include "core/model/DataModule.h"
#include "core/csv/CsvFileCommands.h"
#include "core/edit/ContactEditCommands.h"
#include "gui/dialogs/CallAlertChoiceDialog.h"
#include "gui/dialogs/CallTypeChoiceDialog.h"
#include "gui/dialogs/ContactEditDialog.h"
#include "core/lang/CaptionWords.h"
#include "core/lang/TextTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFMain *FMain = nullptr;

namespace {
constexpr int MaxProfiles = 10;
constexpr int DeviceGroupTag = 0;
constexpr int FilterGroupTag = 2;

// Light green of a header whose field the selected radio's formats carry.
const QColor highlightColor(0xCA, 0xF7, 0xDC);

struct NavText
{
    const char *key;
    const char *target;
};

const NavText navTexts[] = {
    {"grDevice", "grDevice"},
    {"grLang", "grLang"},
    {"grFilter", "grFilter"},
    {"grSet", "grSetting"},
    {"itFNone", "itFSetNone"},
    {"itFCzSk", "itFSetCzSk"},
    {"itFEurope", "itFSetEurope"},
    {"itFUSA", "itFSetUsa"},
    {"itFNAmerica", "itFSetNAmerica"},
    {"itFSAmerica", "itFSetSAmerica"},
    {"itFAsia", "itFSetAsia"},
    {"itFAfrica", "itFSetAfrica"},
    {"itFAustralia", "itFSetAustralia"},
    {"itDiacritics", "itDclDiacritics"},
    {"itLenStrLimit", "itDclLenStrLimit"},
    {"itSetLenStrLimitValue", "itDclSetLenStrLimitValue"},
};

// The region filter items in order, with their tags.
const std::pair<const char *, int> filterItems[] = {
    {"itFSetNone", 1000}, {"itFSetCzSk", 1001},     {"itFSetEurope", 1002},
    {"itFSetUsa", 1003},  {"itFSetNAmerica", 1004}, {"itFSetSAmerica", 1005},
    {"itFSetAsia", 1006}, {"itFSetAfrica", 1007},   {"itFSetAustralia", 1008},
};

// Pop-up menu of the contact grid: menu key (language file), command; an empty key is a separator.
struct MenuEntry
{
    const char *key;
    const char *command;
};

const MenuEntry menuEntries[] = {
    {"DclOpenCsv", "actDclOpenCsv"},
    {"DclReadDevice", "actDclReadDevice"},
    {"", ""},
    {"DclWebOdska", "actDclWebOdska"},
    {"DclWebHam", "actDclWebHam"},
    {"DclBrandMeister", "actDclBrandMeister"},
    {"", ""},
    {"DclSearchID", "actDclFind"},
    {"DclInsRec", "actDCLInsert"},
    {"DclEditRec", "actDCLEdit"},
    {"DclBulkWrite", ""},
    {"DclDelSelRec", "actDclDelSelRec"},
    {"DclDelAllRec", "actDclDelAllRec"},
    {"", ""},
    {"DclWriteDevice", "actDclWriteDevice"},
    {"DclSaveCsv", "actDclSaveCsv"},
};

const MenuEntry bulkEntries[] = {
    {"DclBulkCity", "actDclBulkEditCity"},       {"DclBulkState", "actDclBulkEditState"},
    {"DclBulkCountry", "actDclBulkEditCountry"}, {"DclBulkRemarks", "actDclBulkEditRemarks"},
    {"DclBulkCType", "actDclBulkEditCType"},     {"DclBulkCAlert", "actDclBulkEditCAlert"},
};

// Grid caption keys and the column each one names.
struct GridCaption
{
    const char *key;
    ContactField field;
};

const GridCaption gridCaptions[] = {
    {"GridDclGroup", ContactField::Skupina},       {"GridDclID", ContactField::intID},
    {"GridDclCAlert", ContactField::lookupCAlert}, {"GridDclName1", ContactField::Name1},
    {"GridDclName2", ContactField::Name2},         {"GridDclCity", ContactField::City},
    {"GridDclCType", ContactField::lookupCType},   {"GridDclCSign", ContactField::CSign},
    {"GridDclState", ContactField::State},         {"GridDclCountry", ContactField::Country},
    {"GridDclRemarks", ContactField::Remarks},
};

// The commands of the pop-up menu that this version carries out.
const std::pair<const char *, void (TFMain::*)()> commandHandlers[] = {
    {"actDclOpenCsv", &TFMain::actDclOpenCsvExecute},
    {"actDclSaveCsv", &TFMain::actDclSaveCsvExecute},
    {"actDclFind", &TFMain::actDclFindExecute},
    {"actDCLInsert", &TFMain::actDCLInsertExecute},
    {"actDCLEdit", &TFMain::actDCLEditExecute},
    {"actDclDelSelRec", &TFMain::actDclDelSelRecExecute},
    {"actDclDelAllRec", &TFMain::actDclDelAllRecExecute},
    {"actDclBulkEditCity", &TFMain::actDclBulkEditCityExecute},
    {"actDclBulkEditState", &TFMain::actDclBulkEditStateExecute},
    {"actDclBulkEditCountry", &TFMain::actDclBulkEditCountryExecute},
    {"actDclBulkEditRemarks", &TFMain::actDclBulkEditRemarksExecute},
    {"actDclBulkEditCType", &TFMain::actDclBulkEditCTypeExecute},
    {"actDclBulkEditCAlert", &TFMain::actDclBulkEditCAlertExecute},
};

void (TFMain::*handlerOf(const QString &command))()
{
    for (const auto &[name, handler] : commandHandlers) {
        if (command == QLatin1String(name))
            return handler;
    }
    return nullptr;
}

QString menuItemName(const char *key)
{
    const QString name = QLatin1String(key);
    return name == QLatin1String("DclBulkWrite") ? QStringLiteral("pupDclBulkEdit")
                                                 : QStringLiteral("pup") + name;
}

QString bulkItemName(const char *command)
{
    // actDclBulkEditCity -> pupDclBulkEditCity
    return QStringLiteral("pup") + QLatin1String(command).mid(3);
}
} // namespace

TFMain::TFMain(TDM &dm, Interaction &ui, const QString &startupCsv, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_ui(ui), m_startupCsv(startupCsv)
{
    setObjectName(QStringLiteral("FMain"));
    FormCreate();
}

TFMain::~TFMain()
{
    FormDestroy();
}

void TFMain::FormCreate()
{
    // 1. The language step replaces this with the language's own title.
    setWindowTitle(Lang::englishTitle());
    // 2. Sizes are given at 96 dpi; Qt scales them to the screen itself.
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(13);
    setFont(windowFont);
    buildLayout();
    resize(1393, 721);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // 3. Start on the contact page.
    pcMain->setCurrentWidget(tsDCL);
    // 4. Neutral headers until a profile says otherwise.
    SetColumnColor(0);
    // 5 to 8.
    InitGlobal();
    InitDevice();
    SetColumnColor(m_dm.profile.SelDeviceTag);
    statusPanel(2)->setText(m_dm.lang.sbDcl);
}

void TFMain::buildLayout()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);

    dxNavBar1 = new NavBar(splitter);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    buildNavBar();

    pcMain = new QStackedWidget(splitter);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    tsDCL = new QWidget(pcMain);
    tsDCL->setObjectName(QStringLiteral("tsDCL"));
    auto *dclLayout = new QVBoxLayout(tsDCL);
    dclLayout->setContentsMargins(0, 0, 0, 0);
    gridDCL = new ContactGrid(m_dm.tblDCL, &m_dm.tblCountryCode, tsDCL);
    gridDCL->setObjectName(QStringLiteral("gridDCL"));
    dclLayout->addWidget(gridDCL);
    pcMain->addWidget(tsDCL);

    tsBM = new QWidget(pcMain);
    tsBM->setObjectName(QStringLiteral("tsBM"));
    auto *bmLayout = new QVBoxLayout(tsBM);
    bmLayout->setContentsMargins(0, 0, 0, 0);
    bmLayout->setSpacing(0);
    auto *bmPanel = new QWidget(tsBM);
    bmPanel->setObjectName(QStringLiteral("pnlBM"));
    bmPanel->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(bmPanel);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    btnBMImport = new QPushButton(bmPanel);
    btnBMImport->setObjectName(QStringLiteral("btnBMImport"));
    lbBMInfo = new QLabel(bmPanel);
    lbBMInfo->setObjectName(QStringLiteral("lbBMInfo"));
    lbBMInfo->setWordWrap(true);
    lbBMInfo->setStyleSheet(QStringLiteral("color: #800000;"));
    btnBmCancel = new QPushButton(bmPanel);
    btnBmCancel->setObjectName(QStringLiteral("btnBmCancel"));
    panelLayout->addWidget(btnBMImport);
    panelLayout->addWidget(lbBMInfo, 1);
    panelLayout->addWidget(btnBmCancel);
    bmLayout->addWidget(bmPanel);
    gridBM = new ContactGrid(m_dm.tblBM, &m_dm.tblCountryCode, tsBM);
    gridBM->setObjectName(QStringLiteral("gridBM"));
    gridBM->setGroupByBoxVisible(false);
    bmLayout->addWidget(gridBM, 1);
    pcMain->addWidget(tsBM);

    splitter->addWidget(dxNavBar1);
    splitter->addWidget(pcMain);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({201, 1393 - 201});
    setCentralWidget(splitter);

    buildStatusBar();
    buildPopupMenu();

    m_progress = new StatusProgress(Gauge, statusPanel(2), {dxNavBar1, gridDCL, gridBM}, this);
    m_csv = std::make_unique<CsvFileCommands>(m_dm, m_ui, *m_progress);
    m_edit = std::make_unique<ContactEditCommands>(m_dm, m_ui, *m_progress);

    connect(gridDCL, &ContactGrid::contextMenuRequested, this,
            [this](const QPoint &globalPos) { PopupDCL->popup(globalPos); });
    connect(gridDCL, &ContactGrid::editRequested, this, [this] {
        if (QAction *edit = findChild<QAction *>(QStringLiteral("actDCLEdit")); edit && edit->isEnabled())
            edit->trigger();
    });
}

void TFMain::buildNavBar()
{
    dxNavBar1->addGroup(QStringLiteral("grDevice"), DeviceGroupTag, QString());
    for (int i = 1; i <= MaxProfiles; ++i) {
        const QString item = QStringLiteral("itSelDevice%1").arg(i);
        dxNavBar1->addItem(QStringLiteral("grDevice"), item, QString());
        dxNavBar1->setItemVisible(item, false);
    }

    dxNavBar1->addGroup(QStringLiteral("grLang"), 1, QString());
    dxNavBar1->addItem(QStringLiteral("grLang"), QStringLiteral("itLangEn"), QStringLiteral("English"), 0,
                       NavMark::FlagEnglish);
    dxNavBar1->addItem(QStringLiteral("grLang"), QStringLiteral("itLangCz"), QStringLiteral("Česky"), 0,
                       NavMark::FlagCzech);

    dxNavBar1->addGroup(QStringLiteral("grFilter"), FilterGroupTag, QString(), false);
    for (const auto &[item, tag] : filterItems) {
        dxNavBar1->addItem(QStringLiteral("grFilter"), QLatin1String(item), QString(), tag);
        // The filters narrow a downloaded user list, so they wait for one.
        dxNavBar1->setItemEnabled(QLatin1String(item), false);
    }
    dxNavBar1->setItemMark(QStringLiteral("itFSetNone"), NavMark::Selected);

    dxNavBar1->addGroup(QStringLiteral("grSetting"), 3, QString());
    dxNavBar1->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclDiacritics"), QString());
    dxNavBar1->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclLenStrLimit"), QString());
    dxNavBar1->addItem(QStringLiteral("grSetting"), QStringLiteral("itDclSetLenStrLimitValue"), QString(), 0,
                       NavMark::LimitValue);

    connect(dxNavBar1, &NavBar::linkClicked, this, &TFMain::dxNavBar1LinkClick);
}

void TFMain::buildStatusBar()
{
    QStatusBar *sbMain = statusBar();
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFixedHeight(20);
    sbMain->setSizeGripEnabled(false);
    QFont panelFont = font();
    panelFont.setPixelSize(11);
    sbMain->setFont(panelFont);

    // The first panel keeps its width whether the gauge in it shows or not.
    auto *gaugePanel = new QWidget(sbMain);
    gaugePanel->setObjectName(QStringLiteral("sbPanel1"));
    gaugePanel->setFixedWidth(202);
    auto *gaugeLayout = new QHBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(1, 2, 1, 2);
    Gauge = new QProgressBar(gaugePanel);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(144, 238, 144); }"));
    gaugeLayout->addWidget(Gauge);
    Gauge->hide();
    sbMain->addWidget(gaugePanel);

    const int widths[] = {550, 120, 150, 160, 50};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(sbMain);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 2));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        sbMain->addWidget(panel, i == 4 ? 1 : 0);
        m_panels.append(panel);
    }
}

QAction *TFMain::addCommand(const QString &name, void (TFMain::*handler)())
{
    auto *action = new QAction(this);
    action->setObjectName(name);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    else
        action->setEnabled(false); // its command is not available in this version
    return action;
}

void TFMain::buildPopupMenu()
{
    PopupDCL = new QMenu(this);
    PopupDCL->setObjectName(QStringLiteral("PopupDCL"));
    for (const MenuEntry &entry : menuEntries) {
        if (!*entry.key) {
            PopupDCL->addSeparator();
            continue;
        }
        if (!*entry.command) {
            pupDclBulkEdit = PopupDCL->addMenu(QString());
            pupDclBulkEdit->setObjectName(menuItemName(entry.key));
            for (const MenuEntry &bulk : bulkEntries) {
                QAction *action =
                    addCommand(QLatin1String(bulk.command), handlerOf(QLatin1String(bulk.command)));
                action->setProperty("menuItem", bulkItemName(bulk.command));
                pupDclBulkEdit->addAction(action);
            }
            continue;
        }
        const QString command = QLatin1String(entry.command);
        QAction *action = addCommand(command, handlerOf(command));
        action->setProperty("menuItem", menuItemName(entry.key));
        PopupDCL->addAction(action);
    }
}

QLabel *TFMain::statusPanel(int number) const
{
    return m_panels.value(number - 2);
}

void TFMain::InitGlobal()
{
    const std::optional<qint32> language = m_dm.DocXMLConfig.readGlobalInteger(GlobalSettings::Language.name);
    m_dm.SelLang = language.value_or(0);
    SetLang(m_dm.SelLang);

    m_dm.SelDiacritics = m_dm.DocXMLConfig.read(GlobalSettings::Diacritics);
    dxNavBar1->setItemMark(QStringLiteral("itDclDiacritics"),
                           m_dm.SelDiacritics ? NavMark::SwitchedOn : NavMark::None);
    showDiacriticsPanel();

    m_dm.SelLenStringLimitValue = m_dm.DocXMLConfig.read(GlobalSettings::LenStringLimitValue);
    showLenStringLimitValuePanel();

    m_dm.SelLenStringLimit = m_dm.DocXMLConfig.read(GlobalSettings::LenStringLimit);
    dxNavBar1->setItemMark(QStringLiteral("itDclLenStrLimit"),
                           m_dm.SelLenStringLimit ? NavMark::SwitchedOn : NavMark::None);
    showLenStringLimitPanel();
}

void TFMain::showDevicePanel()
{
    statusPanel(3)->setText(m_dm.lang.sbDevice + m_dm.profile.SelDeviceStr);
}

void TFMain::showDiacriticsPanel()
{
    statusPanel(4)->setText(m_dm.lang.sbDiacritics + (m_dm.SelDiacritics ? m_dm.lang.sbYes : m_dm.lang.sbNo));
}

void TFMain::showLenStringLimitPanel()
{
    statusPanel(5)->setText(m_dm.lang.sbLenStringLimit +
                            (m_dm.SelLenStringLimit ? m_dm.lang.sbYes : m_dm.lang.sbNo));
}

void TFMain::showLenStringLimitValuePanel()
{
    statusPanel(6)->setText(m_dm.lang.sbLenStringLimitValue + QString::number(m_dm.SelLenStringLimitValue));
}

void TFMain::InitDevice()
{
    bool failed = false;
    const std::optional<qint32> remembered =
        m_dm.DocXMLConfig.readGlobalInteger(GlobalSettings::SelDevice.name);
    if (!remembered || !m_dm.DocXMLConfig.hasDevice()) {
        failed = true;
    } else {
        const QList<RadioProfileNode> profiles = m_dm.DocXMLConfig.profiles();
        for (int i = 0; i < profiles.size(); ++i) {
            const RadioProfileNode &profile = profiles.at(i);
            if (i >= MaxProfiles || !profile.tag) {
                failed = true;
                break;
            }
            const QString item = QStringLiteral("itSelDevice%1").arg(i + 1);
            dxNavBar1->setItemTag(item, *profile.tag);
            dxNavBar1->setItemCaption(item, profile.name.value_or(QString()));
            dxNavBar1->setItemHint(item, profile.hint.value_or(QString()));
            dxNavBar1->setItemVisible(item, true);
            if (*profile.tag == *remembered) {
                dxNavBar1->setItemMark(item, NavMark::Selected);
                m_dm.loadProfile(profile, *profile.tag);
            }
        }
    }
    if (failed)
        m_ui.showMessage(m_dm.lang.msgErrCfg + m_dm.lang.msgErrDev, Interaction::MessageKind::Error);
    showDevicePanel();
}

void TFMain::dxNavBar1LinkClick(const QString &itemName, int groupTag, int itemTag)
{
    if (groupTag == DeviceGroupTag) {
        deviceClick(itemTag);
        return;
    }
    // The language and output settings items run their own commands.
    if (itemName == QLatin1String("itLangEn"))
        actLangEnExecute();
    else if (itemName == QLatin1String("itLangCz"))
        actLangCzExecute();
    else if (itemName == QLatin1String("itDclDiacritics"))
        actDiacriticsExecute();
    else if (itemName == QLatin1String("itDclLenStrLimit"))
        actLenStrLimitExecute();
    else if (itemName == QLatin1String("itDclSetLenStrLimitValue"))
        actLenStrLimitValueExecute();
}

void TFMain::deviceClick(int clickedTag)
{
    const QList<RadioProfileNode> profiles = m_dm.DocXMLConfig.profiles();
    // Only the first ten profiles have an item; the start has already reported any beyond them.
    for (int i = 0; i < profiles.size() && i < MaxProfiles; ++i) {
        const QString item = QStringLiteral("itSelDevice%1").arg(i + 1);
        dxNavBar1->setItemMark(item, NavMark::None);
        if (dxNavBar1->itemTag(item) != clickedTag)
            continue;
        SetColumnColor(clickedTag);
        dxNavBar1->setItemMark(item, NavMark::Selected);
        m_dm.loadProfile(profiles.at(i), clickedTag);
        showDevicePanel();
        if (!m_dm.DocXMLConfig.write(GlobalSettings::SelDevice, clickedTag)) {
            // No message of its own: reported like any error the program does not expect.
            m_ui.showMessage(QStringLiteral("Config.xml could not be saved: the selected device (SelDevice) "
                                            "was not written."),
                             Interaction::MessageKind::Error);
            return;
        }
    }
}

void TFMain::actDiacriticsExecute()
{
    m_dm.SelDiacritics = !m_dm.SelDiacritics;
    dxNavBar1->setItemMark(QStringLiteral("itDclDiacritics"),
                           m_dm.SelDiacritics ? NavMark::SwitchedOn : NavMark::None);
    showDiacriticsPanel();
    m_dm.writeSetting(GlobalSettings::Diacritics.name, ConfigValue::formatTruth(m_dm.SelDiacritics),
                      m_dm.lang.msgErrDia);
}

void TFMain::actLenStrLimitExecute()
{
    m_dm.SelLenStringLimit = !m_dm.SelLenStringLimit;
    dxNavBar1->setItemMark(QStringLiteral("itDclLenStrLimit"),
                           m_dm.SelLenStringLimit ? NavMark::SwitchedOn : NavMark::None);
    showLenStringLimitPanel();
    m_dm.writeSetting(GlobalSettings::LenStringLimit.name, ConfigValue::formatTruth(m_dm.SelLenStringLimit),
                      m_dm.lang.msgErrLimit);
}

void TFMain::actLenStrLimitValueExecute()
{
    const std::optional<QString> answer = m_ui.inputText(m_dm.lang.inqHeaderValue, m_dm.lang.inqPromptValue);
    if (!answer)
        return;
    const std::optional<qint32> value = ConfigValue::parseInteger(answer->trimmed());
    if (!value || *value < 8 || *value > 40) {
        m_ui.showMessage(m_dm.lang.msgWarrn, Interaction::MessageKind::Warning);
        return;
    }
    m_dm.SelLenStringLimitValue = *value;
    showLenStringLimitValuePanel();
    m_dm.writeSetting(GlobalSettings::LenStringLimitValue.name, QString::number(*value),
                      m_dm.lang.msgErrLimitVal);
}

void TFMain::actLangEnExecute()
{
    switchLanguage(0);
}

void TFMain::actLangCzExecute()
{
    switchLanguage(1);
}

void TFMain::switchLanguage(int language)
{
    m_dm.SelLang = language;
    SetLang(language);
    m_dm.writeSetting(GlobalSettings::Language.name, QString::number(language), m_dm.lang.msgErrLang);
}

void TFMain::SetColumnColor(int aDevice)
{
    const QColor neutral = palette().color(QPalette::Button);
    const auto color = [&](bool highlighted) {
        return highlighted ? highlightColor : neutral;
    };
    const RadioFamily::Family family = RadioFamily::of(aDevice);
    const bool at = family == RadioFamily::AtCompatible;
    const bool csvOnly = family == RadioFamily::BlueDV || family == RadioFamily::Baofeng;
    const bool rt4d = family == RadioFamily::RT4D;
    const bool any = family != RadioFamily::None;

    FClSkupina = color(any);
    FClId = color(any);
    FClAlert = color(at);
    FClName1 = color(any);
    FClName2 = color(csvOnly);
    FClCity = color(any);
    FClType = color(at);
    FClSign = color(any);
    FClState = color(any);
    FClCountry = color(any);
    FClRemarks = color(at || rt4d);
    applyHeaderColors();
}

void TFMain::applyHeaderColors()
{
    const std::pair<ContactField, QColor> colors[] = {
        {ContactField::Skupina, FClSkupina},    {ContactField::intID, FClId},
        {ContactField::lookupCAlert, FClAlert}, {ContactField::Name1, FClName1},
        {ContactField::Name2, FClName2},        {ContactField::City, FClCity},
        {ContactField::lookupCType, FClType},   {ContactField::CSign, FClSign},
        {ContactField::State, FClState},        {ContactField::Country, FClCountry},
        {ContactField::Remarks, FClRemarks},
    };
    for (const auto &[field, color] : colors)
        gridDCL->setHeaderColor(field, color);
}

void TFMain::SetGroupByBoxCaption(const QString &aCaption)
{
    gridDCL->SetGroupByBoxCaption(aCaption);
    gridBM->SetGroupByBoxCaption(aCaption);
}

void TFMain::SetLang(int aJazyk)
{
    m_dm.lang.Intro(aJazyk, m_ui);
    SetLangWnds();
    SetLangNavbars();
    SetLangMenu();
    SetLangLabels();
    SetLangButtons();
    SetLangStatusBars();
    SetLangComboBoxes();
    SetLangGrids();
    SetLangDlgs();
    SetLangMsgs();
    SetLangInq();
}

void TFMain::SetLangWnds()
{
    setWindowTitle(m_dm.lang.wndMainCapt);
    m_dm.lang.applyTextVariables(u"Window");
}

void TFMain::SetLangNavbars()
{
    for (const NavText &text : navTexts) {
        const QString caption = m_dm.lang.text(u"NavBar", QString::fromLatin1(text.key));
        const QString target = QLatin1String(text.target);
        if (target.startsWith(QLatin1String("gr")))
            dxNavBar1->setGroupCaption(target, caption);
        else
            dxNavBar1->setItemCaption(target, caption);
    }
}

void TFMain::SetLangMenu()
{
    for (QAction *action : findChildren<QAction *>()) {
        const QString item = action->property("menuItem").toString();
        if (item.isEmpty())
            continue;
        // pupDclBulkEditCity takes the key DclBulkCity, every other item the key of its own name.
        QString key = item.mid(3);
        key.replace(QLatin1String("DclBulkEdit"), QLatin1String("DclBulk"));
        action->setText(m_dm.lang.text(u"Menu", key));
    }
    pupDclBulkEdit->setTitle(m_dm.lang.text(u"Menu", u"DclBulkWrite"));
}

void TFMain::SetLangLabels()
{
    lbBMInfo->setText(m_dm.lang.text(u"Label", u"lbBMInfo"));
}

void TFMain::SetLangButtons()
{
    btnBMImport->setText(m_dm.lang.text(u"Button", u"btnImport"));
    btnBmCancel->setText(m_dm.lang.text(u"Button", u"btnCancel"));
}

void TFMain::SetLangStatusBars()
{
    m_dm.lang.applyTextVariables(u"StatusBar");
    if (pcMain->currentWidget() == tsDCL)
        statusPanel(2)->setText(m_dm.lang.sbDcl);
    showDevicePanel();
    showDiacriticsPanel();
    showLenStringLimitPanel();
    showLenStringLimitValuePanel();
}

void TFMain::SetLangComboBoxes()
{
    // The record editor reads its drop-down captions itself when it opens.
}

void TFMain::setGridCaptions(ContactGrid *grid)
{
    for (const GridCaption &caption : gridCaptions) {
        const QString key = QString::fromLatin1(caption.key);
        const std::optional<QString> text = m_dm.lang.lookup(u"Grid", key);
        const QString builtIn = TextTable::builtIn(u"Grid", key);
        switch (caption.field) {
        case ContactField::lookupCAlert:
            grid->setColumnCaption(caption.field,
                                   text ? CaptionWords::threeWordCaption(*text).value_or(builtIn) : builtIn);
            break;
        case ContactField::lookupCType:
        case ContactField::CSign:
            grid->setColumnCaption(caption.field,
                                   text ? CaptionWords::twoWordCaption(*text).value_or(builtIn) : builtIn);
            break;
        case ContactField::Name1:
        case ContactField::Name2:
            if (!text)
                grid->setColumnCaption(caption.field, builtIn);
            else if (const std::optional<QString> name = CaptionWords::nameCaption(*text))
                grid->setColumnCaption(caption.field, *name);
            break; // any other number of words keeps the caption
        default:
            grid->setColumnCaption(caption.field, text.value_or(builtIn));
            break;
        }
    }
    grid->setFooterFormat(m_dm.lang.text(u"Grid", u"GridDclHeaderSumFormat"));
    grid->setGroupFormat(m_dm.lang.text(u"Grid", u"GridDclGroupSumFormat"));
}

void TFMain::SetLangGrids()
{
    setGridCaptions(gridDCL);
    setGridCaptions(gridBM);
    gridDCL->SetGroupByBoxCaption(m_dm.lang.text(u"Grid", u"GridDclGroupByBox"));
    // The file gives the empty-grid texts without their angle brackets.
    const auto emptyText = [this](const char16_t *key) {
        const std::optional<QString> text = m_dm.lang.lookup(u"Grid", key);
        return text ? u'<' + *text + u'>' : TextTable::builtIn(u"Grid", key);
    };
    gridDCL->setEmptyText(emptyText(u"GridNoDataText"));
    gridBM->setEmptyText(emptyText(u"GridNoData"));
}

void TFMain::SetLangDlgs()
{
    m_dm.lang.applyTextVariables(u"Dialog");
}

void TFMain::SetLangMsgs()
{
    m_dm.lang.applyTextVariables(u"Msg");
}

void TFMain::SetLangInq()
{
    m_dm.lang.applyTextVariables(u"Inq");
}

void TFMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window has painted, so its questions and messages stand over a visible window.
        QTimer::singleShot(0, this, &TFMain::FormActivate);
    }
}

void TFMain::FormActivate()
{
    // The file named on the command line opens once, when the window first shows; a later activation of
    // the window must not replace the list the user has been editing.
    if (!m_startupCsv.isEmpty())
        m_csv->startupOpen(m_startupCsv);
}

void TFMain::actDclOpenCsvExecute()
{
    m_csv->actDclOpenCsvExecute();
}

void TFMain::actDclSaveCsvExecute()
{
    m_csv->actDclSaveCsvExecute();
}

void TFMain::actDCLEditExecute()
{
    if (gridDCL->selectedCount() >= 2) {
        m_ui.showMessage(m_dm.lang.msgWarnMultiEdit, Interaction::MessageKind::Warning);
        return;
    }
    if (m_dm.tblDCL.isEmpty())
        return;
    openRecordDialog(false);
}

void TFMain::actDCLInsertExecute()
{
    openRecordDialog(true);
}

void TFMain::openRecordDialog(bool insert)
{
    ContactTable &table = m_dm.tblDCL;
    if (!insert && table.recNo() < 0)
        table.first();
    TFDCLEdit dialog(m_dm, m_ui, insert ? TFDCLEdit::Purpose::Insert : TFDCLEdit::Purpose::Edit, this);
    dialog.exec();
    gridDCL->setFocus();
}

void TFMain::actDclFindExecute()
{
    m_edit->actDclFindExecute();
    gridDCL->setFocus();
}

void TFMain::actDclDelSelRecExecute()
{
    if (m_edit->deleteSelected(gridDCL->selectedIds())) {
        gridDCL->selectIds({});
        gridDCL->setFocus();
    }
}

void TFMain::actDclDelAllRecExecute()
{
    m_edit->deleteAll();
}

void TFMain::bulkWrite(int column)
{
    const auto choose = [this](BulkColumn::Column chosen) {
        std::unique_ptr<BulkChoiceDialog> dialog;
        if (chosen == BulkColumn::CType)
            dialog = std::make_unique<TFBulkEditCType>(m_dm.lang, this);
        else
            dialog = std::make_unique<TFBulkEditCAlert>(m_dm.lang, this);
        dialog->exec();
        return ContactEditCommands::Choice{dialog->SelectedInt(), dialog->SelectedString()};
    };
    if (m_edit->bulkWrite(BulkColumn::Column(column), gridDCL->selectedIds(), choose))
        gridDCL->setFocus();
}

void TFMain::actDclBulkEditCityExecute()
{
    bulkWrite(BulkColumn::City);
}

void TFMain::actDclBulkEditStateExecute()
{
    bulkWrite(BulkColumn::State);
}

void TFMain::actDclBulkEditCountryExecute()
{
    bulkWrite(BulkColumn::Country);
}

void TFMain::actDclBulkEditRemarksExecute()
{
    bulkWrite(BulkColumn::Remarks);
}

void TFMain::actDclBulkEditCTypeExecute()
{
    bulkWrite(BulkColumn::CType);
}

void TFMain::actDclBulkEditCAlertExecute()
{
    bulkWrite(BulkColumn::CAlert);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    FormDestroy();
    event->accept();
}

void TFMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_dm.tblDCL.count() > 0 && m_ui.askYesNo(m_dm.lang.dlgSaveCsv)) {
        if (QAction *save = findChild<QAction *>(QStringLiteral("actDclSaveCsv")); save && save->isEnabled())
            save->trigger();
    }
    // The embedded browser's profile holds the user's web logins: nothing of it stays behind.
    QDir(m_dm.dataFolder().filePath(QString::fromLatin1(DataFolder::BrowserCacheFolder))).removeRecursively();
}
