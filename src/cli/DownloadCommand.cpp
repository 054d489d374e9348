#include "cli/DownloadCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/ConsoleProgress.h"
#include "cli/CsvOutput.h"
#include "cli/OutputFlags.h"
#include "core/config/ConfigValue.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/model/DataModule.h"
#include "core/online/RegionFilter.h"
#include "core/online/UserListCommands.h"

#include <QCommandLineParser>
#include <QSet>
#include <QSslCertificate>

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

// The user list rows whose group is kept, in list order; every row when `groups` is empty.
QList<int> rowsOfGroups(const ContactTable &users, const QSet<qint32> &groups)
{
    QList<int> rows;
    rows.reserve(users.count());
    for (int row = 0; row < users.count(); ++row) {
        if (groups.isEmpty())
            rows.append(row);
        else if (const std::optional<qint32> group = users.view(row).group; group && groups.contains(*group))
            rows.append(row);
    }
    return rows;
}
} // namespace

QString DownloadCommand::helpText()
{
    const UserListDownload::Limits limits;
    return QStringLiteral(
               "Usage: velmora-cli download [options] OUTPUT\n"
               "\n"
               "Downloads the RadioID user list, as the program's \"Import From BrandMeister\" does, and\n"
               "writes its users to OUTPUT in a radio's CSV format with the output settings applied. The\n"
               "address is Config/Web/BrandMeister of Config.xml (the default address, with a message, when\n"
               "it is missing); an http:// address is warned of, since nobody can check where its list\n"
               "comes from. The server's certificate must be signed by an authority the system trusts (or\n"
               "the one --ca-file names). A redirect, an HTTP error, no connection within %3 s, %4 s\n"
               "without data, less than %5 KiB in any %6 s, more than %7 s in all or an answer over %8 MB\n"
               "fail the download, and so does an answer that is no user list. Lines that are not a user\n"
               "(the ID is not plain digits, too few values, an ID a second time) are left out and counted.\n"
               "OUTPUT is replaced only once it has been written completely, and is not touched when the\n"
               "download fails or is cancelled (Ctrl+C); - writes to standard output.\n"
               "\n"
               "Options:\n"
               "  --url URL             Download from URL instead of the address in Config.xml.\n"
               "  --region NAME         Keep only the users of one region of Config/Filter, by its element\n"
               "                        name or English caption: %1.\n"
               "  --groups LIST         Keep only the users of these groups (the first three digits of the\n"
               "                        ID, the DMR country code), e.g. --groups 230,231.\n"
               "  --to FORMAT           Format of OUTPUT: at, bluedv (the default), rt4d, baofeng.\n"
               "  --ca-file PEM         Also trust the certificate authorities in this PEM file.\n"
               "%2"
               "  --data-dir DIR        Folder of Config.xml, CountryCode.xml and Languages.xml\n"
               "                        (default: the folder of the executable).\n"
               "\n"
               "Exit codes: 0 written, 1 the download failed, the region has no groups in Config.xml, no\n"
               "user is left, or OUTPUT could not be written (OUTPUT is then left as it was), 2 wrong\n"
               "arguments, 3 cancelled.\n"
               "\n"
               "Example:\n"
               "  velmora-cli download --region FEurope --to at --no-diacritics --limit 16 europe.csv\n")
        .arg(regionNames(), OutputFlags::helpLines())
        .arg(limits.connectTimeoutMs / 1000)
        .arg(limits.readTimeoutMs / 1000)
        .arg(limits.minBytesPerWindow / 1024)
        .arg(limits.rateWindowMs / 1000)
        .arg(limits.totalMs / 1000)
        .arg(limits.maxBodyBytes / (1024 * 1024));
}

int DownloadCommand::usageError(const QString &text)
{
    return CliApp::reportUsageError(m_err, QStringLiteral("download"), text);
}

int DownloadCommand::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption url(QStringLiteral("url"), QString(), QStringLiteral("URL"));
    const QCommandLineOption region(QStringLiteral("region"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption groups(QStringLiteral("groups"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT"),
                                QStringLiteral("bluedv"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"), QString(), QStringLiteral("PEM"));
    OutputFlags outputFlags;
    parser.addOptions({help, url, region, groups, to, caFile});
    outputFlags.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("download")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText();
        m_out.flush();
        return CliApp::Success;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(QStringLiteral("download needs one OUTPUT file."));
    const QString &output = files.first();
    const std::optional<CsvFamily> target = CsvFamilies::byName(parser.value(to));
    if (!target)
        return usageError(QStringLiteral("unknown format for --to: ") + parser.value(to));
    if (const QString problem = outputFlags.check(parser); !problem.isEmpty())
        return usageError(problem);
    if (parser.isSet(region) && parser.isSet(groups))
        return usageError(QStringLiteral("--region and --groups cannot be given together."));
    const RegionFilter::Item *regionItem = nullptr;
    if (parser.isSet(region)) {
        regionItem = RegionFilter::find(parser.value(region));
        if (!regionItem)
            return usageError(QStringLiteral("unknown region: %1; the regions are %2.")
                                  .arg(parser.value(region), regionNames()));
    }
    QSet<qint32> keptGroups;
    if (parser.isSet(groups)) {
        const std::optional<QList<qint32>> list = ConfigValue::parseGroupList(parser.value(groups));
        if (!list || list->isEmpty())
            return usageError(
                QStringLiteral("--groups takes group numbers separated by commas, e.g. 230,231."));
        keptGroups = QSet<qint32>(list->begin(), list->end());
    }
    QList<QSslCertificate> extraCa;
    if (parser.isSet(caFile)) {
        extraCa = UserListDownload::certificatesFromFile(parser.value(caFile));
        if (extraCa.isEmpty())
            return usageError(QStringLiteral("--ca-file holds no PEM certificate: ") + parser.value(caFile));
    }
    if (!CommandContext::isUsableDataDir(dataDir))
        return usageError(QStringLiteral("--data-dir names no folder: ") + dataDir);

    CommandContext context(m_err, dataDir);
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    outputFlags.apply(parser, dm, ui);
    if (regionItem) {
        const std::optional<QSet<qint32>> regionGroups =
            RegionFilter::groupSet(dm.config, regionItem->element);
        if (!regionGroups) {
            ui.showMessage(dm.texts.regionFilterMissingMessage + QLatin1StringView(regionItem->element),
                           Interaction::MessageKind::Error);
            return CliApp::Failure;
        }
        keptGroups = *regionGroups;
    }

    ConsoleProgress progress(m_err, m_terminal.errorIsTerminal);
    progress.setRestingText(dm.texts.contactListStatus);
    ui.setProgress(&progress);
    UserListCommands commands(dm, ui, progress);
    commands.setExtraCaCertificates(extraCa);
    if (parser.isSet(url))
        commands.setAddress(parser.value(url));
    if (!commands.downloadAndLoad()) {
        if (commands.lastOutcome() != UserListCommands::Outcome::Cancelled)
            return CliApp::Failure;
        m_err << "velmora-cli: the download was cancelled; " << output << " is left as it was." << Qt::endl;
        return CliApp::Cancelled;
    }

    // The contact list of a fresh run is empty, so the import asks nothing.
    if (!commands.importRows(rowsOfGroups(dm.userList, keptGroups)))
        return CliApp::Failure;
    if (dm.contacts.isEmpty()) {
        ui.showMessage(dm.texts.emptyListMessage, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    CsvFileCommands csv(dm, ui, progress);
    const std::optional<int> written = CsvOutput::write(csv, ui, *target, output, m_out);
    if (!written)
        return CliApp::Failure;
    // The summary keeps out of a list sent to standard output.
    QTextStream &summary = CsvOutput::isStandardOutput(output) ? m_err : m_out;
    summary << commands.lastLoad().loaded << " users downloaded";
    if (commands.lastLoad().skipped > 0)
        summary << " (" << commands.lastLoad().skipped << " lines left out)";
    summary << ", " << *written << " contacts written in " << CsvFamilies::name(*target) << ": " << output
            << Qt::endl;
    return CliApp::Success;
}
