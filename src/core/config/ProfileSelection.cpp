/*
 * Builds the list of radio profiles to offer and loads the chosen one into the shared
 * SelectedProfile. At start the choice comes from the configuration; later select makes it from a
 * tag and writes that tag back for the next start.
 */
#include "core/config/ProfileSelection.h"

#include "core/config/AppConfig.h"
#include "core/config/GlobalSetting.h"
#include "core/config/SelectedProfile.h"
#include "core/interaction/Interaction.h"
#include "core/lang/InterfaceTexts.h"

ProfileSelection::ProfileSelection(AppConfig &config, SelectedProfile &selected, const InterfaceTexts &texts,
                                   Interaction &ui)
    : m_config(config), m_selected(selected), m_texts(texts), m_ui(ui)
{
}

ProfileSelection::Offer ProfileSelection::offerAtStart()
{
    Offer offer;
    bool failed = false;
    const std::optional<qint32> remembered = m_config.read(GlobalSettings::SelectedDevice);
    if (!remembered || !m_config.hasDevice()) {
        failed = true;
    } else {
        const QList<RadioProfileNode> profiles = m_config.profiles();
        for (int i = 0; i < profiles.size(); ++i) {
            const RadioProfileNode &profile = profiles.at(i);
            // Checked before appending: with eleven profiles the first ten stay offered and the
            // eleventh sets the failure. A remembered profile already passed stays loaded; one
            // further down is not reached.
            if (i >= MaxOffered || !profile.tag) {
                failed = true;
                break;
            }
            offer.profiles.append(profile);
            if (*profile.tag == *remembered) {
                offer.marked.append(i);
                m_selected.load(profile, *profile.tag);
            }
        }
    }
    if (failed)
        m_ui.showMessage(m_texts.configStructureMessage + m_texts.noDeviceInfoMessage,
                         Interaction::MessageKind::Error);
    return offer;
}

QList<int> ProfileSelection::select(qint32 tag)
{
    QList<int> marked;
    const QList<RadioProfileNode> profiles = m_config.profiles();
    // Only the first ten profiles are offered; the start has already reported any beyond them.
    for (int i = 0; i < profiles.size() && i < MaxOffered; ++i) {
        // A profile without a readable tag holds nullopt, which equals no number, so it is passed
        // over.
        if (profiles.at(i).tag != tag)
            continue;
        // Marked and loaded before the save, so a failed write still leaves this profile selected
        // for the current run.
        marked.append(i);
        m_selected.load(profiles.at(i), tag);
        if (!m_config.write(GlobalSettings::SelectedDevice, tag)) {
            m_ui.showMessage(m_texts.selectedDeviceNotSavedMessage, Interaction::MessageKind::Error);
            break;
        }
    }
    return marked;
}
