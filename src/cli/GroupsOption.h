#pragma once

#include "cli/CommandOptions.h"
#include "core/model/GroupSet.h"

#include <QCommandLineOption>

#include <optional>

class InterfaceTexts;

// --groups LIST: keep only the contacts of these groups, as the region filter keeps them (GroupSet).
class GroupsOption : public CommandOptions
{
public:
    GroupsOption();

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;

    bool isSet(const QCommandLineParser &parser) const;
    // The groups given, once checked; no value without the option.
    const std::optional<GroupSet> &groups() const { return m_groups; }

    // Why nothing is left to write: the groups kept, when some were, since then the list itself was not
    // empty; otherwise the empty list.
    static QString nothingLeftMessage(const InterfaceTexts &texts, const std::optional<GroupSet> &kept);

private:
    QCommandLineOption m_option;
    std::optional<GroupSet> m_groups;
};
