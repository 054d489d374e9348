#include "cli/CsvOutput.h"

#include "core/csv/CsvFileCommands.h"
#include "core/files/FileProblem.h"
#include "core/interaction/Interaction.h"

#include <QFileDevice>

std::optional<int> CsvOutput::write(CsvFileCommands &csv, Interaction &ui, CsvFamily family,
                                    const QString &output, QTextStream &out)
{
    if (!isStandardOutput(output))
        return csv.writeFile(family, output);

    const QString name = QStringLiteral("standard output");
    out.flush();
    QIODevice *device = out.device();
    const std::optional<int> written = device ? csv.writeTo(family, *device, name) : std::nullopt;
    if (!written)
        return std::nullopt;
    if (auto *file = qobject_cast<QFileDevice *>(device); file && !file->flush()) {
        ui.showMessage(csv.fileFailureText(true, name, FileProblems::fromDevice(*file)),
                       Interaction::MessageKind::Error);
        return std::nullopt;
    }
    return written;
}
