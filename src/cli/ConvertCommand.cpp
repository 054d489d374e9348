#include "cli/ConvertCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "core/config/GlobalSetting.h"
#include "core/config/LengthLimitRange.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/TextEncoding.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"

#include <QCommandLineParser>

ConvertCommand::ConvertCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("convert"), out, err, terminal),
      m_to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT")),
      m_from(QStringLiteral("from"), QString(), QStringLiteral("FORMAT"), QStringLiteral("auto")),
      m_forceFormat(QStringLiteral("force-format"), QString()),
      m_encoding(QStringLiteral("encoding"), QString(), QStringLiteral("ENCODING"),
                 TextEncodings::name(TextEncoding::Utf8))
{
    setFiles(2, QStringLiteral("convert needs an INPUT and an OUTPUT file."));
    addOption(m_to);
    addOption(m_from);
    addOption(m_forceFormat);
    addOption(m_encoding);
    addOptions(m_outputFlags);
    addOptions(m_groups);
    addOptions(m_fit);
}

QString ConvertCommand::helpText() const
{
    return QStringLiteral("Usage: velmora-cli convert INPUT OUTPUT --to FORMAT [options]\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Reads the contact list of a radio CSV file and writes it in the CSV format of "
                   "another radio (or the same one), with the output settings applied: "
                   "transliteration to plain ASCII and the length limit. OUTPUT is replaced only "
                   "when it has been written completely; a device or a pipe (such as /dev/null) is "
                   "written directly, and - writes to standard output. A write-protected OUTPUT is "
                   "refused. %1 Contacts without a TG/DMR ID are left out of the formats that "
                   "require one (at, bluedv, baofeng), with a warning; when no contact would be "
                   "left, nothing is written.")
                   .arg(CommandInput::helpSentence())) +
           QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral("Formats: at (AT-compatible radios), bluedv (BlueDV; also the "
                                              "RadioID user list), rt4d (RT-4D), baofeng.")) +
           QStringLiteral("\nOptions:\n") +
           HelpText::item(QStringLiteral("--to FORMAT"), QStringLiteral("Format of OUTPUT (required).")) +
           HelpText::item(QStringLiteral("--from FORMAT|auto"),
                          QStringLiteral("Format of INPUT. auto (the default) recognises it from the header "
                                         "line: the four formats' own headers, then the radio profiles of "
                                         "Config.xml. A given format must match the header unless "
                                         "--force-format is set.")) +
           HelpText::item(QStringLiteral("--force-format"),
                          QStringLiteral("Read INPUT in the --from format whatever its header says.")) +
           HelpText::item(
               QStringLiteral("--encoding ENCODING"),
               QStringLiteral("Text encoding of INPUT: utf-8 (the default), windows-1250 or iso-8859-1.")) +
           OutputFlags::helpLines() +
           HelpText::item(
               QStringLiteral("--groups LIST"),
               QStringLiteral("Keep only the contacts of these groups (the first three digits of a "
                              "seven-digit ID, the DMR country code), e.g. --groups 230,231.")) +
           m_fit.helpLines() + dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings "
                   "of Config.xml apply, as in the desktop program; a stored limit outside %1 to %2 "
                   "is replaced by %3, with a warning. Call signs are never cut; the RT-4D call "
                   "sign is never transliterated. Messages are in the language set in Config.xml.")
                   .arg(LengthLimitRange::Minimum)
                   .arg(LengthLimitRange::Maximum)
                   .arg(GlobalSettings::LengthLimit.fallback)) +
           QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Exit codes: 0 converted, 1 the file could not be read or written, or no contact "
               "could be written (nothing is written then), 2 wrong arguments.")) +
           QStringLiteral("\n"
                          "Examples:\n"
                          "  velmora-cli convert user.csv radio.csv --from bluedv --to at \\\n"
                          "      --no-diacritics --limit 16 --groups 230,231\n"
                          "  velmora-cli download - | velmora-cli convert - radio.csv --to rt4d\n");
}

QString ConvertCommand::checkOptions(const QCommandLineParser &parser)
{
    if (!parser.isSet(m_to))
        return QStringLiteral("--to is required.");
    m_target = CsvFamilies::byName(parser.value(m_to));
    if (!m_target)
        return QStringLiteral("unknown format for --to: ") + parser.value(m_to);
    m_source.reset();
    if (parser.value(m_from).compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        m_source = CsvFamilies::byName(parser.value(m_from));
        if (!m_source)
            return QStringLiteral("unknown format for --from: ") + parser.value(m_from);
    }
    m_inputEncoding = TextEncodings::byName(parser.value(m_encoding));
    if (!m_inputEncoding)
        return QStringLiteral("unknown encoding for --encoding: ") + parser.value(m_encoding);
    return {};
}

int ConvertCommand::execute(CommandContext &context, const QCommandLineParser &parser,
                            const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    const QString &input = files.at(0);
    const QString &output = files.at(1);
    NullProgress progress;
    CsvFileCommands commands(dm, ui, progress);
    commands.encoding = m_inputEncoding;
    if (m_source && !parser.isSet(m_forceFormat)) {
        // Read by another format's columns, every value would land in the wrong field.
        if (const std::optional<QString> mismatch = commands.familyMismatchText(*m_source, input)) {
            ui.showMessage(*mismatch + dm.texts.forceFormatHint, Interaction::MessageKind::Error);
            return CliApp::Failure;
        }
    }
    // The formats' own headers first: a file of a known format is read as that format, whichever radio
    // profiles Config.xml lists.
    const std::optional<CsvFamily> source =
        CommandInput::readCsv(commands, ui, dm.texts, input, terminal().standardInput, m_source);
    if (!source)
        return CliApp::Failure;
    if (m_groups.groups())
        m_groups.groups()->removeOthers(dm.contacts);
    if (dm.contacts.isEmpty()) {
        ui.showMessage(GroupsOption::nothingLeftMessage(dm.texts, m_groups.groups()),
                       Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    m_fit.fit(dm, summaryStream(output));

    const std::optional<int> written = CommandOutput::writeCsv(commands, ui, *m_target, output, out());
    if (!written)
        return CliApp::Failure;
    summaryStream(output) << *written << " contacts converted from " << CsvFamilies::name(*source) << " to "
                          << CsvFamilies::name(*m_target) << ": " << output << Qt::endl;
    return CliApp::Success;
}
