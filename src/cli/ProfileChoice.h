#pragma once

#include <QString>

class AppConfig;
struct SelectedProfile;

// The radio profile a command's --profile names: a Tag, or a Name without regard to letter case. Only the
// profiles the window offers count (the first ten, up to one without a readable Tag), so the command line
// and the window agree on what a name means. Config.xml's SelDevice is left as it is.
class ProfileChoice
{
public:
    // Loads the profile(s) into `selected`: every offered profile with that Tag in turn, as a click in the
    // window does, or the first with that Name. False when none matches.
    static bool select(const AppConfig &config, const QString &nameOrTag, SelectedProfile &selected);
    // The offered profiles as "NAME (TAG)", comma-separated, for a usage error.
    static QString offered(const AppConfig &config);
};
