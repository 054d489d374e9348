#pragma once

#include "core/transfer/TransferTraceFile.h"

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

// --trace FILE of the commands that talk to the radio: the trace of the transfer into FILE, for as long as
// this object lives. Declared here once, so every such command offers it alike.
class TraceOption
{
public:
    TraceOption();

    void addTo(QCommandLineParser &parser) const;
    // Starts the trace when the option is given. The usage error when FILE cannot be opened, or empty.
    QString start(const QCommandLineParser &parser);

    // The lines of the option for a command's help text.
    static QString helpLines();

private:
    QCommandLineOption m_option;
    TransferTraceFile m_file;
};
