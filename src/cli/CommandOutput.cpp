#include "cli/CommandOutput.h"

#include "core/csv/CsvFileCommands.h"
#include "core/files/FileWrite.h"
#include "core/interaction/Interaction.h"
#include "core/transfer/MemoryImage.h"

#include <QFileDevice>

QIODevice *CommandOutput::standardDevice(QTextStream &out)
{
    out.flush();
    return out.device();
}

FileFailure CommandOutput::flushed(QIODevice &device)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && !file->flush())
        return FileProblems::fromDevice(*file);
    return {};
}

std::optional<int> CommandOutput::writeCsv(CsvFileCommands &csv, Interaction &ui, CsvFamily family,
                                           const QString &output, QTextStream &out)
{
    if (!isStandardOutput(output))
        return csv.writeFile(family, output);

    const QString name = QStringLiteral("standard output");
    QIODevice *device = standardDevice(out);
    const std::optional<int> written = device ? csv.writeTo(family, *device, name) : std::nullopt;
    if (!written)
        return std::nullopt;
    if (const FileFailure failure = flushed(*device)) {
        ui.showMessage(csv.fileFailureText(true, name, failure), Interaction::MessageKind::Error);
        return std::nullopt;
    }
    return written;
}

bool CommandOutput::writeImage(const MemoryImage &image, const QString &output, QTextStream &out,
                               const CsvFileCommands &messages, Interaction &ui)
{
    const auto writeText = [&image](QIODevice &device) {
        return image.writeText(device) ? FileFailure{} : FileProblems::ofDevice(device);
    };
    FileFailure failure;
    if (!isStandardOutput(output)) {
        failure = FileWrite::toPath(output, writeText);
    } else if (QIODevice *device = standardDevice(out)) {
        failure = writeText(*device);
        if (!failure)
            failure = flushed(*device);
    } else {
        // A stream over a string (the tests) takes the text as it is.
        out << QString::fromLatin1(image.toText());
        out.flush();
    }
    if (failure)
        ui.showMessage(messages.fileFailureText(true, output, failure), Interaction::MessageKind::Error);
    return !failure;
}
