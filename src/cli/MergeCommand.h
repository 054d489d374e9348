#pragma once

#include "cli/Command.h"
#include "cli/OutputFlags.h"
#include "core/csv/CsvFamily.h"
#include "core/update/ListDifference.h"

#include <QCommandLineOption>

#include <optional>

// `velmora-cli merge`: the list of OLD updated from NEW into OUTPUT: the contacts NEW adds are added, those
// it changes take its values except in the fields kept (by default the remarks, the call type and the call
// alert, which the user owns), and those it lacks stay unless --drop-removed.
class MergeCommand : public Command
{
public:
    MergeCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    QCommandLineOption m_keep;
    QCommandLineOption m_dropRemoved;
    QCommandLineOption m_to;
    OutputFlags m_outputFlags;
    ListDifference::FieldMask m_kept = 0;
    std::optional<CsvFamily> m_target; // none: OLD's
};
