/*
 * Compares two contact lists and reports the contacts added, removed and changed as text, CSV or
 * JSON. execute reads both files, has ListDifference compare them and wraps the result with both
 * tables in a Report, which the writer chosen by checkOptions then prints. The difference holds
 * row numbers rather than contacts, so a row must be looked up in the table it belongs to, and
 * neither table may change until the report is written. The exit status carries the result too:
 * alike, different or trouble.
 */
#include "cli/DiffCommand.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/CommandInput.h"
#include "cli/FieldNames.h"
#include "cli/HelpText.h"
#include "cli/ListPair.h"
#include "core/csv/CsvFileCommands.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/update/ListDifference.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A missing ID becomes JSON null, which is what a default QJsonValue is, so it cannot be taken for
// an ID of 0.
QJsonValue idValue(const std::optional<qint32> &id)
{
    return id ? QJsonValue(*id) : QJsonValue();
}

QString idText(const std::optional<qint32> &id)
{
    return id ? QString::number(*id) : QStringLiteral("(no ID)");
}

// Adds the quotes and escapes nothing. That is enough for the text report; csvValue has to double
// inner quotes before calling it.
QString quoted(const QString &value)
{
    return u'"' + value + u'"';
}

// A CSV value: quoted when it holds a separator, a quote or a line end.
QString csvValue(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: a "b" c becomes "a ""b"" c". A value with only a comma or a line end passes through the
    // replacement unchanged and is just enclosed.
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return quoted(doubled);
}

// A difference with the two lists it was made of, as the three forms of the report read it.
struct Report
{
    // These are references, so the difference and both tables have to outlive the report; in
    // execute all of them last until the writer has returned.
    const ListDifference &d;
    const ContactTable &current;
    const ContactTable &newer;
    // With a single name column, the name is shown joined and the last name not on its own.
    bool joinedNames;

    // The fields a changed contact shows, in table order.
    QList<ContactField> shownFields(ListDifference::FieldMask fields) const
    {
        QList<ContactField> shown;
        for (const ContactField field : ListDifference::fields()) {
            // For a mask with first name, last name and city, joined names give first name and
            // city, as the first name's entry then shows the whole name. Without joining, all
            // three are given.
            if ((fields & ListDifference::bit(field)) && !(joinedNames && field == ContactField::LastName))
                shown << field;
        }
        return shown;
    }
    // A value as the reports give it; a number without a value is null.
    static QVariant value(const ContactTable &table, int row, ContactField field, bool joined)
    {
        // The joined name takes the place of the first name. The flag is a parameter because this
        // method is static and cannot read joinedNames; callers pass the report's own.
        if (joined && field == ContactField::FirstName)
            return ListDifference::joinedName(table.view(row));
        return table.value(row, field);
    }
    QJsonValue jsonValue(const ContactTable &table, int row, ContactField field) const
    {
        const QVariant v = value(table, row, field, joinedNames);
        // Without this test a missing number would go through toInt and come out as 0, which a
        // program could not tell from a real value.
        if (v.isNull())
            return QJsonValue();
        return ContactFields::isText(field) ? QJsonValue(v.toString()) : QJsonValue(v.toInt());
    }
    // For an added or removed contact there is no old and new to compare, so it goes through all
    // the fields of the difference, not just a changed selection.
    QJsonObject contactObject(const ContactTable &table, int row) const
    {
        QJsonObject object{{QStringLiteral("id"), idValue(table.idAt(row))}};
        for (const ContactField field : ListDifference::fields())
            object.insert(FieldNames::name(field), jsonValue(table, row, field));
        return object;
    }
};

// What a contact is to a reader at a glance: its call sign, name and city.
QString contactLine(const ContactTable &table, int row)
{
    const ContactView c = table.view(row);
    QString line = QStringLiteral("  ") + idText(c.id);
    for (const QStringView part : {c.callSign, c.firstName, c.lastName, c.city}) {
        // Empty parts are skipped together with their blank, so no gap shows: ID 2300001, call
        // sign X1ABC, first name Jan, no last name and city Brno give "  2300001 X1ABC Jan Brno".
        if (!part.isEmpty())
            line += u' ' + part.toString();
    }
    return line;
}

// Sections without contacts are left out, but the closing count is written even for equal lists,
// so the output is never empty.
void writeText(QTextStream &out, const Report &r)
{
    const ListDifference &d = r.d;
    if (!d.added().empty()) {
        out << "Added (" << d.added().size() << "):\n";
        // Added rows are numbers in the newer table and removed ones in the current table;
        // swapping the two would print other contacts or run past the end.
        for (const int row : d.added())
            out << contactLine(r.newer, row) << '\n';
    }
    if (!d.removed().empty()) {
        out << "Removed (" << d.removed().size() << "):\n";
        for (const int row : d.removed())
            out << contactLine(r.current, row) << '\n';
    }
    if (!d.changed().empty()) {
        out << "Changed (" << d.changed().size() << "):\n";
        for (const ListDifference::Changed &changed : d.changed()) {
            // Contacts are matched by ID, so the current row's ID stands for both sides.
            const QString id = idText(r.current.idAt(changed.currentRow));
            // Each changed field takes a line of its own with the ID repeated: a contact with
            // three shown fields gives three lines, yet counts once in the heading.
            for (const ContactField field : r.shownFields(changed.fields)) {
                out << "  " << id << ' ' << FieldNames::name(field) << ": "
                    << quoted(Report::value(r.current, changed.currentRow, field, r.joinedNames).toString())
                    << " -> "
                    << quoted(Report::value(r.newer, changed.newRow, field, r.joinedNames).toString());
                // The mark belongs to the call sign, so it is put on that line alone and not on
                // the contact's other fields. The line end is written separately to leave room for
                // it.
                if (field == ContactField::CallSign && changed.reassigned)
                    out << " (the ID may belong to another person now)";
                out << '\n';
            }
        }
    }
    out << d.unchangedCount() << " unchanged, " << d.added().size() << " added, " << d.removed().size()
        << " removed, " << d.changed().size() << " changed (" << d.reassignedCount()
        << " with another call sign)" << Qt::endl;
}

// Each row has the six columns of the header. An added or removed contact takes one row with
// field, old and new empty, hence the four commas between its ID and the 0; a changed contact
// takes one row per shown field.
void writeCsv(QTextStream &out, const Report &r)
{
    out << "change,id,field,old,new,reassigned\n";
    // A missing ID is left empty here, not written as "(no ID)", so the column holds nothing but
    // numbers.
    const auto idOf = [](const ContactTable &table, int row) {
        const std::optional<qint32> id = table.idAt(row);
        return id ? QString::number(*id) : QString();
    };
    for (const int row : r.d.added())
        out << "added," << idOf(r.newer, row) << ",,,,0\n";
    for (const int row : r.d.removed())
        out << "removed," << idOf(r.current, row) << ",,,,0\n";
    for (const ListDifference::Changed &changed : r.d.changed()) {
        for (const ContactField field : r.shownFields(changed.fields)) {
            // The flag is 1 only on the call sign's row. A contact with a new call sign and a new
            // city gives 1 on the first and 0 on the second.
            const bool reassigned = field == ContactField::CallSign && changed.reassigned;
            // Only the old and new values pass through csvValue. The ID is digits or nothing, and
            // the field name is written as it is, so a name must hold no comma or quote.
            out << "changed," << idOf(r.current, changed.currentRow) << ',' << FieldNames::name(field) << ','
                << csvValue(Report::value(r.current, changed.currentRow, field, r.joinedNames).toString())
                << ',' << csvValue(Report::value(r.newer, changed.newRow, field, r.joinedNames).toString())
                << ',' << (reassigned ? 1 : 0) << '\n';
        }
    }
    // The rows end in plain '\n', which does not flush a QTextStream, so the buffer is sent out
    // here.
    out.flush();
}

// The whole document is built in memory and written at once. All four keys are present even when
// the lists are equal, with empty arrays, so a reader need not test for them.
void writeJson(QTextStream &out, const Report &r)
{
    QJsonArray added;
    for (const int row : r.d.added())
        added.append(r.contactObject(r.newer, row));
    QJsonArray removed;
    for (const int row : r.d.removed())
        removed.append(r.contactObject(r.current, row));
    QJsonArray changedList;
    for (const ListDifference::Changed &changed : r.d.changed()) {
        QJsonObject fields;
        for (const ContactField field : r.shownFields(changed.fields)) {
            fields.insert(
                FieldNames::name(field),
                QJsonObject{{QStringLiteral("old"), r.jsonValue(r.current, changed.currentRow, field)},
                            {QStringLiteral("new"), r.jsonValue(r.newer, changed.newRow, field)}});
        }
        // Here the reassigned flag belongs to the contact as a whole, unlike in the CSV, where it
        // stands on the call sign's row.
        changedList.append(QJsonObject{{QStringLiteral("id"), idValue(r.current.idAt(changed.currentRow))},
                                       {QStringLiteral("reassigned"), changed.reassigned},
                                       {QStringLiteral("fields"), fields}});
    }
    // The count is stored as a double, which holds whole numbers exactly up to 2^53.
    const QJsonObject document{{QStringLiteral("added"), added},
                               {QStringLiteral("removed"), removed},
                               {QStringLiteral("changed"), changedList},
                               {QStringLiteral("unchanged"), double(r.d.unchangedCount())}};
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    out.flush();
}

} // namespace

DiffCommand::DiffCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal)
    : Command(QStringLiteral("diff"), out, err, terminal),
      m_format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"), QStringLiteral("text"))
{
    setFiles(2, QStringLiteral("diff needs an OLD and a NEW file."));
    addOption(m_format);
}

QString DiffCommand::helpText() const
{
    return QStringLiteral("Usage: velmora-cli diff OLD NEW [--format text|csv|json]\n\n") +
           HelpText::paragraph(
               QStringLiteral(
                   "Compares the contact list of the radio CSV file NEW with that of OLD, contact by "
                   "contact, matched by their TG/DMR ID: the contacts added (only in NEW), removed (only "
                   "in OLD) and changed, field by field, with the count of those unchanged. A call sign "
                   "of another under the same ID is marked: the ID may have passed to another person. "
                   "Only the fields both files' formats carry are compared. Each file may be of any "
                   "format; a file with a TG/DMR ID twice is refused. %1")
                   .arg(ListPair::standardInputSentence())) +
           QStringLiteral("\nOptions:\n") +
           HelpText::item(QStringLiteral("--format FORMAT"),
                          QStringLiteral("text (the default) to read; csv (change,id,field,old,new,"
                                         "reassigned) or json for programs.")) +
           dataDirHelpLines() + QStringLiteral("\n") +
           HelpText::paragraph(QStringLiteral("Fields: ") + FieldNames::all() + u'.') + QStringLiteral("\n") +
           HelpText::paragraph(
               QStringLiteral("Exit codes, as diff(1) has them: 0 the lists are alike, 1 they differ, 2 "
                              "trouble (wrong arguments, a file that cannot be read)."));
}

QString DiffCommand::checkOptions(const QCommandLineParser &parser)
{
    // Lower case is used for the comparison only, so "JSON" is accepted while the complaint
    // repeats what was typed. Without --format the parser gives the default, "text".
    const QString format = parser.value(m_format).toLower();
    if (format == QLatin1String("text"))
        m_chosen = Format::Text;
    else if (format == QLatin1String("csv"))
        m_chosen = Format::Csv;
    else if (format == QLatin1String("json"))
        m_chosen = Format::Json;
    else
        return QStringLiteral("unknown format for --format: ") + parser.value(m_format);
    return {};
}

int DiffCommand::execute(CommandContext &context, const QCommandLineParser &, const QStringList &files)
{
    // Standard input can be read through only once, so "diff - -" would leave nothing for the
    // second list. It is refused before any file is read.
    if (CommandInput::isStandardInput(files.at(0)) && CommandInput::isStandardInput(files.at(1)))
        return usageError(QStringLiteral("OLD and NEW cannot both be standard input."));
    DataModule &dm = context.data();
    ConsoleInteraction &ui = context.ui();
    NullProgress progress;
    CsvFileCommands csv(dm, ui, progress);
    // This command has no encoding option, so both files are read as UTF-8.
    csv.encoding = TextEncoding::Utf8;
    ListPair lists;
    // Trouble and not CliApp::Failure, because Failure is the status for lists that differ, and a
    // script has to tell the two apart.
    if (!lists.read(csv, dm, ui, files.at(0), files.at(1), terminal().standardInput))
        return Trouble;

    // Asked for only after the read, since the options depend on which fields both files carry.
    const ListDifference::Options comparison = lists.comparison();
    const ListDifference difference = ListDifference::compare(dm.contacts, lists.newer(), comparison);
    const Report report{difference, dm.contacts, lists.newer(), comparison.joinedNames};
    switch (m_chosen) {
    case Format::Text:
        writeText(out(), report);
        break;
    case Format::Csv:
        writeCsv(out(), report);
        break;
    case Format::Json:
        writeJson(out(), report);
        break;
    }
    // A difference is a result and not an error, yet it ends in Failure: one added contact is
    // enough for it, and Success means that the lists are alike.
    return difference.isEqual() ? CliApp::Success : CliApp::Failure;
}
