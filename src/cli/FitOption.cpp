/*
 * Cuts a contact list to a radio's capacity by a priority list from the command line. The work is
 * in three stages that must run in order: check() judges the plain option values, apply() selects
 * the profile if needed and parses the items against the configuration, and fit() shortens the
 * table. m_items gets its value only in apply(), and without it fit() does nothing.
 */
#include "cli/FitOption.h"

#include "cli/CliApp.h"
#include "cli/CommandContext.h"
#include "cli/HelpText.h"
#include "core/fit/ContactFit.h"
#include "core/model/DataModule.h"

#include <QCommandLineParser>
#include <QTextStream>

// The use decides the option's name, and later messages and help take it from m_list, so they show
// --priority or --fit as fits the command.
FitOption::FitOption(Use use)
    : m_use(use), m_list(use == Use::Required ? QStringLiteral("priority") : QStringLiteral("fit"), QString(),
                         QStringLiteral("LIST")),
      m_myIdOption(QStringLiteral("my-id"), QString(), QStringLiteral("ID"))
{
}

void FitOption::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_list);
    parser.addOption(m_myIdOption);
    if (m_use == Use::OptionalWithProfile)
        m_profile.addTo(parser);
}

QString FitOption::check(const QCommandLineParser &parser)
{
    // Results of an earlier check must not survive, or fit() could run with old items.
    m_items.reset();
    m_myId.reset();
    const QString option = QStringLiteral("--") + m_list.names().first();
    if (!parser.isSet(m_list)) {
        if (m_use == Use::Required)
            return option + QStringLiteral(" is required.");
        // Refused because the ID would have no effect without a list.
        if (parser.isSet(m_myIdOption))
            return QStringLiteral("--my-id is used only with --fit.");
        return {};
    }
    m_listText = parser.value(m_list);
    if (parser.isSet(m_myIdOption)) {
        bool ok = false;
        // toInt() also fails beyond 2147483647, so "2301234" passes while "12a", "-5" and
        // "3000000000" are refused. Zero is accepted.
        const qint32 id = parser.value(m_myIdOption).toInt(&ok);
        if (!ok || id < 0)
            return QStringLiteral("--my-id takes a DMR ID, a whole number such as 2301234.");
        m_myId = id;
    }
    if (m_use == Use::OptionalWithProfile)
        return m_profile.check(parser).isEmpty() ? QString() : QStringLiteral("--fit needs --profile.");
    return {};
}

CommandOptions::Applied FitOption::apply(const QCommandLineParser &parser, CommandContext &context)
{
    if (!parser.isSet(m_list))
        return {};
    if (m_use == Use::OptionalWithProfile) {
        const Applied selected = m_profile.apply(parser, context);
        if (!selected.goesOn())
            return selected;
    }
    QString error;
    const QString option = QStringLiteral("--") + m_list.names().first() + QStringLiteral(": ");
    // Parsed here and not in check(), because the items are read against the configuration, which
    // comes with the context.
    m_items = FitPriority::parse(m_listText, context.data().config, &error);
    if (!m_items)
        return {CliApp::UsageError, option + error};
    // The ID is demanded only if an item needs it: "230,rest" works without one, "230,nearest"
    // does not.
    if (!m_myId) {
        for (const FitPriority::Item &item : *m_items) {
            if (item.kind == FitPriority::Item::Kind::Nearest)
                return {CliApp::UsageError, option + QStringLiteral("nearest needs --my-id.")};
        }
    }
    return {};
}

void FitOption::fit(DataModule &dm, QTextStream &summary) const
{
    // A list of exactly maxRecords contacts still fits: with room for 10, ten stay untouched and
    // eleven are cut.
    if (!m_items || dm.contacts.count() <= dm.profile.maxRecords)
        return;
    const ContactFit::Counts counts =
        ContactFit::fitTable(dm.contacts, *m_items, dm.profile.maxRecords, m_myId);
    summary << dm.profile.name << ": " << ContactFit::summaryText(counts, *m_items, dm.texts) << Qt::endl;
}

QString FitOption::helpLines() const
{
    const QString option = QStringLiteral("--") + m_list.names().first() + QStringLiteral(" LIST");
    QString lines = HelpText::item(
        option,
        QStringLiteral("What a list longer than the profile's capacity keeps first, items separated by "
                       "commas: a region of Config/Filter (FCzSk, FEurope, FUSA, FSAm, FJAm, FAsie, "
                       "FAfr, FAus), a group number (230), nearest (the IDs nearest to --my-id), hand "
                       "(contacts added or edited by hand in the window; a file holds none) and rest (all "
                       "others, lowest ID first). "
                       "What no item names is left out."));
    lines += HelpText::item(QStringLiteral("--my-id ID"), QStringLiteral("Your DMR ID, for nearest."));
    // Only here does this class add --profile itself; other commands describe their own.
    if (m_use == Use::OptionalWithProfile)
        lines += HelpText::item(QStringLiteral("--profile NAME|TAG"),
                                QStringLiteral("The radio profile whose capacity --fit fits the list to."));
    return lines;
}
