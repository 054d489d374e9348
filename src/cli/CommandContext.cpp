#include "cli/CommandContext.h"

#include "core/config/DataFolder.h"
#include "core/config/GlobalSetting.h"

#include <QFileInfo>

namespace {

DataFolder folderOf(const QString &dataDir)
{
    return dataDir.isEmpty() ? DataFolder::besideExecutable() : DataFolder(dataDir);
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
