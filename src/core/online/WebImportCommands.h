#pragma once

#include "core/online/WebTableImport.h"
#include "core/online/WebTableScript.h"

#include <QString>

class DataModule;
class Interaction;
class WebSite;

// The web site imports ("Download from Odska website", "Download from HAM DMR cz website"): what happens
// before the browser window opens, and what an Import in that window does with the table the page returns.
// The window only browses and runs the script; the window, the tests and anything else that drives a page
// share these steps.
class WebImportCommands
{
public:
    enum class AfterImport
    {
        Nothing,
        // The script threw: the page is loaded again from its current address.
        ReloadPage,
    };

    WebImportCommands(DataModule &dm, Interaction &ui);

    // Readies the window for a site (WebSite::Odska or WebSite::HamDmrCz): asks before anything is added to
    // a contact list that is not empty, reads the site's start address from Config/Web into the data
    // module's webUrl (the built-in address, with a message, when Config.xml has none), and makes the site
    // current. False, with nothing changed, when the user cancels or the site is unknown.
    bool openSite(qint32 siteIndex);
    // The site the window serves; nullptr before any site was opened.
    const WebSite *site() const { return m_site; }
    // The text the page runs for an Import on the current site; empty when there is none.
    QString tableScript() const;
    // Reports the script's result and appends the contacts it brings whose IDs the list lacks. Each call
    // stands alone: running it again on the same table adds nothing.
    AfterImport finishImport(const WebTableScript::Result &result);

    // What the last import did; zero counts when it stopped before the rows.
    const WebTableImport::Counts &lastCounts() const { return m_lastCounts; }

    // The messages of an import, word for word.
    static QString statusMessage(qint32 status);
    static QString exceptionMessage(const QString &exceptionJson);
    static const QString noTableMessage;
    static const QString emptyTableMessage;

private:
    DataModule &m_dm;
    Interaction &m_ui;
    const WebSite *m_site = nullptr;
    WebTableImport::Counts m_lastCounts;
};
