#pragma once

#include "cli/Command.h"
#include "cli/FitOption.h"
#include "cli/GroupsOption.h"
#include "cli/OutputFlags.h"
#include "core/csv/CsvFamily.h"
#include "core/online/RegionFilter.h"

#include <QList>
#include <QSslCertificate>

#include <optional>

// `velmora-cli download`: fetches the RadioID user list as "Import From BrandMeister" does, optionally keeps
// one region or some groups, and writes the users in a radio's CSV format with the output transforms.
class DownloadCommand : public Command
{
public:
    DownloadCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    QCommandLineOption m_url;
    QCommandLineOption m_region;
    QCommandLineOption m_to;
    QCommandLineOption m_caFile;
    OutputFlags m_outputFlags;
    GroupsOption m_groups;
    FitOption m_fit{FitOption::Use::OptionalWithProfile};
    std::optional<CsvFamily> m_target;
    const RegionFilter::Item *m_regionItem = nullptr;
    QList<QSslCertificate> m_extraCa;
};
