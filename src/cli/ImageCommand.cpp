#include "cli/ImageCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/ConsoleProgress.h"
#include "cli/OutputFlags.h"
#include "cli/ProfileChoice.h"
#include "core/csv/CsvFileCommands.h"
#include "core/csv/OutputTransform.h"
#include "core/files/FileProblem.h"
#include "core/interaction/ScopedProgress.h"
#include "core/transfer/RadioWriteImage.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ImageCommand::helpText()
{
    return QStringLiteral(
               "Usage: velmora-cli image --profile NAME|TAG [options] INPUT OUTPUT\n"
               "\n"
               "Reads a radio CSV file of any format and writes to OUTPUT exactly what 'velmora-cli write'\n"
               "would put into the radio's memory, one line per 16 bytes in the order of writing:\n"
               "    04000000: 22 01 00 00 00 00 00 00 ...\n"
               "the address in eight hexadecimal digits, then the bytes. For an RT-4D the address is the\n"
               "block number times 1024 plus the offset in the block. OUTPUT is replaced only when it has\n"
               "been written completely; - writes to standard output.\n"
               "\n"
               "Options:\n"
               "  --profile NAME|TAG    The radio profile of Config.xml, by its Name or Tag (required).\n") +
           OutputFlags::helpLines() +
           QStringLiteral(
               "  --data-dir DIR        Folder of Config.xml, CountryCode.xml and Languages.xml\n"
               "                        (default: beside the program; ~/.config/velmora when installed).\n"
               "\n"
               "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings\n"
               "of Config.xml apply. Contacts without a TG/DMR ID are left out, with a warning.\n"
               "\n"
               "Exit codes: 0 written, 1 INPUT could not be read, the write would be refused (an\n"
               "empty or too long list, an ID the radio cannot store, a profile without a cable\n"
               "transfer or with an unusable memory layout) or OUTPUT could not be written,\n"
               "2 wrong arguments.\n");
}

int ImageCommand::usageError(const QString &text)
{
    return CliApp::reportUsageError(m_err, QStringLiteral("image"), text);
}

int ImageCommand::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption profileOption(QStringLiteral("profile"), QString(), QStringLiteral("NAME|TAG"));
    OutputFlags outputFlags;
    parser.addOptions({help, profileOption});
    outputFlags.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("image")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText();
        m_out.flush();
        return CliApp::Success;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return usageError(QStringLiteral("image needs an INPUT and an OUTPUT file."));
    if (const QString problem =
            CommandContext::checkProfileCommand(parser, profileOption, outputFlags, dataDir);
        !problem.isEmpty())
        return usageError(problem);

    CommandContext context(m_err, dataDir);
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    if (const QString problem = context.selectProfile(parser, profileOption, outputFlags); !problem.isEmpty())
        return usageError(problem);

    ConsoleProgress progress(m_err, m_terminal.errorIsTerminal);
    progress.setRestingText(dm.texts.contactListStatus);
    ui.setProgress(&progress);
    CsvFileCommands csv(dm, ui, progress);
    const QString &input = files.at(0);
    const QString &output = files.at(1);
    const std::optional<CsvFamily> family =
        csv.recogniseFamily(input, CsvFileCommands::HeaderOrder::FormatHeadersFirst);
    if (!family || !csv.readFile(*family, input))
        return CliApp::Failure;

    // The checks a write makes before anything goes to the radio.
    const InterfaceTexts &texts = dm.texts;
    const SelectedProfile &profile = dm.profile;
    const int count = dm.contacts.count();
    if (count == 0) {
        ui.showMessage(texts.emptyListMessage, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    if (count > profile.maxRecords) {
        ui.showMessage(texts.overLimitMessage1 + QString::number(profile.maxRecords) +
                           texts.overLimitMessage2 + profile.name + texts.overLimitMessage3 +
                           QString::number(qint64(count) - profile.maxRecords) + texts.overLimitMessage4,
                       Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    RadioWriteImage image;
    {
        ScopedProgress building(progress, texts.preparingDataStatus + profile.name, count);
        image = RadioWriteImage::build(dm.contacts, profile,
                                       OutputTransform(dm.keepDiacritics, dm.limitLength, dm.lengthLimit),
                                       &progress);
    }
    if (!image.isValid()) {
        ui.showMessage(image.problemText(texts, profile), Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    if (image.leftOut() > 0)
        ui.showMessage(texts.leftOutOfWriteMessage + QString::number(image.leftOut()),
                       Interaction::MessageKind::Warning);

    if (!writeText(image.image(), output, csv, ui))
        return CliApp::Failure;
    // The summary keeps out of an image sent to standard output.
    QTextStream &summary = output == QLatin1String("-") ? m_err : m_out;
    qsizetype rows = 0;
    for (const MemoryImage::Area &area : image.image().areas())
        rows += area.bytes.size() / MemoryImage::textRowSize;
    summary << image.recordCount() << " contacts for " << profile.name << ", " << rows << " rows: " << output
            << Qt::endl;
    return CliApp::Success;
}

bool ImageCommand::writeText(const MemoryImage &image, const QString &path, const CsvFileCommands &messages,
                             Interaction &ui)
{
    const auto fail = [&](FileFailure failure) {
        ui.showMessage(messages.fileFailureText(true, path, failure), Interaction::MessageKind::Error);
        return false;
    };
    if (path == QLatin1String("-")) {
        m_out.flush();
        QIODevice *device = m_out.device();
        if (!device) {
            // A stream over a string (the tests) takes the text as it is.
            m_out << QString::fromLatin1(image.toText());
            m_out.flush();
            return true;
        }
        auto *file = qobject_cast<QFileDevice *>(device);
        if (!image.writeText(*device) || (file && !file->flush()))
            return fail(file ? FileProblems::fromDevice(*file)
                             : FileFailure{FileProblem::Other, device->errorString()});
        return true;
    }
    if (FileFailure failure = FileProblems::beforeWriting(path))
        return fail(std::move(failure));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe takes the bytes as they come.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !image.writeText(file))
            return fail(FileProblems::fromDevice(file));
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FileFailure failure = FileProblems::fromDevice(file);
        // The temporary file cannot be created when the folder is missing.
        if (failure.problem == FileProblem::Missing)
            failure.problem = FileProblem::MissingFolder;
        return fail(std::move(failure));
    }
    if (!image.writeText(file) || !file.commit()) {
        const FileFailure failure = FileProblems::fromDevice(file);
        file.cancelWriting();
        return fail(failure);
    }
    return true;
}
