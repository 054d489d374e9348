#pragma once

#include "cli/Command.h"
#include "cli/FitOption.h"
#include "cli/GroupsOption.h"
#include "cli/OutputFlags.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/TextEncoding.h"

#include <optional>

// `velmora-cli convert`: reads a radio CSV file, optionally keeps only some groups, and writes it in another
// radio's format with the output transforms, the same readers, writers and rules as the desktop program.
class ConvertCommand : public Command
{
public:
    ConvertCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    QCommandLineOption m_to;
    QCommandLineOption m_from;
    QCommandLineOption m_forceFormat;
    QCommandLineOption m_encoding;
    OutputFlags m_outputFlags;
    GroupsOption m_groups;
    FitOption m_fit{FitOption::Use::OptionalWithProfile};
    std::optional<CsvFamily> m_target;
    std::optional<CsvFamily> m_source; // none: recognised from the header line
    std::optional<TextEncoding> m_inputEncoding;
};
