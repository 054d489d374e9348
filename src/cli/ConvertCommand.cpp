#include "cli/ConvertCommand.h"

#include "cli/CliApp.h"
#include "cli/ConsoleInteraction.h"
#include "core/config/ConfigValue.h"
#include "core/config/DataFolder.h"
#include "core/config/GlobalSetting.h"
#include "core/config/LengthLimitRange.h"
#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvHeaderProbe.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace {
// The family a header names: one of the four formats' own headers first, then the radio profiles.
std::optional<CsvFamily> recognise(const QStringList &values, const AppConfig &config)
{
    for (int i = 0; i < CsvFamilies::Count; ++i) {
        const auto family = static_cast<CsvFamily>(i);
        if (CsvHeaderProbe::matches(
                values, CsvHeaderProbe::values(QString::fromUtf8(CsvFamilies::headerLine(family)))))
            return family;
    }
    for (const RadioProfileNode &profile : config.profiles()) {
        if (CsvHeaderProbe::matches(
                values, {profile.csvValue1, profile.csvValue2, profile.csvValue3, profile.csvValue4}))
            return CsvFamilies::fromTag(profile.tag.value_or(0));
    }
    return std::nullopt;
}

// Drops every contact whose group is not listed; a contact without a group goes too.
int keepGroups(ContactTable &table, const QSet<qint32> &groups)
{
    QList<qint32> drop;
    bool dropWithoutId = false;
    for (int row = 0; row < table.count(); ++row) {
        const QVariant group = table.value(row, ContactField::Group);
        if (!group.isNull() && groups.contains(group.toInt()))
            continue;
        if (const std::optional<qint32> id = table.idAt(row))
            drop.append(*id);
        else
            dropWithoutId = true;
    }
    int removed = table.removeIds(drop);
    if (dropWithoutId && table.setCurrentRow(*table.locate(std::nullopt))) {
        table.deleteCurrent();
        ++removed;
    }
    return removed;
}
} // namespace

QString ConvertCommand::helpText()
{
    const QString text = QStringLiteral(
        "Usage: velmora-cli convert INPUT OUTPUT --to FORMAT [options]\n"
        "\n"
        "Reads the contact list of a radio CSV file and writes it in the CSV format of another radio\n"
        "(or the same one), with the output settings applied: transliteration to plain ASCII and the\n"
        "length limit. OUTPUT is replaced only when it has been written completely.\n"
        "\n"
        "Formats: at (AT-compatible radios), bluedv (BlueDV; also the RadioID user list), rt4d (RT-4D),\n"
        "baofeng.\n"
        "\n"
        "Options:\n"
        "  --to FORMAT           Format of OUTPUT (required).\n"
        "  --from FORMAT|auto    Format of INPUT. auto (the default) recognises it from the header line:\n"
        "                        the four formats' own headers, then the radio profiles of Config.xml.\n"
        "  --diacritics          Keep diacritics and other non-ASCII letters.\n"
        "  --no-diacritics       Transliterate texts to plain ASCII.\n"
        "  --limit N             Cut texts to N characters (%1 to %2; the AT city to N-1).\n"
        "  --no-limit            Do not cut texts.\n"
        "  --groups LIST         Keep only the contacts of these groups (the first three digits of a\n"
        "                        seven-digit ID, the DMR country code), e.g. --groups 230,231.\n"
        "  --data-dir DIR        Folder of Config.xml, CountryCode.xml and Languages.xml\n"
        "                        (default: the folder of the executable).\n"
        "\n"
        "Without --diacritics/--no-diacritics and --limit/--no-limit the output settings of Config.xml\n"
        "apply, as in the desktop program; a stored limit outside %1 to %2 is replaced by %3, with a\n"
        "warning. Call signs are never cut; the RT-4D call sign is never transliterated. Messages are in\n"
        "the language set in Config.xml.\n"
        "\n"
        "Exit codes: 0 converted, 1 the file could not be read or written (nothing is written then),\n"
        "2 wrong arguments.\n"
        "\n"
        "Example:\n"
        "  velmora-cli convert user.csv radio.csv --from bluedv --to at --no-diacritics --limit 16 \\\n"
        "      --groups 230,231\n");
    return text.arg(LengthLimitRange::Minimum)
        .arg(LengthLimitRange::Maximum)
        .arg(GlobalSettings::LengthLimit.fallback);
}

int ConvertCommand::usageError(const QString &text)
{
    m_err << "velmora-cli: " << text << "\nRun 'velmora-cli convert --help' for the usage." << Qt::endl;
    return CliApp::UsageError;
}

int ConvertCommand::run(const QStringList &arguments, const QString &dataDir)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("FORMAT"),
                                  QStringLiteral("auto"));
    const QCommandLineOption diacritics(QStringLiteral("diacritics"), QString());
    const QCommandLineOption noDiacritics(QStringLiteral("no-diacritics"), QString());
    const QCommandLineOption limit(QStringLiteral("limit"), QString(), QStringLiteral("N"));
    const QCommandLineOption noLimit(QStringLiteral("no-limit"), QString());
    const QCommandLineOption groups(QStringLiteral("groups"), QString(), QStringLiteral("LIST"));
    parser.addOptions({help, to, from, diacritics, noDiacritics, limit, noLimit, groups});
    if (!parser.parse(QStringList{QStringLiteral("convert")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        m_out << helpText();
        m_out.flush();
        return CliApp::Success;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return usageError(QStringLiteral("convert needs an INPUT and an OUTPUT file."));
    if (!parser.isSet(to))
        return usageError(QStringLiteral("--to is required."));
    const std::optional<CsvFamily> target = CsvFamilies::byName(parser.value(to));
    if (!target)
        return usageError(QStringLiteral("unknown format for --to: ") + parser.value(to));
    std::optional<CsvFamily> source;
    if (parser.value(from).compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        source = CsvFamilies::byName(parser.value(from));
        if (!source)
            return usageError(QStringLiteral("unknown format for --from: ") + parser.value(from));
    }
    if (parser.isSet(diacritics) && parser.isSet(noDiacritics))
        return usageError(QStringLiteral("--diacritics and --no-diacritics exclude each other."));
    if (parser.isSet(limit) && parser.isSet(noLimit))
        return usageError(QStringLiteral("--limit and --no-limit exclude each other."));
    std::optional<qint32> limitValue;
    if (parser.isSet(limit)) {
        bool ok = false;
        limitValue = parser.value(limit).toInt(&ok);
        if (!ok || !LengthLimitRange::contains(*limitValue))
            return usageError(QStringLiteral("--limit takes a number from %1 to %2, not %3.")
                                  .arg(LengthLimitRange::Minimum)
                                  .arg(LengthLimitRange::Maximum)
                                  .arg(parser.value(limit)));
    }
    QSet<qint32> keptGroups;
    if (parser.isSet(groups)) {
        const std::optional<QList<qint32>> list = ConfigValue::parseGroupList(parser.value(groups));
        if (!list || list->isEmpty())
            return usageError(
                QStringLiteral("--groups takes group numbers separated by commas, e.g. 230,231."));
        keptGroups = QSet<qint32>(list->begin(), list->end());
    }

    ConsoleInteraction ui(m_err);
    const DataFolder folder = dataDir.isEmpty() ? DataFolder::besideExecutable() : DataFolder(dataDir);
    DataModule dm(folder, ui);
    dm.language = dm.config.read(GlobalSettings::Language);
    dm.texts.load(dm.language, ui);
    dm.texts.applyTextVariables();
    // A stored limit out of range is worth a word only when this run would use it.
    if (!dm.readOutputSettings() && !parser.isSet(limit) && !parser.isSet(noLimit))
        ui.showMessage(dm.texts.storedLimitOutOfRangeMessage, Interaction::MessageKind::Warning);
    if (parser.isSet(diacritics) || parser.isSet(noDiacritics))
        dm.keepDiacritics = parser.isSet(diacritics);
    if (parser.isSet(noLimit))
        dm.limitLength = false;
    if (limitValue) {
        dm.limitLength = true;
        dm.lengthLimit = *limitValue;
    }

    const QString &input = files.at(0);
    const QString &output = files.at(1);
    if (!QFileInfo(input).isFile()) {
        ui.showMessage(QStringLiteral("Cannot read ") + input + QStringLiteral(": no such file."),
                       Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    const std::optional<QString> header = CsvHeaderProbe::readHeaderLine(input);
    if (!header) {
        ui.showMessage(dm.texts.notUtf8Message + QStringLiteral(" (") + input + u')',
                       Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    if (!source) {
        source = recognise(CsvHeaderProbe::values(*header), dm.config);
        if (!source) {
            ui.showMessage(dm.texts.unknownCsvMessage, Interaction::MessageKind::Error);
            return CliApp::Failure;
        }
    }

    NullProgress progress;
    const CsvReadResult read = CsvReader::readFile(*source, input, dm.contacts, progress);
    if (!read.ok) {
        ui.showMessage(
            dm.texts.readErrorMessage +
                QStringLiteral(" (%1, line %2: %3)").arg(input).arg(read.failedLine).arg(read.reason),
            Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    if (!keptGroups.isEmpty())
        keepGroups(dm.contacts, keptGroups);
    if (dm.contacts.isEmpty()) {
        ui.showMessage(dm.texts.emptyListMessage, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }

    QString error;
    if (!CsvWriter::writeFile(*target, dm.contacts, OutputTransform::fromSettings(dm), output, progress,
                              &error)) {
        ui.showMessage(error, Interaction::MessageKind::Error);
        return CliApp::Failure;
    }
    m_out << dm.contacts.count() << " contacts converted from " << CsvFamilies::name(*source) << " to "
          << CsvFamilies::name(*target) << ": " << output << Qt::endl;
    return CliApp::Success;
}
