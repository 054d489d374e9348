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
    // How the last download ended.
    enum class Outcome
    {
        Loaded,
        Failed,
        Cancelled,
    };

    // Where the list is downloaded from when Config.xml names no address; the "I will try using the address"
    // message quotes it.
    static constexpr QStringView defaultAddress = u"https://radioid.net/static/user.csv";

    // The element of Config/Web that holds the list's address.
    static constexpr const char *addressElement = "BrandMeister";

    // How much of the server's answer a message shows when it is no user list.
    static constexpr int answerExcerptCharacters = 60;

    UserListCommands(DataModule &dm, Interaction &ui, Progress &progress);

    // Downloads the list from Config/Web/BrandMeister (or the default address, with a message) and loads it
    // as it arrives into a table of its own, which replaces the user list once the download has succeeded.
    // An http:// address is warned of first. False when the list could not be fetched or the answer is no
    // user list: one message that says why, and an empty user list. False too when the user cancelled:
    // nothing is said and the user list is as it was. Lines left out are reported once. The first user is
    // current afterwards.
    bool downloadAndLoad();
    // Adds the given user list rows, in that order, to the contact list; a contact whose ID is there already
    // stays as it is. A non-empty contact list is changed only when the user agrees; false when they cancel.
    bool importRows(const QList<int> &userListRows);

    void setLimits(const UserListDownload::Limits &limits) { m_download.setLimits(limits); }
    const UserListDownload::Limits &limits() const { return m_download.limits(); }
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates)
    {
        m_download.setExtraCaCertificates(certificates);
    }
    // The window's way to trust one more certificate authority, kept with its settings and never needed for
    // the public list: with `current` set, asks whether to stop trusting it; otherwise, or when the user
    // keeps it, offers a PEM file and takes it when it holds a certificate. The file trusted from now on
    // (empty for none), or no value when nothing changed.
    std::optional<QString> chooseExtraAuthority(const QString &current);
    // Where to go when Config.xml names no address; tests point it at a server of their own.
    void setDefaultAddress(const QString &address) { m_defaultAddress = address; }
    // An address that takes the place of Config.xml's, as the command line's --url gives it; empty for none.
    void setAddress(const QString &address) { m_address = address; }

    // What the last download or load did, for a summary.
    const UserListLoader::Result &lastLoad() const { return m_lastLoad; }
    Outcome lastOutcome() const { return m_lastOutcome; }
    UserListDownload::Failure lastFailureKind() const { return m_lastFailureKind; }
    // Why the last download failed, as the message said it (without its lead and the address); empty after
    // a success or a cancel.
    const QString &lastFailure() const { return m_lastFailure; }
    int lastImported() const { return m_lastImported; }

private:
    QString failureReason(const UserListDownload::Result &download) const;
    QString failureMessage(const UserListDownload::Result &download) const;

    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
    UserListDownload m_download;
    QString m_defaultAddress;
    QString m_address;
    UserListLoader::Result m_lastLoad;
    Outcome m_lastOutcome = Outcome::Loaded;
    UserListDownload::Failure m_lastFailureKind = UserListDownload::Failure::None;
    QString m_lastFailure;
    int m_lastImported = 0;
};
