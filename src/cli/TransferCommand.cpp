/*
 * Moves a contact list between a CSV file and a radio, in one class for both directions. The
 * direction given to the constructor fixes the command's name, its options, its help and the
 * branch execute takes. A write loads the file into the data module, fits it and sends it; a read
 * first checks OUTPUT for problems, then fills the data module from the radio and writes the file
 * from it. Both share the data module's contacts and selected profile, and both turn the
 * transfer's outcome into the exit code through exitCodeOf.
 */
#include "cli/TransferCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/ConsoleProgress.h"
#include "cli/InterruptCancel.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/files/FileWrite.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/SerialLink.h"

#include <QCommandLineParser>

namespace {

// DoneWithErrors counts as a failure although a read in that state still produces its file, so a
// calling script can notice the damage. The switch has no default, so a compiler that warns about
// unhandled enumerators points here when one is added.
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

// Rows without an ID are left out of the number reported after a write: a table of 3 rows with one
// lacking its ID gives 2.
int contactsWithId(const ContactTable &table)
{
    int count = 0;
    for (int row = 0; row < table.count(); ++row)
        count += table.idAt(row).has_value() ? 1 : 0;
    return count;
}

} // namespace

TransferCommand::TransferCommand(Direction direction, QTextStream &out, QTextStream &err,
                                 const CliTerminal &terminal)
    : Command(direction == Direction::Read ? QStringLiteral("read") : QStringLiteral("write"), out, err,
              terminal),
      m_direction(direction), m_verify(QStringLiteral("verify"), QString())
{
    setFiles(1, direction == Direction::Read ? QStringLiteral("read needs one OUTPUT file.")
                                             : QStringLiteral("write needs one INPUT file."));
    // The output settings are meant to be laid over the selected profile, so m_profile is added
    // ahead of m_outputFlags.
    addOptions(m_profile);
    addOptions(m_radio);
    // Registered for a write only. execute asks the parser about it in the write branch alone,
    // because QCommandLineParser warns when asked about an option it was never given.
    if (direction == Direction::Write)
        addOption(m_verify);
    addOptions(m_outputFlags);
    addOptions(m_trace);
    if (direction == Direction::Write)
        addOptions(m_fit);
}

QString TransferCommand::helpText() const
{
    const bool read = m_direction == Direction::Read;
    QString text =
        read
            ? QStringLiteral("Usage: velmora-cli read --profile NAME|TAG [options] OUTPUT\n\n") +
                  HelpText::paragraph(QStringLiteral(
                      "Reads the contact list of the radio on the serial cable and writes it to OUTPUT as a "
                      "CSV file of the profile's radio, with the output settings applied. OUTPUT is replaced "
                      "only when it has been written completely, and is left alone when the radio holds no "
                      "list."))
            : QStringLiteral("Usage: velmora-cli write --profile NAME|TAG [options] INPUT\n\n") +
                  HelpText::paragraph(
                      QStringLiteral(
                          "Reads a radio CSV file of any format (recognised by its header line) and "
                          "writes its contacts into the radio on the serial cable, with the output "
                          "settings applied. 'velmora-cli image' shows what would be written. %1 "
                          "A question is then answered no, unless --yes answers it.")
                          .arg(CommandInput::helpSentence()));
    text += QStringLiteral("\n"
                           "Options:\n");
    text += ProfileOption::helpLine();
    text += RadioOptions::helpLines();
    // These lines appear under the same condition by which the constructor registers the options;
    // the two have to change together.
    if (!read)
        text += HelpText::item(QStringLiteral("--verify"),
                               QStringLiteral("Read back what was written before letting the radio go, and "
                                              "compare it byte for byte with what was sent; a difference "
                                              "names its address and contact, and ends with exit code 1."));
    if (!read)
        text += m_fit.helpLines();
    text += OutputFlags::helpLines();
    text += TraceOption::helpLines();
    text += dataDirHelpLines();
    text += QStringLiteral("\n");
    text += HelpText::paragraph(
        QStringLiteral("Without --diacritics/--no-diacritics and --limit/--no-limit the output settings of "
                       "Config.xml apply. "
                       "Progress and messages go to standard error, in the language set in Config.xml."));
    text += QStringLiteral("\n");
    text += HelpText::paragraph(QStringLiteral(
        "Ctrl+C stops the transfer in order: the end command goes to the radio while it still listens and "
        "the port is closed (exit code 3); a second Ctrl+C ends the tool at once."));
    text += QStringLiteral("\n");
    text += HelpText::paragraph(
        read
            ? QStringLiteral(
                  "Exit codes: 0 read and written, 1 the port could not be opened (no such port, permission "
                  "denied, in use by another program), the radio was not found, the transfer broke off, the "
                  "radio holds no list or a damaged one, OUTPUT could not be written, or the read had errors "
                  "(rows whose checksum stayed wrong, a record count that disagrees, texts that are not "
                  "UTF-8; "
                  "OUTPUT is then written with what was read, and the errors are counted on standard error), "
                  "2 wrong arguments, 3 cancelled (Ctrl+C, the radio's model was not confirmed, or the "
                  "profile "
                  "has no cable transfer; OUTPUT is then left as it was).")
            : QStringLiteral(
                  "Exit codes: 0 written (and, with --verify, read back as written), 1 INPUT could not be "
                  "read, the port could not be opened (no such port, permission denied, in use by another "
                  "program), the radio was not found, the transfer broke off, the radio refused a row (the "
                  "message names its address) or holds other bytes than were written, 2 wrong arguments, "
                  "3 cancelled: by Ctrl+C (the message names the areas of the radio's memory already "
                  "written), or before the radio was written (the radio's model was not confirmed, an empty "
                  "or too long list, an ID the radio cannot store, a profile without a cable transfer or "
                  "with "
                  "an unusable memory layout)."));
    return text;
}

int TransferCommand::execute(CommandContext &context, const QCommandLineParser &parser,
                             const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    ConsoleProgress &progress = context.progress();
    // Standard input that holds the list has no answer left in it.
    if (CommandInput::isStandardInput(files.first()) && m_direction == Direction::Write)
        ui.setTerminal(nullptr);
    CsvFileCommands csv(dm, ui, progress);
    // UTF-8 without a question, which --yes would answer: convert --encoding makes a file of another
    // encoding one.
    csv.encoding = TextEncoding::Utf8;
    // Declared before transfer, which is built on it, so it is destroyed after transfer.
    SerialLink link;
    RadioTransferCommands transfer(dm, link, progress);
    m_radio.setPortsOf(transfer, parser);
    // INPUT for a write, OUTPUT for a read.
    const QString &path = files.first();

    if (m_direction == Direction::Write) {
        transfer.setVerifyAfterWrite(parser.isSet(m_verify));
        // The contacts land in dm, from where transfer, built on the same dm, sends them.
        if (!CommandInput::readCsv(csv, ui, dm.texts, path, terminal().standardInput))
            return CliApp::Failure;
        // Works on the list just loaded, so it stands between the file read and the transfer.
        m_fit.fit(dm, err());
        // Created only now, so Ctrl+C while INPUT is read or fitted still acts as it did before.
        // It lives to the end of this block, past the transfer.
        const InterruptCancel interrupt(progress);
        const int exitCode = exitCodeOf(transfer.writeToDevice());
        // A cancelled or failed write reports no count, as part of the list may not have reached
        // the radio.
        if (exitCode == CliApp::Success)
            out() << contactsWithId(dm.contacts) << " contacts written to " << transfer.deviceIdentity()
                  << Qt::endl;
        return exitCode;
    }

    // A tag without a CSV format has no transfer either, and the transfer says so. What would stop OUTPUT
    // from being written is found before a read that may take minutes.
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(dm.profile.tag);
    // Without a family the check is skipped and an empty failure, which tests false, lets the
    // transfer run and report. With one, a problem with OUTPUT ends the command before the radio
    // is touched.
    if (const FileFailure failure = family ? FileWrite::problemBefore(path) : FileFailure{}) {
        ui.showMessage(csv.fileFailureText(true, path, failure), Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    // The lambda limits the interrupt handling to the transfer: when it returns, the earlier
    // SIGINT handling is back, so Ctrl+C during the file write is no longer a mere request to
    // stop.
    const TransferOutcome outcome = [&] {
        const InterruptCancel interrupt(progress);
        return transfer.readFromDevice();
    }();
    // A read with errors is still written, so that nothing that came over is lost; the exit code tells.
    const bool read = outcome == TransferOutcome::Done || outcome == TransferOutcome::DoneWithErrors;
    // From here on family holds a value and can be dereferenced.
    if (!read || !family)
        return exitCodeOf(outcome);
    // The radio holds no list (it has been said): an earlier OUTPUT is not replaced by nothing.
    if (dm.contacts.isEmpty())
        return CliApp::Failure;
    const std::optional<int> written = csv.writeFile(*family, path);
    if (!written)
        return CliApp::Failure;
    out() << *written << " contacts read from " << transfer.deviceIdentity() << " into "
          << CsvFamilies::name(*family) << ": " << path << Qt::endl;
    // Not simply Success: after a read with errors the file is written and the count printed, yet
    // the result is still CliApp::Failure.
    return exitCodeOf(outcome);
}
