#pragma once

#include "cli/CliTerminal.h"
#include "cli/ConsoleInteraction.h"
#include "core/model/DataModule.h"

#include <QString>
#include <QTextStream>

#include <memory>

class ConsoleProgress;

// What a command works on: the data module over the data folder (the executable's folder when `dataDir` is
// empty), with the interface texts in the language Config.xml sets, and the console for its messages.
class CommandContext
{
public:
    CommandContext(QTextStream &err, const QString &dataDir, const CliTerminal &terminal = {});
    ~CommandContext();
    CommandContext(const CommandContext &) = delete;
    CommandContext &operator=(const CommandContext &) = delete;

    ConsoleInteraction &ui() { return m_ui; }
    DataModule &data() { return m_data; }
    const CliTerminal &terminal() const { return m_terminal; }
    // Progress on standard error, redrawn in place on a terminal; made on first use, so a command that shows
    // none writes nothing of it. Messages end its line before they start.
    ConsoleProgress &progress();

private:
    QTextStream &m_err;
    CliTerminal m_terminal;
    ConsoleInteraction m_ui;
    DataModule m_data;
    std::unique_ptr<ConsoleProgress> m_progress;
};
