/*
 * Resolves the text a user typed to a radio profile and loads it. Both public functions work on
 * the same shortened list, so whatever the usage error lists can also be selected. Tags are tried
 * before names, and names first exactly, then without regard to case.
 */
#include "cli/ProfileChoice.h"

#include "core/config/AppConfig.h"
#include "core/config/ProfileSelection.h"
#include "core/config/SelectedProfile.h"

namespace {

QList<RadioProfileNode> offeredProfiles(const AppConfig &config)
{
    QList<RadioProfileNode> offered;
    for (const RadioProfileNode &profile : config.profiles()) {
        // Stopping here, not skipping, drops the later profiles too: tags 1, none, 3 offer only
        // the first. It also guarantees that the callers may dereference profile.tag.
        if (offered.size() >= ProfileSelection::MaxOffered || !profile.tag)
            break;
        offered.append(profile);
    }
    return offered;
}

} // namespace

bool ProfileChoice::select(const AppConfig &config, const QString &nameOrTag, SelectedProfile &selected)
{
    const QList<RadioProfileNode> profiles = offeredProfiles(config);
    bool isTag = false;
    const qint32 tag = nameOrTag.toInt(&isTag);
    bool found = false;
    if (isTag) {
        for (const RadioProfileNode &profile : profiles) {
            if (*profile.tag == tag) {
                selected.load(profile, tag);
                found = true;
            }
        }
        // A number that is nobody's tag is still tried as a name, so a profile may be called by
        // digits.
        if (found)
            return true;
    }
    // A name written exactly as in Config.xml wins over one that differs in letter case only.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const RadioProfileNode &profile : profiles) {
            if (profile.name && profile.name->compare(nameOrTag, sensitivity) == 0) {
                selected.load(profile, *profile.tag);
                return true;
            }
        }
    }
    return false;
}

QString ProfileChoice::offered(const AppConfig &config)
{
    QStringList names;
    for (const RadioProfileNode &profile : offeredProfiles(config))
        names.append(profile.name.value_or(QString()) + QStringLiteral(" (") + QString::number(*profile.tag) +
                     u')');
    return names.join(QStringLiteral(", "));
}
