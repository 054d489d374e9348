#include "core/model/DataModule.h"

#include "core/interaction/Interaction.h"
#include "core/config/RadioProfileNode.h"

TDM *DM = nullptr;

namespace {
const char *const callTypeNames[] = {"Private Call", "Group Call", "All Call"};
const char *const callAlertNames[] = {"None", "Ring", "Online Alert"};
} // namespace

TDM::TDM(const DataFolder &folder, Interaction &ui)
    : tblDCL(&tblCType, &tblCAlert), tblBM(&tblCType, &tblCAlert),
      lang(folder.filePath(QString::fromLatin1(DataFolder::LanguagesFile))), m_folder(folder), m_ui(ui)
{
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
}

QString TDM::callTypeName(int code)
{
    return QString::fromLatin1(callTypeNames[code]);
}

QString TDM::callAlertName(int code)
{
    return QString::fromLatin1(callAlertNames[code]);
}

void TDM::DataModuleCreate()
{
    // The country names only serve hints, so a broken file is reported and the start goes on.
    if (!tblCountryCode.loadFromFile(m_folder.filePath(QString::fromLatin1(DataFolder::CountryCodeFile))))
        m_ui.showMessage(CountryCodeTable::loadErrorText(), Interaction::MessageKind::Error);

    if (!DocXMLConfig.load(m_folder.filePath(QString::fromLatin1(DataFolder::ConfigFile)))) {
        m_ui.showMessage(AppConfig::loadErrorText(), Interaction::MessageKind::Error);
        SelLang = 0;
    }
    InitLocalTable();
}

void TDM::InitLocalTable()
{
    tblCAlert.clear();
    tblCType.clear();
    for (int code = 0; code < 3; ++code) {
        tblCAlert.append(code, callAlertName(code));
        tblCType.append(code, callTypeName(code));
    }
    tblDCL.emptyTable();
}

void TDM::DataModuleDestroy()
{
    tblCAlert.clear();
    tblCType.clear();
}

void TDM::readOutputSettings()
{
    SelDiacritics = DocXMLConfig.read(GlobalSettings::Diacritics);
    SelLenStringLimitValue = DocXMLConfig.read(GlobalSettings::LenStringLimitValue);
    SelLenStringLimit = DocXMLConfig.read(GlobalSettings::LenStringLimit);
}

bool TDM::writeSetting(const char *name, const QString &text, const QString &failureText)
{
    if (DocXMLConfig.writeGlobal(name, text))
        return true;
    m_ui.showMessage(lang.msgErrCfg + failureText, Interaction::MessageKind::Error);
    return false;
}

void TDM::loadProfile(const RadioProfileNode &node, qint32 tag)
{
    profile.load(node, tag);
}
