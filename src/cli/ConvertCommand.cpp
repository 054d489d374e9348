#include "cli/ConvertCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CsvOutput.h"
#include "cli/OutputFlags.h"
#include "core/config/ConfigValue.h"
#include "core/config/GlobalSetting.h"
#include "core/config/LengthLimitRange.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/TextEncoding.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSet>

namespace {

// Drops every contact whose group is not listed; a contact without a group goes too.
int keepGroups(ContactTable &table, const QSet<qint32> &groups)
{
    ContactIds drop;
    for (int row = 0; row < table.count(); ++row) {
        const QVariant group = table.value(row, ContactField::Group);
        if (group.isNull() || !groups.contains(group.toInt()))
            drop.append(table.idAt(row));
    }
    return table.removeIds(drop);
}
} // namespace

QString ConvertCommand::helpText()
{
    const QString text = QStringLiteral(
        "Usage: velmora-cli convert INPUT OUTPUT --to FORMAT [options]\n"
        "\n"
        "Reads the contact list of a radio CSV file and writes it in the CSV format of another radio\n"
        "(or the same one), with the output settings applied: transliteration to plain ASCII and the\n"
        "length limit. OUTPUT is replaced only when it has been written completely; a device or a pipe\n"
        "(such as /dev/null) is written directly, and - writes to standard output. A write-protected\n"
        "OUTPUT is refused. Contacts without a TG/DMR ID are left out of the formats that require one\n"
        "(at, bluedv, baofeng), with a warning; when no contact would be left, nothing is written.\n"
        "\n"
        "Formats: at (AT-compatible radios), bluedv (BlueDV; also the RadioID user list), rt4d (RT-4D),\n"
        "baofeng.\n"
        "\n"
        "Options:\n"
        "  --to FORMAT           Format of OUTPUT (required).\n"
        "  --from FORMAT|auto    Format of INPUT. auto (the default) recognises it from the header line:\n"
        "                        the four formats' own headers, then the radio profiles of Config.xml.\n"
        "                        A given format must match the header unless --force-format is set.\n"
        "  --force-format        Read INPUT in the --from format whatever its header says.\n"
        "  --encoding ENCODING   Text encoding of INPUT: utf-8 (the default), windows-1250 or\n"
        "                        iso-8859-1.\n"
        "%4"
        "  --groups LIST         Keep only the contacts of these groups (the first three digits of a\n"
        "                        seven-digit ID, the DMR country code), e.g. --groups 230,231.\n"
        "  --data-dir DIR        Folder of Config.xml, CountryCode.xml and Languages.xml\n"
        "                        (default: beside the program; ~/.config/velmora when installed).\n"
        "\n"
        "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings of Config.xml\n"
        "apply, as in the desktop program; a stored limit outside %1 to %2 is replaced by %3, with a\n"
        "warning. Call signs are never cut; the RT-4D call sign is never transliterated. Messages are in\n"
        "the language set in Config.xml.\n"
        "\n"
        "Exit codes: 0 converted, 1 the file could not be read or written, or no contact could be\n"
        "written (nothing is written then), 2 wrong arguments.\n"
        "\n"
        "Example:\n"
        "  velmora-cli convert user.csv radio.csv --from bluedv --to at --no-diacritics --limit 16 \\\n"
        "      --groups 230,231\n");
    return text.arg(LengthLimitRange::Minimum)
        .arg(LengthLimitRange::Maximum)
        .arg(GlobalSettings::LengthLimit.fallback)
        .arg(OutputFlags::helpLines());
}

int ConvertCommand::usageError(const QString &text)
{
    return CliApp::reportUsageError(m_err, QStringLiteral("convert"), text);
}

int ConvertCommand::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("FORMAT"),
                                  QStringLiteral("auto"));
    const QCommandLineOption forceFormat(QStringLiteral("force-format"), QString());
    const QCommandLineOption encoding(QStringLiteral("encoding"), QString(), QStringLiteral("ENCODING"),
                                      TextEncodings::name(TextEncoding::Utf8));
    const QCommandLineOption groups(QStringLiteral("groups"), QString(), QStringLiteral("LIST"));
    OutputFlags outputFlags;
    parser.addOptions({help, to, from, forceFormat, encoding, groups});
    outputFlags.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("convert")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText();
        m_out.flush();
        return CliApp::Success;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return usageError(QStringLiteral("convert needs an INPUT and an OUTPUT file."));
    if (!parser.isSet(to))
        return usageError(QStringLiteral("--to is required."));
    const std::optional<CsvFamily> target = CsvFamilies::byName(parser.value(to));
    if (!target)
        return usageError(QStringLiteral("unknown format for --to: ") + parser.value(to));
    std::optional<CsvFamily> source;
    if (parser.value(from).compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        source = CsvFamilies::byName(parser.value(from));
        if (!source)
            return usageError(QStringLiteral("unknown format for --from: ") + parser.value(from));
    }
    const std::optional<TextEncoding> inputEncoding = TextEncodings::byName(parser.value(encoding));
    if (!inputEncoding)
        return usageError(QStringLiteral("unknown encoding for --encoding: ") + parser.value(encoding));
    if (const QString problem = outputFlags.check(parser); !problem.isEmpty())
        return usageError(problem);
    QSet<qint32> keptGroups;
    if (parser.isSet(groups)) {
        const std::optional<QList<qint32>> list = ConfigValue::parseGroupList(parser.value(groups));
        if (!list || list->isEmpty())
            return usageError(
                QStringLiteral("--groups takes group numbers separated by commas, e.g. 230,231."));
        keptGroups = QSet<qint32>(list->begin(), list->end());
    }

    if (!CommandContext::isUsableDataDir(dataDir))
        return usageError(QStringLiteral("--data-dir names no folder: ") + dataDir);

    CommandContext context(m_err, dataDir);
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    outputFlags.apply(parser, dm, ui);

    const QString &input = files.at(0);
    const QString &output = files.at(1);
    NullProgress progress;
    CsvFileCommands commands(dm, ui, progress);
    commands.encoding = *inputEncoding;
    if (source && !parser.isSet(forceFormat)) {
        // Read by another format's columns, every value would land in the wrong field.
        if (const std::optional<QString> mismatch = commands.familyMismatchText(*source, input)) {
            ui.showMessage(*mismatch + dm.texts.forceFormatHint, Interaction::MessageKind::Error);
            return CliApp::Failure;
        }
    }
    if (!source) {
        // The formats' own headers first: a file of a known format is read as that format, whichever radio
        // profiles Config.xml lists.
        source = commands.recogniseFamily(input, CsvFileCommands::HeaderOrder::FormatHeadersFirst);
        if (!source)
            return CliApp::Failure;
    }
    if (!commands.readFile(*source, input))
        return CliApp::Failure;
    if (!keptGroups.isEmpty())
        keepGroups(dm.contacts, keptGroups);
    if (dm.contacts.isEmpty()) {
        ui.showMessage(dm.texts.emptyListMessage, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }

    const std::optional<int> written = CsvOutput::write(commands, ui, *target, output, m_out);
    if (!written)
        return CliApp::Failure;
    // The summary keeps out of a list sent to standard output.
    QTextStream &summary = CsvOutput::isStandardOutput(output) ? m_err : m_out;
    summary << *written << " contacts converted from " << CsvFamilies::name(*source) << " to "
            << CsvFamilies::name(*target) << ": " << output << Qt::endl;
    return CliApp::Success;
}
