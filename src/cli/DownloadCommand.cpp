#include "cli/DownloadCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/ConsoleProgress.h"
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
    return QStringLiteral(
               "Usage: velmora-cli download [options] OUTPUT\n"
               "\n"
               "Downloads the RadioID user list, as the program's \"Import From BrandMeister\" does, and\n"
               "writes its users to OUTPUT in a radio's CSV format with the output settings applied. The\n"
               "address is Config/Web/BrandMeister of Config.xml (the default address, with a message, when\n"
               "it is missing). The server's certificate must be signed by an authority the system trusts "
               "(or\n"
               "the one --ca-file names); a redirect, an HTTP error, no connection within 5 s or 20 s "
               "without\n"
               "data fail the download. Lines that are not a user (the ID is not a number, too few values, "
               "an\n"
               "ID a second time) are left out and counted. OUTPUT is replaced only once it has been "
               "written\n"
               "completely, and is not touched when the download fails.\n"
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
               "arguments.\n"
               "\n"
               "Example:\n"
               "  velmora-cli download --region FEurope --to at --no-diacritics --limit 16 europe.csv\n")
        .arg(regionNames(), OutputFlags::helpLines());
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
        extraCa = QSslCertificate::fromPath(parser.value(caFile), QSsl::Pem,
                                            QSslCertificate::PatternSyntax::FixedString);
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
        m_err << "velmora-cli: " << dm.webUrl << ": " << commands.lastFailure() << Qt::endl;
        return CliApp::Failure;
    }

    // The contact list of a fresh run is empty, so the import asks nothing.
    if (!commands.importRows(rowsOfGroups(dm.userList, keptGroups)))
        return CliApp::Failure;
    if (dm.contacts.isEmpty()) {
        ui.showMessage(dm.texts.emptyListMessage, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    CsvFileCommands csv(dm, ui, progress);
    const QString &output = files.first();
    const std::optional<int> written = csv.writeFile(*target, output);
    if (!written)
        return CliApp::Failure;
    m_out << commands.lastLoad().loaded << " users downloaded";
    if (commands.lastLoad().skipped > 0)
        m_out << " (" << commands.lastLoad().skipped << " lines left out)";
    m_out << ", " << *written << " contacts written in " << CsvFamilies::name(*target) << ": " << output
          << Qt::endl;
    return CliApp::Success;
}
