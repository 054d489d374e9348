/*
 * Loads the stored output settings and changes them one at a time on command: two switches and a
 * length limit. Each change goes into the data module first, then to the `changed` callback, and
 * last to writeSetting() with the message for a failed save. Nothing here takes the new value back
 * afterwards.
 */
#include "core/settings/OutputSettingsCommands.h"

#include "core/config/ConfigValue.h"
#include "core/config/GlobalSetting.h"
#include "core/config/LengthLimitRange.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"

OutputSettingsCommands::OutputSettingsCommands(DataModule &dm, Interaction &ui) : m_dm(dm), m_ui(ui) {}

void OutputSettingsCommands::readStored()
{
    const bool limitUsable = m_dm.readOutputSettings();
    // Told before the warning, so the listener already shows the values read while the message is
    // up.
    tellChanged();
    if (!limitUsable)
        m_ui.showMessage(m_dm.texts.storedLimitOutOfRangeMessage, Interaction::MessageKind::Warning);
}

void OutputSettingsCommands::toggleDiacritics()
{
    m_dm.keepDiacritics = !m_dm.keepDiacritics;
    tellChanged();
    m_dm.writeSetting(GlobalSettings::Diacritics.name, ConfigValue::formatTruth(m_dm.keepDiacritics),
                      m_dm.texts.diacriticsNotSavedMessage);
}

void OutputSettingsCommands::toggleLengthLimit()
{
    m_dm.limitLength = !m_dm.limitLength;
    tellChanged();
    m_dm.writeSetting(GlobalSettings::LengthLimitOn.name, ConfigValue::formatTruth(m_dm.limitLength),
                      m_dm.texts.lengthLimitOnNotSavedMessage);
}

void OutputSettingsCommands::askLengthLimit()
{
    const std::optional<QString> answer =
        m_ui.inputText(m_dm.texts.lengthLimitCaption, m_dm.texts.lengthLimitPrompt);
    // No answer ends the command silently; an unusable one gets a message.
    if (!answer)
        return;
    const std::optional<qint32> value = ConfigValue::parseInteger(answer->trimmed());
    // Unreadable and out-of-range numbers share one message. `value` is tested first because an
    // empty optional must not be dereferenced.
    if (!value || !LengthLimitRange::contains(*value)) {
        m_ui.showMessage(m_dm.texts.limitRangeMessage, Interaction::MessageKind::Warning);
        return;
    }
    m_dm.lengthLimit = *value;
    tellChanged();
    m_dm.writeSetting(GlobalSettings::LengthLimit.name, QString::number(*value),
                      m_dm.texts.lengthLimitNotSavedMessage);
}

void OutputSettingsCommands::tellChanged() const
{
    if (changed)
        changed();
}
