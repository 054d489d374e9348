#pragma once

#include "cli/ConsoleInteraction.h"
#include "core/model/DataModule.h"

#include <QString>
#include <QTextStream>

class OutputFlags;
class QCommandLineOption;
class QCommandLineParser;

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
    // What the commands that work for one radio profile check before they start: a profile named, usable
    // output flags, a usable data folder. The usage error, or empty.
    static QString checkProfileCommand(const QCommandLineParser &parser, const QCommandLineOption &profile,
                                       OutputFlags &outputFlags, const QString &dataDir);
    // Selects the named profile of Config.xml and lays the output flags over the stored settings. The usage
    // error when Config.xml has no such profile, or empty.
    QString selectProfile(const QCommandLineParser &parser, const QCommandLineOption &profile,
                          const OutputFlags &outputFlags);

    ConsoleInteraction &ui() { return m_ui; }
    DataModule &data() { return m_data; }

private:
    ConsoleInteraction m_ui;
    DataModule m_data;
};
