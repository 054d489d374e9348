#pragma once

#include "cli/CommandOptions.h"
#include "core/transfer/TransferTraceFile.h"

#include <QCommandLineOption>
#include <QString>

// --trace FILE of the commands that talk to the radio: the trace of the transfer into FILE, from when the
// option is applied for as long as this object lives. Declared here once, so every such command offers it
// alike.
class TraceOption : public CommandOptions
{
public:
    TraceOption();

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;
    // Starts the trace when the option is given; a FILE that cannot be opened is a usage error.
    Applied apply(const QCommandLineParser &parser, CommandContext &context) override;

    // The lines of the option for a command's help text.
    static QString helpLines();

private:
    QCommandLineOption m_option;
    TransferTraceFile m_file;
};
