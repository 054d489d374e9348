#include "cli/CommandContext.h"

#include "cli/ConsoleProgress.h"
#include "core/config/DataFolder.h"
#include "core/config/GlobalSetting.h"

namespace {

DataFolder folderOf(const QString &dataDir)
{
    return dataDir.isEmpty() ? DataFolder::forProgram() : DataFolder(dataDir);
}

} // namespace

CommandContext::CommandContext(QTextStream &err, const QString &dataDir, const CliTerminal &terminal)
    : m_err(err), m_terminal(terminal), m_ui(err), m_data(folderOf(dataDir), m_ui)
{
    m_data.language = m_data.config.read(GlobalSettings::Language);
    m_data.texts.load(m_data.language, m_ui);
    m_data.texts.applyTextVariables();
}

CommandContext::~CommandContext()
{
    m_ui.setProgress(nullptr);
}

ConsoleProgress &CommandContext::progress()
{
    if (!m_progress) {
        m_progress =
            std::make_unique<ConsoleProgress>(m_err, m_terminal.errorIsTerminal, m_terminal.errorColumns);
        m_progress->setRestingText(m_data.texts.contactListStatus);
        m_ui.setProgress(m_progress.get());
    }
    return *m_progress;
}
