/*
 * Holds one table of editable settings, checks the text typed for each and saves those that
 * changed. The table's order ties the steps together: current() and apply() work on lists in which
 * text i belongs to row i of fields(). A caller takes the list from current(), lets a copy be
 * edited and passes both to apply(), which compares, checks every changed text and only then
 * stores. The authority file has no configuration element, so its path comes in and goes out
 * through the caller.
 */
#include "core/settings/ConnectionSettingsCommands.h"

#include "core/config/AppConfig.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/online/RegionFilter.h"
#include "core/online/UserListCommands.h"
#include "core/online/UserListDownload.h"
#include "core/online/WebSite.h"

#include <QFileInfo>
#include <QUrl>

namespace {

using Kind = ConnectionSettingsCommands::Kind;
using Problem = ConnectionSettingsCommands::Problem;

// Any kind but an address gives Filter, the authority included, so callers must single the
// authority out first: current() does so by its null element, apply() by its kind.
const char *sectionOf(Kind kind)
{
    return kind == Kind::Address ? "Web" : "Filter";
}

// How a field's text is compared and stored: a region list may have been wrapped over lines by hand, and
// blanks around an address or a path are never meant.
QString normalised(Kind kind, const QString &text)
{
    // simplified() also turns inner line breaks into single blanks, so "262,\n  263" becomes "262,
    // 263"; trimmed() leaves the inside of an address or path alone.
    return kind == Kind::RegionList ? text.simplified() : text.trimmed();
}

// Takes only the digits 0 to 9, so "-5", which toLongLong() would read, is reported as no group
// number rather than as out of range.
bool isDecimal(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

const QList<ConnectionSettingsCommands::Field> &ConnectionSettingsCommands::fields()
{
    // Built on the first call and kept for the run, so references to its rows stay valid. find()
    // is dereferenced unchecked because its table holds both indexes.
    static const QList<Field> table = [] {
        QList<Field> rows{
            {Kind::Address, UserListCommands::addressElement, QStringLiteral("edSetBrandMeister"), "Label",
             "setLbBrandMeister"},
            {Kind::Address, WebSite::find(WebSite::Odska)->configElement, QStringLiteral("edSetOdska"),
             "Label", "setLbOdska"},
            {Kind::Address, WebSite::find(WebSite::HamDmrCz)->configElement, QStringLiteral("edSetHamDmrCz"),
             "Label", "setLbHamDmr"},
        };
        // A region's box is named after its element, which cannot change, rather than after its caption.
        for (const RegionFilter::Item &item : RegionFilter::items()) {
            // An item without an element has nothing to read or write under Config/Filter, so it
            // gets no row.
            if (item.element)
                rows.append({Kind::RegionList, item.element, u"edSet" + QLatin1StringView(item.element),
                             "NavBar", item.textKey});
        }
        // Must stay the last row, because authorityField() finds it by position.
        rows.append({Kind::Authority, nullptr, QStringLiteral("edSetCaFile"), "Label", "setLbCaFile"});
        return rows;
    }();
    return table;
}

qsizetype ConnectionSettingsCommands::authorityField()
{
    return fields().size() - 1;
}

ConnectionSettingsCommands::Check ConnectionSettingsCommands::checkAddress(QStringView text)
{
    const QString address = text.trimmed().toString();
    if (address.isEmpty())
        return {Problem::Empty, {}};
    // The default tolerant mode would repair some malformed texts, such as one with a blank in the
    // path; strict mode refuses them.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return {Problem::NoAddress, {}};
    // A text like "server/login.php" parses as a valid relative URL with an empty scheme, so it
    // gets past isValid() and is refused here.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {Problem::NotWebScheme, {}};
    // "http:/login.php" has a proper scheme but names no server.
    if (url.host().isEmpty())
        return {Problem::NoHost, {}};
    return {};
}

ConnectionSettingsCommands::Check ConnectionSettingsCommands::checkRegionList(QStringView text)
{
    // Needed because empty pieces are skipped: a text of commas alone would otherwise pass with no
    // group in it.
    bool anyGroup = false;
    for (QStringView piece : text.tokenize(u',')) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        if (!isDecimal(piece))
            return {Problem::NotGroupNumber, piece.toString()};
        // Leading zeros aside, a number of more than three digits is out of range whatever its size.
        bool fits = false;
        // "007" gives 7 and passes, while "0" and "1000" fall outside the range. Digits too many
        // for 64 bits clear `fits` and are reported the same way.
        const qint64 group = piece.toLongLong(&fits);
        if (!fits || group < firstGroup || group > lastGroup)
            return {Problem::GroupOutOfRange, piece.toString()};
        anyGroup = true;
    }
    if (!anyGroup)
        return {Problem::Empty, {}};
    return {};
}

ConnectionSettingsCommands::Check ConnectionSettingsCommands::checkAuthority(const QString &path)
{
    const QString file = path.trimmed();
    // Unlike the other kinds, an empty text is valid here: apply() turns it into an empty
    // certificate list.
    if (file.isEmpty())
        return {};
    if (!QFileInfo(file).isFile())
        return {Problem::NoFile, {}};
    // The certificates read here serve only the check; apply() reads the file again to install
    // them.
    if (UserListDownload::certificatesFromFile(file).isEmpty())
        return {Problem::NoCertificate, {}};
    return {};
}

ConnectionSettingsCommands::Check ConnectionSettingsCommands::check(Kind kind, const QString &text)
{
    switch (kind) {
    case Kind::Address:
        return checkAddress(text);
    case Kind::RegionList:
        return checkRegionList(text);
    case Kind::Authority:
        return checkAuthority(text);
    }
    return {};
}

// Only references are kept, so all three objects must outlive this one.
ConnectionSettingsCommands::ConnectionSettingsCommands(DataModule &dm, Interaction &ui,
                                                       UserListCommands &userList)
    : m_dm(dm), m_ui(ui), m_userList(userList)
{
}

ConnectionSettingsCommands::Values ConnectionSettingsCommands::current(const QString &authorityFile) const
{
    Values values;
    for (const Field &field : fields()) {
        // An element the configuration lacks shows as an empty text, which apply() does not refuse
        // as long as it stays empty.
        const QString text =
            field.element ? m_dm.config.readText(sectionOf(field.kind), field.element).value_or(QString())
                          : authorityFile;
        // Normalised the same way as the edited text in apply(); otherwise stray blanks in the
        // stored text would make an untouched field count as changed.
        values.append(normalised(field.kind, text));
    }
    return values;
}

ConnectionSettingsCommands::Outcome ConnectionSettingsCommands::apply(const Values &before,
                                                                      const Values &after)
{
    const QList<Field> &table = fields();
    // The assertion is gone in release builds, where value(i) gives an empty text for a position
    // the list lacks.
    Q_ASSERT(before.size() == table.size() && after.size() == table.size());

    Outcome outcome;
    QStringList wrong;
    QList<qsizetype> changed;
    // This pass only collects, and goes on after the first problem, so one message can name every
    // wrong field before anything is stored.
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString text = normalised(table[i].kind, after.value(i));
        if (text == before.value(i))
            continue;
        changed.append(i);
        if (const Check found = check(table[i].kind, text); found.problem != Problem::None) {
            if (outcome.firstWrong < 0)
                outcome.firstWrong = i;
            wrong.append(caption(table[i]) + QStringLiteral(": ") + reason(found));
        }
    }
    if (!wrong.isEmpty()) {
        m_ui.showMessage(m_dm.texts.settingsWrongMessage + u'\n' + wrong.join(u'\n'),
                         Interaction::MessageKind::Warning);
        return outcome;
    }
    outcome.accepted = true;

    QList<AppConfig::TextChange> changes;
    QList<qsizetype> changedFields; // the field of each change
    for (const qsizetype i : changed) {
        const Field &field = table[i];
        const QString text = normalised(field.kind, after.value(i));
        if (field.kind == Kind::Authority) {
            // The authority skips the configuration save. The outcome gets its path even when
            // empty, so the caller can tell a removed authority (an empty text) from an unchanged
            // one (no value).
            m_userList.setExtraCaCertificates(text.isEmpty() ? QList<QSslCertificate>()
                                                             : UserListDownload::certificatesFromFile(text));
            outcome.authorityFile = text;
            continue;
        }
        changes.append({sectionOf(field.kind), field.element, text});
        changedFields.append(i);
    }
    if (changes.isEmpty())
        return outcome;
    // The result holds positions in `changes`, not rows of the table. If rows 0 and 2 changed,
    // position 1 leads through changedFields[1] back to row 2. A failed save leaves `accepted`
    // true.
    const QList<qsizetype> notSaved = m_dm.config.writeTexts(changes);
    if (!notSaved.isEmpty()) {
        QStringList captions;
        for (const qsizetype change : notSaved)
            captions.append(caption(table[changedFields[change]]));
        m_ui.showMessage(m_dm.texts.configStructureMessage + m_dm.texts.settingsNotSavedMessage +
                             captions.join(QStringLiteral(", ")),
                         Interaction::MessageKind::Error);
    }
    return outcome;
}

QString ConnectionSettingsCommands::caption(const Field &field) const
{
    return m_dm.texts.text(QString::fromLatin1(field.captionSection), QString::fromLatin1(field.captionKey));
}

QString ConnectionSettingsCommands::reason(const Check &check) const
{
    const InterfaceTexts &texts = m_dm.texts;
    // Only the two group problems add the offending piece, since a list can hold many; None falls
    // through to the empty text.
    switch (check.problem) {
    case Problem::None:
        break;
    case Problem::Empty:
        return texts.settingEmptyReason;
    case Problem::NoAddress:
        return texts.settingNoAddressReason;
    case Problem::NotWebScheme:
        return texts.settingSchemeReason;
    case Problem::NoHost:
        return texts.settingNoHostReason;
    case Problem::NotGroupNumber:
        return texts.settingNotGroupReason + check.piece;
    case Problem::GroupOutOfRange:
        return texts.settingGroupRangeReason + check.piece;
    case Problem::NoFile:
        return texts.settingNoFileReason;
    case Problem::NoCertificate:
        return texts.settingNoCertificateReason;
    }
    return QString();
}
