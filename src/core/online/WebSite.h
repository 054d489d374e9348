#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class InterfaceTexts;

// The two web sites whose user tables the embedded browser imports: Odska (behind a login) and HAM DMR cz.
// A site is chosen by its index, which the web window keeps while it is open.
class WebSite
{
public:
    enum Index : qint32
    {
        Odska = 0,
        HamDmrCz = 1,
    };

    // Where the windows start when Config.xml names no address; the "I will try using the address" messages
    // quote them.
    static constexpr QStringView defaultOdskaAddress = u"https://odska.example/login.php";
    static constexpr QStringView defaultHamDmrAddress = u"http://hamdmr.example/dmr/uzivatele";

    qint32 index;
    // The element of Config/Web that holds the start address.
    const char *configElement;
    // Where the window starts when Config.xml names no address.
    QStringView defaultAddress;
    // The "I will try using the address" message that names defaultAddress.
    QString InterfaceTexts::*tryAddressMessage;
    // The script the page runs: the cells of the site's user table, or null when the page has no such table.
    QStringView tableScript;
    // Shown when an import has gone through.
    QStringView importedMessage;
    // How many cells a table row needs before it can become a contact.
    int cellsNeeded;

    // The site of this index; nullptr for any other value.
    static const WebSite *find(qint32 index);
};
