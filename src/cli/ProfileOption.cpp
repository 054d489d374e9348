/*
 * Makes --profile mandatory and turns its value into the data module's selected profile. check
 * looks just at whether the option is present; whether the name exists is decided in apply, where
 * Config.xml is at hand.
 */
#include "cli/ProfileOption.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/HelpText.h"
#include "cli/ProfileChoice.h"

#include <QCommandLineParser>

ProfileOption::ProfileOption() : m_profile(QStringLiteral("profile"), QString(), QStringLiteral("NAME|TAG"))
{
}

void ProfileOption::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_profile);
}

QString ProfileOption::check(const QCommandLineParser &parser)
{
    if (!parser.isSet(m_profile))
        return QStringLiteral("--profile is required.");
    return {};
}

ProfileOption::Applied ProfileOption::apply(const QCommandLineParser &parser, CommandContext &context)
{
    DataModule &data = context.data();
    const QString wanted = parser.value(m_profile);
    // A file that could not be read offers nothing; what is wrong with it is the message, not the profile.
    if (!data.config.hasConfig()) {
        // This case shows its own message and returns an empty text, while the usage error further
        // down returns its text in the result.
        context.ui().showMessage(
            QStringLiteral("Config.xml cannot be used (%1), so it offers no radio profile %2.")
                .arg(data.config.loadProblem(), wanted),
            Interaction::MessageKind::Error);
        return {CliApp::Failure, {}};
    }
    // select fills data.profile directly, so later code finds the profile there and not in this
    // object.
    if (!ProfileChoice::select(data.config, wanted, data.profile)) {
        const QString offered = ProfileChoice::offered(data.config);
        // No other name would do: the file lacks its profiles.
        if (offered.isEmpty()) {
            context.ui().showMessage(
                QStringLiteral("Config.xml offers no radio profile, so none is named %1.").arg(wanted),
                Interaction::MessageKind::Error);
            return {CliApp::Failure, {}};
        }
        // Other names are available here, so the fault lies in the argument and the reply lists
        // them.
        return {CliApp::UsageError,
                QStringLiteral("Config.xml has no radio profile %1; it offers: %2.").arg(wanted, offered)};
    }
    return {};
}

QString ProfileOption::helpLine()
{
    return HelpText::item(QStringLiteral("--profile NAME|TAG"),
                          QStringLiteral("The radio profile of Config.xml, by its Name or Tag (required)."));
}
