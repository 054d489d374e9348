#pragma once

#include "cli/CommandOptions.h"

#include <QCommandLineOption>

// --profile NAME|TAG, which the commands that work for one radio require: the profile of Config.xml they
// select (ProfileChoice), with the output settings laid over it afterwards.
class ProfileOption : public CommandOptions
{
public:
    ProfileOption();

    void addTo(QCommandLineParser &parser) const override;
    QString check(const QCommandLineParser &parser) override;
    // Selects the profile. A Config.xml that cannot be used, or offers no profile at all, is a failure of the
    // file, said as such; a name it does not offer is a usage error that lists what it offers.
    Applied apply(const QCommandLineParser &parser, CommandContext &context) override;

    // The line of the option for a command's help text.
    static QString helpLine();

private:
    QCommandLineOption m_profile;
};
