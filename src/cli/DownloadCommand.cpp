#include "cli/DownloadCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandOutput.h"
#include "cli/ConsoleProgress.h"
#include "core/csv/CsvFileCommands.h"
#include "core/model/DataModule.h"
#include "core/online/UserListCommands.h"

#include <QCommandLineParser>
#include <numeric>

namespace {
QString regionNames()
{
    QStringList names;
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        if (item.element)
            names << QStringLiteral("%1 (%2)").arg(QLatin1StringView(item.element),
                                                   RegionFilter::englishCaption(item));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

DownloadCommand::DownloadCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("download"), out, err, terminal),
      m_url(QStringLiteral("url"), QString(), QStringLiteral("URL")),
      m_region(QStringLiteral("region"), QString(), QStringLiteral("NAME")),
      m_to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT"), QStringLiteral("bluedv")),
      m_caFile(QStringLiteral("ca-file"), QString(), QStringLiteral("PEM"))
{
    setFiles(1, QStringLiteral("download needs one OUTPUT file."));
    addOption(m_url);
    addOption(m_region);
    addOption(m_to);
    addOption(m_caFile);
    addOptions(m_outputFlags);
    addOptions(m_groups);
    addOptions(m_fit);
}

QString DownloadCommand::helpText() const
{
    const UserListDownload::Limits limits;
    return QStringLiteral("Usage: velmora-cli download [options] OUTPUT\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Downloads the RadioID user list, as the program's \"Import From BrandMeister\" does, and "
                   "writes its users to OUTPUT in a radio's CSV format with the output settings applied. The "
                   "address is Config/Web/BrandMeister of Config.xml (the default address, with a message, "
                   "when it is missing); an http:// address is warned of, since nobody can check where its "
                   "list comes from. The server's certificate must be signed by an authority the system "
                   "trusts "
                   "(or the one --ca-file names). A redirect, an HTTP error, no connection within %1 s, %2 s "
                   "without data, less than %3 KiB in any %4 s, more than %5 s in all or an answer over %6 "
                   "MB "
                   "fail the download, and so does an answer that is no user list. Lines that are not a user "
                   "(the ID is not plain digits, too few values, an ID a second time) are left out and "
                   "counted. OUTPUT is replaced only once it has been written completely, and is not touched "
                   "when the download fails or is cancelled (Ctrl+C); - writes to standard output. On a "
                   "terminal a line on standard error shows how much has arrived.")
                   .arg(limits.connectTimeoutMs / 1000)
                   .arg(limits.readTimeoutMs / 1000)
                   .arg(limits.minBytesPerWindow / 1024)
                   .arg(limits.rateWindowMs / 1000)
                   .arg(limits.totalMs / 1000)
                   .arg(limits.maxBodyBytes / (1024 * 1024))) +
           QStringLiteral("\nOptions:\n") +
           HelpText::item(QStringLiteral("--url URL"),
                          QStringLiteral("Download from URL instead of the address in Config.xml.")) +
           HelpText::item(QStringLiteral("--region NAME"),
                          QStringLiteral("Keep only the users of one region of Config/Filter, by its element "
                                         "name or English caption: %1.")
                              .arg(regionNames())) +
           HelpText::item(QStringLiteral("--groups LIST"),
                          QStringLiteral("Keep only the users of these groups (the first three digits of the "
                                         "ID, the DMR country code), e.g. --groups 230,231.")) +
           HelpText::item(QStringLiteral("--to FORMAT"),
                          QStringLiteral("Format of OUTPUT: at, bluedv (the default), rt4d, baofeng.")) +
           HelpText::item(QStringLiteral("--ca-file PEM"),
                          QStringLiteral("Also trust the certificate authorities in this PEM file.")) +
           OutputFlags::helpLines() + m_fit.helpLines() + dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Exit codes: 0 written, 1 the download failed, the region has no groups in Config.xml, no "
               "user "
               "is left, or OUTPUT could not be written (OUTPUT is then left as it was), 2 wrong arguments, "
               "3 cancelled.")) +
           QStringLiteral("\n"
                          "Example:\n"
                          "  velmora-cli download --region FEurope --to at --no-diacritics --limit 16 \\\n"
                          "      europe.csv\n");
}

QString DownloadCommand::checkOptions(const QCommandLineParser &parser)
{
    m_target = CsvFamilies::byName(parser.value(m_to));
    if (!m_target)
        return QStringLiteral("unknown format for --to: ") + parser.value(m_to);
    if (parser.isSet(m_region) && m_groups.isSet(parser))
        return QStringLiteral("--region and --groups cannot be given together.");
    m_regionItem = nullptr;
    if (parser.isSet(m_region)) {
        m_regionItem = RegionFilter::find(parser.value(m_region));
        if (!m_regionItem)
            return QStringLiteral("unknown region: %1; the regions are %2.")
                .arg(parser.value(m_region), regionNames());
    }
    m_extraCa.clear();
    if (parser.isSet(m_caFile)) {
        m_extraCa = UserListDownload::certificatesFromFile(parser.value(m_caFile));
        if (m_extraCa.isEmpty())
            return QStringLiteral("--ca-file holds no PEM certificate: ") + parser.value(m_caFile);
    }
    return {};
}

int DownloadCommand::execute(CommandContext &context, const QCommandLineParser &parser,
                             const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    const QString &output = files.first();
    std::optional<GroupSet> keptGroups = m_groups.groups();
    if (m_regionItem) {
        keptGroups = RegionFilter::groupSet(dm.config, m_regionItem->element);
        if (!keptGroups) {
            ui.showMessage(dm.texts.regionFilterMissingMessage + QLatin1StringView(m_regionItem->element),
                           Interaction::MessageKind::Error);
            return CliApp::Failure;
        }
    }

    ConsoleProgress &progress = context.progress();
    UserListCommands commands(dm, ui, progress);
    commands.setExtraCaCertificates(m_extraCa);
    if (parser.isSet(m_url))
        commands.setAddress(parser.value(m_url));
    if (!commands.downloadAndLoad()) {
        if (commands.lastOutcome() != UserListCommands::Outcome::Cancelled)
            return CliApp::Failure;
        err() << "velmora-cli: the download was cancelled; " << output << " is left as it was." << Qt::endl;
        return CliApp::Cancelled;
    }

    // Every row of the list unless some groups are kept.
    QList<int> rows;
    if (keptGroups) {
        rows = keptGroups->passingRows(dm.userList);
    } else {
        rows.resize(dm.userList.count());
        std::iota(rows.begin(), rows.end(), 0);
    }
    // The contact list of a fresh run is empty, so the import asks nothing.
    if (!commands.importRows(rows))
        return CliApp::Failure;
    if (dm.contacts.isEmpty()) {
        ui.showMessage(GroupsOption::nothingLeftMessage(dm.texts, keptGroups),
                       Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    m_fit.fit(dm, summaryStream(output));
    CsvFileCommands csv(dm, ui, progress);
    const std::optional<int> written = CommandOutput::writeCsv(csv, ui, *m_target, output, out());
    if (!written)
        return CliApp::Failure;
    QTextStream &summary = summaryStream(output);
    summary << commands.lastLoad().loaded << " users downloaded";
    if (commands.lastLoad().skipped > 0)
        summary << " (" << commands.lastLoad().skipped << " lines left out)";
    summary << ", " << *written << " contacts written in " << CsvFamilies::name(*m_target) << ": " << output
            << Qt::endl;
    return CliApp::Success;
}
