#include "cli/CommandContext.h"

#include "cli/OutputFlags.h"
#include "cli/ProfileChoice.h"

#include "core/config/DataFolder.h"
#include "core/config/GlobalSetting.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

DataFolder folderOf(const QString &dataDir)
{
    return dataDir.isEmpty() ? DataFolder::forProgram() : DataFolder(dataDir);
}

} // namespace

CommandContext::CommandContext(QTextStream &err, const QString &dataDir)
    : m_ui(err), m_data(folderOf(dataDir), m_ui)
{
    m_data.language = m_data.config.read(GlobalSettings::Language);
    m_data.texts.load(m_data.language, m_ui);
    m_data.texts.applyTextVariables();
}

bool CommandContext::isUsableDataDir(const QString &dataDir)
{
    return dataDir.isEmpty() || QFileInfo(dataDir).isDir();
}

QString CommandContext::checkProfileCommand(const QCommandLineParser &parser,
                                            const QCommandLineOption &profile, OutputFlags &outputFlags,
                                            const QString &dataDir)
{
    if (!parser.isSet(profile))
        return QStringLiteral("--profile is required.");
    if (QString problem = outputFlags.check(parser); !problem.isEmpty())
        return problem;
    if (!isUsableDataDir(dataDir))
        return QStringLiteral("--data-dir names no folder: ") + dataDir;
    return {};
}

QString CommandContext::selectProfile(const QCommandLineParser &parser, const QCommandLineOption &profile,
                                      const OutputFlags &outputFlags)
{
    // A file that could not be read offers nothing; what is wrong with it is the message, not the profile.
    if (!m_data.config.hasConfig())
        return QStringLiteral("Config.xml cannot be used (%1), so it offers no radio profile %2.")
            .arg(m_data.config.loadProblem(), parser.value(profile));
    if (!ProfileChoice::select(m_data.config, parser.value(profile), m_data.profile))
        return QStringLiteral("Config.xml has no radio profile %1; it offers: %2.")
            .arg(parser.value(profile), ProfileChoice::offered(m_data.config));
    outputFlags.apply(parser, m_data, m_ui);
    return {};
}
