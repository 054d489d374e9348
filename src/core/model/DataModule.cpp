#include "core/model/DataModule.h"

#include "core/interaction/Interaction.h"

namespace {
const char *const callTypeNames[] = {"Private Call", "Group Call", "All Call"};
const char *const callAlertNames[] = {"None", "Ring", "Online Alert"};
} // namespace

DataModule::DataModule(const DataFolder &folder, Interaction &ui)
    : contacts(&callTypes, &callAlerts), userList(&callTypes, &callAlerts),
      texts(folder.filePath(QString::fromLatin1(DataFolder::LanguagesFile))), m_folder(folder), m_ui(ui)
{
    // Neither file stops the program: the country names only serve hints, and every setting has its default.
    // So a broken file is a warning, and the run goes on.
    if (!countryCodes.loadFromFile(m_folder.filePath(QString::fromLatin1(DataFolder::CountryCodeFile))))
        m_ui.showMessage(CountryCodeTable::loadErrorText(), Interaction::MessageKind::Warning);

    if (!config.load(m_folder.filePath(QString::fromLatin1(DataFolder::ConfigFile)))) {
        m_ui.showMessage(AppConfig::loadErrorText(), Interaction::MessageKind::Warning);
        language = 0;
    }
    fillLookupTables();
}

QString DataModule::callTypeName(int code)
{
    return QString::fromLatin1(callTypeNames[code]);
}

QString DataModule::callAlertName(int code)
{
    return QString::fromLatin1(callAlertNames[code]);
}

void DataModule::fillLookupTables()
{
    callAlerts.clear();
    callTypes.clear();
    for (int code = 0; code < 3; ++code) {
        callAlerts.append(code, callAlertName(code));
        callTypes.append(code, callTypeName(code));
    }
    contacts.clear();
}

void DataModule::readOutputSettings()
{
    keepDiacritics = config.read(GlobalSettings::Diacritics);
    lengthLimit = config.read(GlobalSettings::LengthLimit);
    limitLength = config.read(GlobalSettings::LengthLimitOn);
}

bool DataModule::writeSetting(const char *name, const QString &text, const QString &failureText)
{
    if (config.writeGlobal(name, text))
        return true;
    m_ui.showMessage(texts.configStructureMessage + failureText, Interaction::MessageKind::Error);
    return false;
}
