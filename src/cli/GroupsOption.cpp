/*
 * Turns --groups into a GroupSet and words the message for an empty result. check() has to run
 * before groups() is read, since it alone fills the set.
 */
#include "cli/GroupsOption.h"

#include "core/config/ConfigValue.h"
#include "core/lang/InterfaceTexts.h"

#include <QCommandLineParser>

GroupsOption::GroupsOption() : m_option(QStringLiteral("groups"), QString(), QStringLiteral("LIST")) {}

void GroupsOption::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_option);
}

QString GroupsOption::check(const QCommandLineParser &parser)
{
    // Cleared first, so that without the option groups() has no value, which callers take as no
    // filtering.
    m_groups.reset();
    if (!isSet(parser))
        return {};
    // The list as Config.xml's region lists are written; an empty one would keep nothing.
    const std::optional<QList<qint32>> list = ConfigValue::parseGroupList(parser.value(m_option));
    if (!list || list->isEmpty())
        return QStringLiteral("--groups takes group numbers separated by commas, e.g. 230,231.");
    m_groups = GroupSet(*list);
    return {};
}

bool GroupsOption::isSet(const QCommandLineParser &parser) const
{
    return parser.isSet(m_option);
}

QString GroupsOption::nothingLeftMessage(const InterfaceTexts &texts, const std::optional<GroupSet> &kept)
{
    // Without a set nothing was filtered, so the list itself must have been empty.
    if (!kept)
        return texts.emptyListMessage;
    QStringList groups;
    for (const qint32 group : kept->groups())
        groups << QString::number(group);
    return texts.noneOfGroupsMessage + groups.join(QStringLiteral(", "));
}
