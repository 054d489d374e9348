#pragma once

#include "core/config/RadioProfileNode.h"

#include <QList>

class AppConfig;
class Interaction;
class InterfaceTexts;
struct SelectedProfile;

// Which radio profile of Config.xml is selected: the profiles offered at start (at most ten) with the one
// remembered in SelDevice, and a user's click on a profile, which selects it and remembers it. The window
// only shows what this decides.
class ProfileSelection
{
public:
    static constexpr int MaxOffered = 10;

    struct Offer
    {
        // The profiles to show, in document order; a faulty profile and those after it are left out.
        QList<RadioProfileNode> profiles;
        // Indexes into `profiles` that carry the selection mark (two profiles may share a tag).
        QList<int> marked;
    };

    ProfileSelection(AppConfig &config, SelectedProfile &selected, const InterfaceTexts &texts,
                     Interaction &ui);

    // The profiles to offer, the remembered one loaded into the selected profile. A missing SelDevice, no
    // Device element, a profile without a readable Tag or more than ten profiles are reported once.
    Offer offerAtStart();

    // A click on the offered profile(s) with this tag: each is loaded in turn (the last one's values stay)
    // and the tag is written to SelDevice. Returns the indexes to mark; a failed save is reported and ends
    // the walk there.
    QList<int> select(qint32 tag);

private:
    AppConfig &m_config;
    SelectedProfile &m_selected;
    const InterfaceTexts &m_texts;
    Interaction &m_ui;
};
