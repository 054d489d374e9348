/*
 * Reads the contact list out of the radio and compares it with what a CSV file would turn into
 * once written there. execute() loads the file into the data module's contacts, builds a write
 * image from them and decodes that image into a separate table of expected contacts. Only then
 * does it clear the module's contacts and let the radio read fill them, because the file's list
 * and the radio's list take turns in dm.contacts. The differences go to the output stream, and the
 * verdict becomes the exit code.
 */
#include "cli/VerifyCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/ConsoleProgress.h"
#include "cli/HelpText.h"
#include "cli/InterruptCancel.h"
#include "core/config/RadioFamily.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/ScopedProgress.h"
#include "core/transfer/RadioListComparison.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/SerialLink.h"

#include <QCommandLineParser>

namespace {

// The fields as the radio CSV files head them.
QString fieldLabel(ContactField field)
{
    // A field without a label here falls back to its ContactFields name, so a change in it still
    // prints with a usable heading.
    switch (field) {
    case ContactField::Group:
        return QStringLiteral("Group");
    case ContactField::CallAlert:
        return QStringLiteral("Call Alert");
    case ContactField::FirstName:
        return QStringLiteral("Name");
    case ContactField::LastName:
        return QStringLiteral("Last Name");
    case ContactField::City:
        return QStringLiteral("City");
    case ContactField::CallType:
        return QStringLiteral("Call Type");
    case ContactField::State:
        return QStringLiteral("State");
    case ContactField::CallSign:
        return QStringLiteral("Callsign");
    case ContactField::Country:
        return QStringLiteral("Country");
    case ContactField::Remarks:
        return QStringLiteral("Remarks");
    default:
        break;
    }
    return ContactFields::name(field);
}

// A null value prints as (none) without quotes and an empty text as "", so the two stay distinct
// in the report.
QString shown(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("(none)") : u'"' + value.toString() + u'"';
}

// An empty list gives an empty text; execute() tests for that first and leaves the whole line out.
QString idList(const QList<qint32> &ids)
{
    QStringList words;
    words.reserve(ids.size());
    for (const qint32 id : ids)
        words << QString::number(id);
    return words.join(QStringLiteral(", "));
}

} // namespace

VerifyCommand::VerifyCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("verify"), out, err, terminal)
{
    setFiles(1, QStringLiteral("verify needs one INPUT file."));
    addOptions(m_profile);
    addOptions(m_radio);
    addOptions(m_outputFlags);
    addOptions(m_trace);
}

QString VerifyCommand::helpText() const
{
    // The %1 sentence is put in before HelpText::paragraph() gets the text, so it is handled as
    // part of that paragraph.
    return QStringLiteral("Usage: velmora-cli verify --profile NAME|TAG [options] INPUT\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Reads the contact list of the radio on the serial cable and compares it with the radio "
                   "CSV file INPUT as 'velmora-cli write' would leave it in the radio (with the output "
                   "settings applied, the name in the radio's one name field, the call sign cut to the "
                   "radio's room). Nothing is written. Lists the contacts missing from the radio, those "
                   "extra "
                   "in it and those changed, field by field, with their counts. Contacts are matched by "
                   "their TG/DMR ID. %1 A question is then answered no, unless --yes answers it.")
                   .arg(CommandInput::helpSentence())) +
           QStringLiteral("\nOptions:\n") + ProfileOption::helpLine() + RadioOptions::helpLines() +
           OutputFlags::helpLines() + TraceOption::helpLines() + dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings of "
               "Config.xml apply. The comparison goes to standard output, progress and messages to standard "
               "error.")) +
           QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Exit codes, as diff(1) has them: 0 the radio holds the list, 1 it holds another, 2 trouble "
               "(wrong arguments, INPUT could not be read or could not be written to this radio, the port "
               "could not be opened, the radio was not found, the read broke off or had errors), 3 "
               "cancelled by Ctrl+C or because the radio's model was not confirmed."));
}

int VerifyCommand::execute(CommandContext &context, const QCommandLineParser &parser,
                           const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    ConsoleProgress &progress = context.progress();
    // Standard input that holds the list has no answer left in it.
    if (CommandInput::isStandardInput(files.first()))
        ui.setTerminal(nullptr);
    CsvFileCommands csv(dm, ui, progress);
    // UTF-8 without a question, which --yes would answer, as write reads it.
    csv.encoding = TextEncoding::Utf8;
    // Returns Trouble rather than CliApp::Failure, because that code is kept for a radio that
    // holds a different list.
    if (!CommandInput::readCsv(csv, ui, dm.texts, files.first(), terminal().standardInput))
        return Trouble;

    const InterfaceTexts &texts = dm.texts;
    const SelectedProfile &profile = dm.profile;
    const RadioFamily::Family family = RadioFamily::of(profile.tag);
    RadioWriteImage image;
    {
        // The inner block ends the life of the progress object once the image is built, before an
        // error message is shown or the radio read reports progress of its own.
        ScopedProgress building(progress, texts.preparingDataStatus + profile.name, dm.contacts.count());
        image = RadioWriteImage::build(dm.contacts, profile, csv.outputTransform(), &progress);
    }
    // An image that cannot be built stops the command here, before the serial link is even
    // created.
    if (!image.isValid()) {
        ui.showMessage(image.problemText(texts, profile), Interaction::MessageKind::Error);
        return Trouble;
    }
    // The expected list is decoded from the image, not copied from the file's contacts. What the
    // image changes to fit the radio is therefore on both sides: a call sign cut to the radio's
    // room is cut in this table too and does not count as a difference.
    ContactTable expected;
    expected.open();
    // RT4D has its own protocol; every other family is decoded as AtCompatible.
    const RadioProtocol::Family protocol =
        family == RadioFamily::RT4D ? RadioProtocol::Family::Rt4d : RadioProtocol::Family::AtCompatible;
    if (!RadioListComparison::appendWrittenContacts(image, protocol, expected)) {
        ui.showMessage(texts.readErrorMessage, Interaction::MessageKind::Error);
        return Trouble;
    }

    // The list read replaces the file's, which is held as the radio would hold it.
    dm.contacts.clear();
    // Declared before the transfer that is given it, so it is destroyed after the transfer.
    SerialLink link;
    RadioTransferCommands transfer(dm, link, progress);
    m_radio.setPortsOf(transfer, parser);
    // The lambda limits the interrupt handling to the read itself: interrupt is gone before the
    // report is printed, and outcome can still be const.
    const TransferOutcome outcome = [&] {
        const InterruptCancel interrupt(progress);
        return transfer.readFromDevice();
    }();
    if (outcome == TransferOutcome::Cancelled)
        return CliApp::Cancelled;
    // Only Cancelled and Failed end the command early; after any other outcome there is a list to
    // compare.
    if (outcome == TransferOutcome::Failed)
        return Trouble;

    // The order of the arguments sets the meaning of the result: missing contacts are in the
    // expected list only, extra ones in the radio only.
    const RadioListComparison comparison = RadioListComparison::compare(expected, dm.contacts);
    QTextStream &report = out();
    if (!comparison.missing().isEmpty())
        report << "Missing from the radio (" << comparison.missing().size()
               << "): " << idList(comparison.missing()) << '\n';
    if (!comparison.extra().isEmpty())
        report << "Extra in the radio (" << comparison.extra().size() << "): " << idList(comparison.extra())
               << '\n';
    // The heading counts contacts, but there is one line per changed field, each starting with the
    // contact's ID. One contact with a new city and a new name gives "Changed (1):" and two lines,
    // such as: 2301234 City: "Brno" in the file, (none) in the radio.
    if (!comparison.changed().isEmpty()) {
        report << "Changed (" << comparison.changed().size() << "):\n";
        for (const RadioListComparison::Changed &changed : comparison.changed()) {
            for (const RadioListComparison::FieldChange &change : changed.fields)
                report << "  " << changed.id << ' ' << fieldLabel(change.field) << ": "
                       << shown(change.expected) << " in the file, " << shown(change.found)
                       << " in the radio\n";
        }
    }
    // The summary is printed even when nothing differs, for example "1000 alike, 0 missing, 0
    // extra, 0 changed: the radio holds the list". Qt::endl also flushes the stream.
    report << comparison.equalCount() << " alike, " << comparison.missing().size() << " missing, "
           << comparison.extra().size() << " extra, " << comparison.changed().size() << " changed: "
           << (comparison.isEqual() ? "the radio holds the list" : "the radio holds another list")
           << Qt::endl;
    if (!comparison.isEqual())
        return CliApp::Failure;
    // Alike as far as it came over; what did not come over sound is trouble.
    return outcome == TransferOutcome::Done ? CliApp::Success : Trouble;
}
