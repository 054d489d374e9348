#pragma once

#include "core/config/AppConfig.h"
#include "core/config/CountryCodeTable.h"
#include "core/config/DataFolder.h"
#include "core/config/GlobalSetting.h"
#include "core/config/SelectedProfile.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"

class Interaction;

// The data module: the contact list and the other tables, Config.xml held for the whole run, the interface
// texts and the current settings. Created before the main window and destroyed after it; every part of the
// program reaches the data through it.
class DataModule
{
public:
    // Runs the creation steps: the country codes, Config.xml, the lookup tables and the empty contact list.
    DataModule(const DataFolder &folder, Interaction &ui);
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    static QString callTypeName(int code);
    static QString callAlertName(int code);

    const DataFolder &dataFolder() const { return m_folder; }
    Interaction &ui() const { return m_ui; }

    // Reads the output settings of Config/Global into their fields, each with its own fallback. False when
    // LenStringLimitValue holds a number outside LengthLimitRange: the default limit is used instead, and
    // the caller tells the user (storedLimitOutOfRangeMessage) once.
    bool readOutputSettings();
    // Writes one global setting into Config.xml; a failed write shows configStructureMessage followed by
    // failureText and leaves the new value in effect for this run.
    bool writeSetting(const char *name, const QString &text, const QString &failureText);

    // Whether the contact list changed since it was last opened from or saved to a file (or since the start):
    // every insert, edit, bulk write, deletion, import and radio read counts, whoever made it.
    bool contactsModified() const { return contacts.changeCount() != m_savedContacts; }
    // The list as it is now matches its file: after a complete open or save.
    void markContactsSaved() { m_savedContacts = contacts.changeCount(); }
    // The list no longer matches its file, whatever the change count says: an undo past the saved state.
    void markContactsUnsaved() { m_savedContacts = ~quint64(0); }

    CodeNameTable callTypes;
    CodeNameTable callAlerts;
    CountryCodeTable countryCodes;
    ContactTable contacts;
    ContactTable userList;

    AppConfig config;
    InterfaceTexts texts;

    // Output settings and interface language.
    bool keepDiacritics = false;
    bool limitLength = false;
    qint32 lengthLimit = 0;
    qint32 language = 0;
    // The selected radio profile.
    SelectedProfile profile;
    // The address of the last download from the web, whichever command made it.
    QString webUrl;

private:
    // The call type and call alert names by code, and an empty contact list.
    void fillLookupTables();

    DataFolder m_folder;
    Interaction &m_ui;
    quint64 m_savedContacts = 0; // the contact table's change count when it last matched its file
};
