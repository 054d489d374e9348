/*
 * Turns two contact lists into one written file: checkOptions settles the kept fields and the
 * target format, then execute reads both lists, compares them, applies the chosen differences to
 * OLD's list in the data module and writes that list out. The comparison decides which fields can
 * be taken at all, and the options narrow that set further. m_kept and m_target carry the parsed
 * options from one method to the other, so checkOptions has to succeed before execute runs.
 */
#include "cli/MergeCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/FieldNames.h"
#include "cli/HelpText.h"
#include "cli/ListPair.h"
#include "core/csv/CsvFileCommands.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/update/ListMerge.h"

#include <QCommandLineParser>

namespace {

// Builds the default of --keep as text from the bits of defaultOwnedFields, in the order of
// ListDifference::fields. The same string serves the parser and the help, and it has to be one
// that FieldNames::parse accepts, since checkOptions parses it like a user's value.
QString defaultKept()
{
    QStringList names;
    for (const ContactField field : ListDifference::fields()) {
        if (ListMerge::defaultOwnedFields() & ListDifference::bit(field))
            names << FieldNames::name(field);
    }
    return names.join(u',');
}

} // namespace

MergeCommand::MergeCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("merge"), out, err, terminal),
      m_keep(QStringLiteral("keep"), QString(), QStringLiteral("FIELDS"), defaultKept()),
      m_dropRemoved(QStringLiteral("drop-removed"), QString()),
      m_to(QStringLiteral("to"), QString(), QStringLiteral("FORMAT"))
{
    setFiles(3, QStringLiteral("merge needs an OLD, a NEW and an OUTPUT file."));
    addOption(m_keep);
    addOption(m_dropRemoved);
    addOption(m_to);
    addOptions(m_outputFlags);
}

QString MergeCommand::helpText() const
{
    return QStringLiteral("Usage: velmora-cli merge OLD NEW OUTPUT [options]\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Updates the contact list of the radio CSV file OLD from the newer list NEW and writes "
                   "it to OUTPUT: the contacts only in NEW are added, those in both take NEW's values "
                   "except in the kept fields, and those only in OLD stay unless --drop-removed is given. "
                   "Contacts are matched by their TG/DMR ID; only the fields both files' formats carry "
                   "are taken. A NEW with a TG/DMR ID twice is refused. %1 OUTPUT is replaced only once "
                   "written completely; - writes to standard output.")
                   .arg(ListPair::standardInputSentence())) +
           QStringLiteral("\nOptions:\n") +
           HelpText::item(
               QStringLiteral("--keep FIELDS"),
               QStringLiteral("Fields that keep OLD's values, comma-separated, or none (default: ") +
                   defaultKept() + QStringLiteral(").")) +
           HelpText::item(QStringLiteral("--drop-removed"),
                          QStringLiteral("Leave out the contacts that NEW does not hold.")) +
           HelpText::item(QStringLiteral("--to FORMAT"),
                          QStringLiteral("Format of OUTPUT: at, bluedv, rt4d or baofeng (default: OLD's).")) +
           OutputFlags::helpLines() + dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral("Fields: ") + FieldNames::all() + u'.') + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral(
               "Exit codes: 0 merged, 1 a file could not be read or written, 2 wrong arguments."));
}

QString MergeCommand::checkOptions(const QCommandLineParser &parser)
{
    QString unknown;
    // Without --keep, value() yields the default given in the constructor, so this path also runs
    // when the option is absent.
    const std::optional<ListDifference::FieldMask> kept = FieldNames::parse(parser.value(m_keep), &unknown);
    if (!kept)
        return QStringLiteral("unknown field for --keep: ") + unknown;
    m_kept = *kept;
    // Cleared first, so that a format from an earlier call cannot survive when --to is absent.
    m_target.reset();
    if (parser.isSet(m_to)) {
        m_target = CsvFamilies::byName(parser.value(m_to));
        if (!m_target)
            return QStringLiteral("unknown format for --to: ") + parser.value(m_to);
    }
    return {};
}

int MergeCommand::execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files)
{
    // Checked before any read: the first read of standard input would consume it and leave nothing
    // for the second.
    if (CommandInput::isStandardInput(files.at(0)) && CommandInput::isStandardInput(files.at(1)))
        return usageError(QStringLiteral("OLD and NEW cannot both be standard input."));
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    NullProgress progress;
    CsvFileCommands csv(dm, ui, progress);
    csv.encoding = TextEncoding::Utf8;
    ListPair lists;
    if (!lists.read(csv, dm, ui, files.at(0), files.at(1), terminal().standardInput))
        return CliApp::Failure;

    const ListDifference::Options comparison = lists.comparison();
    // OLD's list is dm.contacts here, so the difference describes it as it was before apply
    // changes it.
    const ListDifference difference = ListDifference::compare(dm.contacts, lists.newer(), comparison);
    ListMerge merge(difference);
    // A local copy, so the widening for joined names below leaves the parsed option alone: --keep
    // with only the first name then keeps the last name too.
    ListDifference::FieldMask kept = m_kept;
    const ListDifference::FieldMask names =
        ListDifference::bit(ContactField::FirstName) | ListDifference::bit(ContactField::LastName);
    // One name column: the first and last name are kept or taken together.
    if (comparison.joinedNames && (kept & names))
        kept |= names;
    // A field is taken when both formats carry it and it is not kept: with compared 0111 and kept
    // 0100 in binary, 0011 is taken. A kept field outside compared has no effect.
    merge.setTakenFields(comparison.compared & ~kept);
    merge.setTicked(ListMerge::Category::Removed, parser.isSet(m_dropRemoved));
    const qsizetype unchanged = difference.unchangedCount();
    const qsizetype reassigned = difference.reassignedCount();
    // Contacts only in OLD that are not ticked for removal. With 5 of them, all ticked gives 0 and
    // none ticked gives 5.
    const int stayed = int(difference.removed().size()) - merge.tickedCount(ListMerge::Category::Removed);
    const ListMerge::Outcome outcome = merge.apply(dm.contacts, lists.newer());

    const CsvFamily target = m_target.value_or(lists.oldFamily());
    const QString &output = files.at(2);
    const std::optional<int> written = CommandOutput::writeCsv(csv, ui, target, output, out());
    if (!written)
        return CliApp::Failure;
    summaryStream(output) << *written << " contacts written to " << output << " ("
                          << CsvFamilies::name(target) << "): " << outcome.added << " added, "
                          << outcome.changed << " changed (" << reassigned << " with another call sign), "
                          << outcome.removed << " removed, " << stayed << " not in NEW kept, " << unchanged
                          << " unchanged" << Qt::endl;
    return CliApp::Success;
}
