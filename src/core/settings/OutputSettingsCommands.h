#pragma once

#include <functional>

class DataModule;
class Interaction;

// The output settings of the navigation bar: outputs keep their diacritics or not, texts are cut to the
// length limit or not, and the limit's value. Each command changes the data module's setting and writes it
// into Config.xml; a write that fails is reported, and the new value stays in effect for the run.
class OutputSettingsCommands
{
public:
    OutputSettingsCommands(DataModule &dm, Interaction &ui);

    // Reads the stored settings at start. A stored limit outside LengthLimitRange is reported in the current
    // language and the default is used; Config.xml keeps the stored value until the user sets a new one.
    void readStored();
    void toggleDiacritics();
    void toggleLengthLimit();
    // Asks for a new limit. An answer that is no number or lies outside LengthLimitRange is refused with a
    // warning; Cancel changes nothing and says nothing.
    void askLengthLimit();

    // Told when a setting has its new value, before it is written, so the window shows the value behind any
    // message about its saving.
    std::function<void()> changed;

private:
    void tellChanged() const;

    DataModule &m_dm;
    Interaction &m_ui;
};
