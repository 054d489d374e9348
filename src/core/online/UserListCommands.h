#pragma once

#include "core/online/UserListDownload.h"
#include "core/online/UserListLoader.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

class DataModule;
class Interaction;
class Progress;

// "Import From BrandMeister": downloads the public RadioID user list into the data module's user list, and
// later copies the users the list page shows into the contact list. The window, the command-line tool and
// the tests run these same flows.
class UserListCommands
{
public:
    UserListCommands(DataModule &dm, Interaction &ui, Progress &progress);

    // Empties the user list, downloads the list from Config/Web/BrandMeister (or the default address, with a
    // message) and loads it. False, with the one download failure message and an empty user list, when the
    // list could not be fetched; lines left out are reported once. The first user is current afterwards.
    bool downloadAndLoad();
    // Adds the given user list rows, in that order, to the contact list; a contact whose ID is there already
    // stays as it is. A non-empty contact list is changed only when the user agrees; false when they cancel.
    bool importRows(const QList<int> &userListRows);

    void setConnectTimeout(int milliseconds) { m_download.setConnectTimeout(milliseconds); }
    void setReadTimeout(int milliseconds) { m_download.setReadTimeout(milliseconds); }
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates)
    {
        m_download.setExtraCaCertificates(certificates);
    }
    // Where to go when Config.xml names no address; tests point it at a server of their own.
    void setDefaultAddress(const QString &address) { m_defaultAddress = address; }
    // An address that takes the place of Config.xml's, as the command line's --url gives it; empty for none.
    void setAddress(const QString &address) { m_address = address; }

    // What the last download or load did, for a summary.
    const UserListLoader::Result &lastLoad() const { return m_lastLoad; }
    const QString &lastFailure() const { return m_lastFailure; }
    int lastImported() const { return m_lastImported; }

private:
    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
    UserListDownload m_download;
    QString m_defaultAddress;
    QString m_address;
    UserListLoader::Result m_lastLoad;
    QString m_lastFailure;
    int m_lastImported = 0;
};
