/*
 * Reads one CSV list into the shared DataModule, cuts it down to the capacity of the selected
 * profile and writes the rest. Reading, fitting and writing all work on dm.contacts in place, so
 * their order is fixed, and the original count must be taken before the fit.
 */
#include "cli/FitCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "core/csv/CsvFileCommands.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"

FitCommand::FitCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("fit"), out, err, terminal)
{
    // execute() indexes both files without a test and relies on this count.
    setFiles(2, QStringLiteral("fit needs an INPUT and an OUTPUT file."));
    addOptions(m_profile);
    addOptions(m_fit);
    addOptions(m_outputFlags);
}

QString FitCommand::helpText() const
{
    return QStringLiteral("Usage: velmora-cli fit --profile NAME|TAG --priority LIST [--my-id ID] INPUT "
                          "OUTPUT\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Reads a CSV contact list and writes as much of it as the profile's radio holds "
                   "(MaxRec of Config.xml), the contacts of the first priority items first, in the "
                   "radio's CSV format (the format of INPUT for a radio without one). Within an item "
                   "that does not fit whole, the lowest IDs are kept, or for nearest the IDs "
                   "nearest to --my-id. %1 - as OUTPUT writes to standard output.")
                   .arg(CommandInput::helpSentence())) +
           QStringLiteral("\nOptions:\n") + ProfileOption::helpLine() + m_fit.helpLines() +
           OutputFlags::helpLines() + dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral("Exit codes: 0 written, 1 the file could not be read or "
                                              "written, 2 wrong arguments (an unknown "
                                              "priority item lists the regions there are).")) +
           QStringLiteral("\nExample:\n"
                          "  velmora-cli fit --profile D878UV --priority FCzSk,FEurope,nearest,rest \\\n"
                          "      --my-id 2301234 user.csv radio.csv\n");
}

int FitCommand::execute(CommandContext &context, const QCommandLineParser &, const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    // Declared before the commands object that refers to it, so it is destroyed after it.
    NullProgress progress;
    CsvFileCommands commands(dm, ui, progress);
    // Set before reading, so that the input is taken as UTF-8.
    commands.encoding = TextEncoding::Utf8;
    const std::optional<CsvFamily> source =
        CommandInput::readCsv(commands, ui, dm.texts, files.at(0), terminal().standardInput);
    if (!source)
        return CliApp::Failure;
    // The fit removes contacts from this same list, so the count is kept now for the "of" figure
    // in the summary.
    const int before = dm.contacts.count();
    QTextStream &summary = summaryStream(files.at(1));
    // A list that already fits is left alone and adds no line to the summary.
    m_fit.fit(dm, summary);
    // The radio's own format wins. A profile tag without a CSV format falls back to the format
    // found when reading, so such a list leaves in the format it came in.
    const CsvFamily target = CsvFamilies::fromTag(dm.profile.tag).value_or(*source);
    const std::optional<int> written = CommandOutput::writeCsv(commands, ui, target, files.at(1), out());
    if (!written)
        return CliApp::Failure;
    // With 5000 contacts read and room for 3000, this reads "3000 of 5000", provided the writer
    // takes them all.
    summary << *written << " of " << before << " contacts written in " << CsvFamilies::name(target) << ": "
            << files.at(1) << Qt::endl;
    return CliApp::Success;
}
