#include "cli/CommandInput.h"

#include "core/csv/CsvFileCommands.h"
#include "core/files/FileProblem.h"
#include "core/interaction/Interaction.h"
#include "core/lang/InterfaceTexts.h"
#include "core/online/UserListDownload.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

static_assert(CommandInput::MaxStandardInputBytes == UserListDownload::Limits{}.maxBodyBytes);

namespace {

constexpr qint64 megabyte = 1024 * 1024;

// The bytes of `in` up to its end, or one byte more than `maxBytes` at most; the failure of a read, or none.
FileFailure readWhole(QIODevice &in, qint64 maxBytes, QByteArray &bytes)
{
    constexpr qint64 pieceBytes = megabyte;
    for (;;) {
        const qsizetype had = bytes.size();
        const qint64 wanted = std::min(pieceBytes, maxBytes + 1 - had);
        bytes.resize(had + qsizetype(wanted));
        errno = 0;
        const qint64 read = in.read(bytes.data() + had, wanted);
        const int error = errno;
        if (read < 0) {
            bytes.resize(had);
            return FileProblems::ofDevice(in, error);
        }
        bytes.resize(had + qsizetype(read));
        if (read == 0 || bytes.size() > maxBytes)
            return {};
    }
}

} // namespace

std::optional<CsvFamily> CommandInput::readCsv(CsvFileCommands &csv, Interaction &ui,
                                               const InterfaceTexts &texts, const QString &input,
                                               QIODevice *in, std::optional<CsvFamily> family,
                                               qint64 maxBytes)
{
    using Order = CsvFileCommands::HeaderOrder;
    if (!isStandardInput(input)) {
        if (family)
            return csv.readFile(*family, input) ? family : std::nullopt;
        return csv.readRecognised(input, Order::FormatHeadersFirst);
    }

    QByteArray bytes;
    // A closed standard input gives no system text of its own; the message names it all the same.
    FileFailure failure{FileProblem::Other, QString()};
    if (in)
        failure = readWhole(*in, maxBytes, bytes);
    if (!failure && bytes.size() > maxBytes) {
        // Rounded up, so that a bound below a megabyte does not read as none.
        failure = {FileProblem::Other,
                   texts.standardInputTooLargeReason + QString::number((maxBytes + megabyte - 1) / megabyte)};
    }
    if (failure) {
        ui.showMessage(csv.fileFailureText(false, texts.standardInputName, failure),
                       Interaction::MessageKind::Error);
        return std::nullopt;
    }
    if (family)
        return csv.readBytes(*family, bytes, texts.standardInputName) ? family : std::nullopt;
    return csv.readRecognised(bytes, texts.standardInputName, Order::FormatHeadersFirst);
}

QString CommandInput::helpSentence()
{
    return QStringLiteral("An INPUT of - is read from standard input (at most %1 MB).")
        .arg(MaxStandardInputBytes / megabyte);
}
