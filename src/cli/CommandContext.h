#pragma once

#include "cli/ConsoleInteraction.h"
#include "core/model/DataModule.h"

#include <QString>
#include <QTextStream>

// What a command works on: the data module over the data folder (the executable's folder when `dataDir` is
// empty), with the interface texts in the language Config.xml sets, and the console for its messages.
class CommandContext
{
public:
    CommandContext(QTextStream &err, const QString &dataDir);
    CommandContext(const CommandContext &) = delete;
    CommandContext &operator=(const CommandContext &) = delete;

    // Whether `dataDir` can be used: empty, or a folder.
    static bool isUsableDataDir(const QString &dataDir);

    ConsoleInteraction &ui() { return m_ui; }
    DataModule &data() { return m_data; }

private:
    ConsoleInteraction m_ui;
    DataModule m_data;
};
