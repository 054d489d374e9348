#include "core/model/DataModule.h"

#include "core/config/ConfigValue.h"
#include "core/config/LengthLimitRange.h"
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
    // The fixed text is followed by what is wrong, so the user can mend the file.
    const auto warn = [this](const QString &text, const char *file, const QString &problem) {
        m_ui.showMessage(text + u'\n' + QLatin1String(file) + QStringLiteral(": ") + problem,
                         Interaction::MessageKind::Warning);
    };
    if (!countryCodes.loadFromFile(m_folder.filePath(QString::fromLatin1(DataFolder::CountryCodeFile))))
        warn(CountryCodeTable::loadErrorText(), DataFolder::CountryCodeFile, countryCodes.loadProblem());

    if (!config.load(m_folder.filePath(QString::fromLatin1(DataFolder::ConfigFile)))) {
        warn(AppConfig::loadErrorText(), DataFolder::ConfigFile, config.loadProblem());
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
    markContactsSaved();
}

bool DataModule::readOutputSettings()
{
    keepDiacritics = config.read(GlobalSettings::Diacritics);
    limitLength = config.read(GlobalSettings::LengthLimitOn);

    const std::optional<QString> text = config.readGlobalText(GlobalSettings::LengthLimit.name);
    const std::optional<qint32> stored = text ? ConfigValue::parseInteger(*text) : std::nullopt;
    if (stored && LengthLimitRange::contains(*stored)) {
        lengthLimit = *stored;
        return true;
    }
    lengthLimit = GlobalSettings::LengthLimit.fallback;
    // A missing value, or a text that is no number at all, falls back silently like every other setting; a
    // number outside the range, however large, is a limit the user meant and did not get.
    return !(text && ConfigValue::isIntegerText(*text));
}

bool DataModule::writeSetting(const char *name, const QString &text, const QString &failureText)
{
    if (config.writeGlobal(name, text))
        return true;
    m_ui.showMessage(texts.configStructureMessage + failureText, Interaction::MessageKind::Error);
    return false;
}
