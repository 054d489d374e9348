#include "cli/TransferCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/ConsoleProgress.h"
#include "cli/InterruptCancel.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileChoice.h"
#include "cli/TraceOption.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/files/FileProblem.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/SerialLink.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

int exitCodeOf(TransferOutcome outcome)
{
    switch (outcome) {
    case TransferOutcome::Done:
        return CliApp::Success;
    case TransferOutcome::Cancelled:
        return CliApp::Cancelled;
    case TransferOutcome::DoneWithErrors:
    case TransferOutcome::Failed:
        break;
    }
    return CliApp::Failure;
}

int contactsWithId(const ContactTable &table)
{
    int count = 0;
    for (int row = 0; row < table.count(); ++row)
        count += table.idAt(row).has_value() ? 1 : 0;
    return count;
}

// What would stop OUTPUT from being written, found before a read that may take minutes.
FileFailure outputProblem(const QString &path)
{
    if (FileFailure failure = FileProblems::beforeWriting(path))
        return failure;
    const QFileInfo info(path);
    if (!info.exists() && !info.absoluteDir().exists())
        return {FileProblem::MissingFolder, {}};
    return {};
}

} // namespace

QString TransferCommand::helpText(Direction direction)
{
    const bool read = direction == Direction::Read;
    QString text =
        read
            ? QStringLiteral(
                  "Usage: velmora-cli read --profile NAME|TAG [options] OUTPUT\n"
                  "\n"
                  "Reads the contact list of the radio on the serial cable and writes it to OUTPUT as a CSV\n"
                  "file of the profile's radio, with the output settings applied. OUTPUT is replaced only\n"
                  "when it has been written completely, and is left alone when the radio holds no list.\n")
            : QStringLiteral(
                  "Usage: velmora-cli write --profile NAME|TAG [options] INPUT\n"
                  "\n"
                  "Reads a radio CSV file of any format (recognised by its header line) and writes\n"
                  "its contacts into the radio on the serial cable, with the output settings\n"
                  "applied. 'velmora-cli image' shows what would be written.\n");
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --profile NAME|TAG    The radio profile of Config.xml, by its Name or Tag (required).\n"
        "  --port PATH           The serial port of the radio (may be repeated; default: every serial\n"
        "                        port of the system, in turn).\n"
        "  --yes                 Go on when the radio reports another model than the profile's.\n"
        "                        Without it the question is asked on the terminal; with no terminal the\n"
        "                        answer is no.\n");
    text += OutputFlags::helpLines();
    text += TraceOption::helpLines();
    text += QStringLiteral(
        "  --data-dir DIR        Folder of Config.xml, CountryCode.xml and Languages.xml\n"
        "                        (default: beside the program; ~/.config/velmora when installed).\n"
        "\n"
        "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings of Config.xml\n"
        "apply. Progress and messages go to standard error, in the language set in Config.xml.\n"
        "\n"
        "Ctrl+C stops the transfer in order: the end command goes to the radio while it still listens\n"
        "and the port is closed (exit code 3); a second Ctrl+C ends the tool at once.\n"
        "\n");
    text +=
        read
            ? QStringLiteral(
                  "Exit codes: 0 read and written, 1 the radio was not found, the transfer broke off, the\n"
                  "radio holds no list or a damaged one, OUTPUT could not be written, or the read had "
                  "errors\n"
                  "(rows whose checksum stayed wrong, a record count that disagrees, texts that are not\n"
                  "UTF-8; OUTPUT is then written with what was read, and the errors are counted on standard\n"
                  "error), 2 wrong arguments, 3 cancelled (Ctrl+C, the radio's model was not confirmed, or\n"
                  "the profile has no cable transfer; OUTPUT is then left as it was).\n")
            : QStringLiteral(
                  "Exit codes: 0 written, 1 INPUT could not be read, the radio was not found, the transfer\n"
                  "broke off or the radio refused a row (the message names its address), 2 wrong\n"
                  "arguments, 3 cancelled: by Ctrl+C (the message names the areas of the radio's memory\n"
                  "already written), or before the radio was written (the radio's model was not confirmed,\n"
                  "an empty or too long list, an ID the radio cannot store, a profile without a cable\n"
                  "transfer or with an unusable memory layout).\n");
    return text;
}

QString TransferCommand::word() const
{
    return m_direction == Direction::Read ? QStringLiteral("read") : QStringLiteral("write");
}

int TransferCommand::usageError(const QString &text)
{
    return CliApp::reportUsageError(m_err, word(), text);
}

int TransferCommand::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption profileOption(QStringLiteral("profile"), QString(), QStringLiteral("NAME|TAG"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption yes(QStringLiteral("yes"), QString());
    OutputFlags outputFlags;
    TraceOption trace;
    parser.addOptions({help, profileOption, port, yes});
    outputFlags.addTo(parser);
    trace.addTo(parser);
    if (!parser.parse(QStringList{word()} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText(m_direction);
        m_out.flush();
        return CliApp::Success;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(m_direction == Direction::Read ? QStringLiteral("read needs one OUTPUT file.")
                                                         : QStringLiteral("write needs one INPUT file."));
    if (const QString problem =
            CommandContext::checkProfileCommand(parser, profileOption, outputFlags, dataDir);
        !problem.isEmpty())
        return usageError(problem);

    CommandContext context(m_err, dataDir);
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    if (const QString problem = context.selectProfile(parser, profileOption, outputFlags); !problem.isEmpty())
        return usageError(problem);
    if (const QString problem = trace.start(parser); !problem.isEmpty())
        return usageError(problem);

    ConsoleProgress progress(m_err, m_terminal.errorIsTerminal);
    progress.setRestingText(dm.texts.contactListStatus);
    ui.setProgress(&progress);
    ui.setAnswerYes(parser.isSet(yes));
    ui.setTerminal(m_terminal.input);
    ui.setYesWord(dm.texts.yesText);
    CsvFileCommands csv(dm, ui, progress);
    SerialLink link;
    RadioTransferCommands transfer(dm, link, progress);
    if (parser.isSet(port))
        transfer.setPortNames(parser.values(port));
    const QString &path = files.first();

    if (m_direction == Direction::Write) {
        const std::optional<CsvFamily> family =
            csv.recogniseFamily(path, CsvFileCommands::HeaderOrder::FormatHeadersFirst);
        if (!family || !csv.readFile(*family, path))
            return CliApp::Failure;
        const InterruptCancel interrupt(progress);
        const int exitCode = exitCodeOf(transfer.writeToDevice());
        if (exitCode == CliApp::Success)
            m_out << contactsWithId(dm.contacts) << " contacts written to " << transfer.deviceIdentity()
                  << Qt::endl;
        return exitCode;
    }

    // A tag without a CSV format has no transfer either, and the transfer says so.
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(dm.profile.tag);
    if (const FileFailure failure = family ? outputProblem(path) : FileFailure{}) {
        ui.showMessage(csv.fileFailureText(true, path, failure), Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    const TransferOutcome outcome = [&] {
        const InterruptCancel interrupt(progress);
        return transfer.readFromDevice();
    }();
    // A read with errors is still written, so that nothing that came over is lost; the exit code tells.
    const bool read = outcome == TransferOutcome::Done || outcome == TransferOutcome::DoneWithErrors;
    if (!read || !family)
        return exitCodeOf(outcome);
    // The radio holds no list (it has been said): an earlier OUTPUT is not replaced by nothing.
    if (dm.contacts.isEmpty())
        return CliApp::Failure;
    const std::optional<int> written = csv.writeFile(*family, path);
    if (!written)
        return CliApp::Failure;
    m_out << *written << " contacts read from " << transfer.deviceIdentity() << " into "
          << CsvFamilies::name(*family) << ": " << path << Qt::endl;
    return exitCodeOf(outcome);
}
