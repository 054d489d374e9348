/*
 * Lays command-line overrides over the stored output settings in two stages. check rejects
 * contradictory flags and parses the limit into m_limitValue; apply then loads the settings into
 * the data module and overwrites just what the flags name. apply relies on the value check left
 * behind, so the two have to run in that order on the same parser.
 */
#include "cli/OutputFlags.h"

#include "cli/CommandContext.h"
#include "cli/HelpText.h"

#include "core/config/LengthLimitRange.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"

#include <QCommandLineParser>

OutputFlags::OutputFlags()
    : m_diacritics(QStringLiteral("diacritics"), QString()),
      m_noDiacritics(QStringLiteral("no-diacritics"), QString()),
      m_limit(QStringLiteral("limit"), QString(), QStringLiteral("N")),
      m_noLimit(QStringLiteral("no-limit"), QString())
{
}

void OutputFlags::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({m_diacritics, m_noDiacritics, m_limit, m_noLimit});
}

QString OutputFlags::check(const QCommandLineParser &parser)
{
    // A limit from an earlier check must not leak into a later apply.
    m_limitValue.reset();
    if (parser.isSet(m_diacritics) && parser.isSet(m_noDiacritics))
        return QStringLiteral("--diacritics and --no-diacritics exclude each other.");
    if (parser.isSet(m_limit) && parser.isSet(m_noLimit))
        return QStringLiteral("--limit and --no-limit exclude each other.");
    if (parser.isSet(m_limit)) {
        bool ok = false;
        const qint32 value = parser.value(m_limit).toInt(&ok);
        // toInt fails on an empty value and on trailing text such as 12x, so both get the same
        // message as a number out of range.
        if (!ok || !LengthLimitRange::contains(value))
            return QStringLiteral("--limit takes a number from %1 to %2, not %3.")
                .arg(LengthLimitRange::Minimum)
                .arg(LengthLimitRange::Maximum)
                .arg(parser.value(m_limit));
        m_limitValue = value;
    }
    return {};
}

OutputFlags::Applied OutputFlags::apply(const QCommandLineParser &parser, CommandContext &context)
{
    DataModule &data = context.data();
    Interaction &ui = context.ui();
    const bool limitGiven = parser.isSet(m_limit) || parser.isSet(m_noLimit);
    // readOutputSettings stands on the left of && because it does the loading: behind limitGiven,
    // a run with --limit or --no-limit would skip it and lose the other stored settings.
    if (!data.readOutputSettings() && !limitGiven)
        ui.showMessage(data.texts.storedLimitOutOfRangeMessage, Interaction::MessageKind::Warning);
    if (parser.isSet(m_diacritics) || parser.isSet(m_noDiacritics))
        data.keepDiacritics = parser.isSet(m_diacritics);
    // Only the switch is turned off; data.lengthLimit keeps what it held.
    if (parser.isSet(m_noLimit))
        data.limitLength = false;
    if (m_limitValue) {
        data.limitLength = true;
        data.lengthLimit = *m_limitValue;
    }
    return {};
}

QString OutputFlags::helpLines()
{
    return HelpText::item(QStringLiteral("--diacritics"),
                          QStringLiteral("Keep diacritics and other non-ASCII letters.")) +
           HelpText::item(QStringLiteral("--no-diacritics"),
                          QStringLiteral("Transliterate texts to plain ASCII.")) +
           HelpText::item(QStringLiteral("--limit N"),
                          QStringLiteral("Cut texts to N characters (%1 to %2; the AT city to N-1).")
                              .arg(LengthLimitRange::Minimum)
                              .arg(LengthLimitRange::Maximum)) +
           HelpText::item(QStringLiteral("--no-limit"), QStringLiteral("Do not cut texts."));
}
