#pragma once

#include "cli/CommandOptions.h"
#include "cli/ProfileOption.h"
#include "core/fit/FitPriority.h"

#include <QCommandLineOption>

#include <optional>

class DataModule;
class QTextStream;

// --fit LIST (or fit's --priority LIST) with --my-id ID: a list longer than the profile's capacity keeps
// the contacts of the items first (FitPriority) instead of being refused. Commands without a profile of
// their own take --profile here, needed only with the list.
class FitOption : public CommandOptions
{
public:
    enum class Use
    {
        Optional,            // --fit, beside the command's --profile
        OptionalWithProfile, // --fit, and --profile for a command that has none
        Required             // fit's --priority, beside its --profile
    };
    explicit FitOption(Use use);

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;
    // Selects the profile when this option owns it, and reads the items against Config.xml.
    Applied apply(const QCommandLineParser &parser, CommandContext &context) override;

    bool isSet() const { return m_items.has_value(); }
    // Fits the list to the selected profile when the option is set and the list is too long; the figure goes
    // to `summary`.
    void fit(DataModule &dm, QTextStream &summary) const;

    // The help lines of the options this one adds.
    QString helpLines() const;

private:
    Use m_use;
    QCommandLineOption m_list;
    QCommandLineOption m_myIdOption;
    ProfileOption m_profile;
    QString m_listText;
    std::optional<qint32> m_myId;
    std::optional<FitPriority::Items> m_items;
};
