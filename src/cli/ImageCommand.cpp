#include "cli/ImageCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/ConsoleProgress.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/ScopedProgress.h"
#include "core/transfer/RadioWriteImage.h"

ImageCommand::ImageCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("image"), out, err, terminal)
{
    setFiles(2, QStringLiteral("image needs an INPUT and an OUTPUT file."));
    addOptions(m_profile);
    addOptions(m_outputFlags);
}

QString ImageCommand::helpText() const
{
    return QStringLiteral("Usage: velmora-cli image --profile NAME|TAG [options] INPUT OUTPUT\n\n") +
           HelpText::paragraph(QStringLiteral("Reads a radio CSV file of any format and writes to OUTPUT "
                                              "exactly what 'velmora-cli write' would put into the radio's "
                                              "memory, one line per 16 bytes in the order of writing:")) +
           QStringLiteral("    04000000: 22 01 00 00 00 00 00 00 ...\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "the address in eight hexadecimal digits, then the bytes. For an RT-4D the address "
                   "is the block number times 1024 plus the offset in the block. OUTPUT is replaced "
                   "only when it has been written completely; - writes to standard output. %1")
                   .arg(CommandInput::helpSentence())) +
           QStringLiteral("\nOptions:\n") + ProfileOption::helpLine() + OutputFlags::helpLines() +
           dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(
               QStringLiteral("Without --diacritics/--no-diacritics and --limit/--no-limit the output "
                              "settings of Config.xml "
                              "apply. Contacts without a TG/DMR ID are left out, with a warning.")) +
           QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Exit codes: 0 written, 1 INPUT could not be read, the write would be refused (an empty or "
               "too "
               "long list, an ID the radio cannot store, a profile without a cable transfer or with an "
               "unusable memory layout) or OUTPUT could not be written, 2 wrong arguments."));
}

int ImageCommand::execute(CommandContext &context, const QCommandLineParser &, const QStringList &files)
{
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    ConsoleProgress &progress = context.progress();
    CsvFileCommands csv(dm, ui, progress);
    // UTF-8 without a question: convert --encoding makes a file of another encoding one.
    csv.encoding = TextEncoding::Utf8;
    const QString &input = files.at(0);
    const QString &output = files.at(1);
    if (!CommandInput::readCsv(csv, ui, dm.texts, input, terminal().standardInput))
        return CliApp::Failure;

    // The checks a write makes before anything goes to the radio.
    const InterfaceTexts &texts = dm.texts;
    const SelectedProfile &profile = dm.profile;
    const int count = dm.contacts.count();
    if (const QString problem = RadioWriteImage::listProblemText(count, texts, profile); !problem.isEmpty()) {
        ui.showMessage(problem, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    RadioWriteImage image;
    {
        ScopedProgress building(progress, texts.preparingDataStatus + profile.name, count);
        image = RadioWriteImage::build(dm.contacts, profile, csv.outputTransform(), &progress);
    }
    if (!image.isValid()) {
        ui.showMessage(image.problemText(texts, profile), Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    if (image.leftOut() > 0)
        ui.showMessage(texts.leftOutOfWriteMessage + QString::number(image.leftOut()),
                       Interaction::MessageKind::Warning);

    if (!CommandOutput::writeImage(image.image(), output, out(), csv, ui))
        return CliApp::Failure;
    qsizetype rows = 0;
    for (const MemoryImage::Area &area : image.image().areas())
        rows += area.bytes.size() / MemoryImage::textRowSize;
    summaryStream(output) << image.recordCount() << " contacts for " << profile.name << ", " << rows
                          << " rows: " << output << Qt::endl;
    return CliApp::Success;
}
