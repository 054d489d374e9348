#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class DataModule;
class Interaction;
class UserListCommands;

// The settings users would otherwise edit in Config.xml by hand: the user list's address, the web sites'
// start pages and the region lists, plus the extra certificate authority of the download, which the window
// keeps outside Config.xml. The rules of each field and the save live here; the settings dialog only shows
// the fields and hands back what was typed.
class ConnectionSettingsCommands
{
public:
    enum class Kind
    {
        Address,    // Config/Web: an http or https address of a server
        RegionList, // Config/Filter: group numbers separated by commas
        Authority,  // a PEM file, or empty for none
    };

    struct Field
    {
        Kind kind;
        const char *element;        // under Config/Web or Config/Filter; nullptr for the authority
        QString editorName;         // the object name of the field's box in the dialog
        const char *captionSection; // the caption's key in Languages.xml
        const char *captionKey;
    };

    // The group numbers a region may list: a group is the first three digits of a DMR ID.
    static constexpr qint32 firstGroup = 1;
    static constexpr qint32 lastGroup = 999;

    // The addresses in the order of the web imports, then the regions in the order of the navigation bar,
    // then the authority.
    static const QList<Field> &fields();
    static qsizetype authorityField();

    // What is wrong with a field's text, if anything.
    enum class Problem
    {
        None,
        Empty,
        NoAddress,
        NotWebScheme,
        NoHost,
        NotGroupNumber,
        GroupOutOfRange,
        NoFile,
        NoCertificate,
    };
    struct Check
    {
        Problem problem = Problem::None;
        QString piece; // the piece of a region list at fault
        bool operator==(const Check &) const = default;
    };
    // The address is parsed strictly; blanks around it are not part of it.
    static Check checkAddress(QStringView text);
    // Blanks around each number and empty pieces (a doubled or trailing comma) are allowed, as the readers
    // skip them; every other piece is a decimal group number in range, and there is at least one.
    static Check checkRegionList(QStringView text);
    static Check checkAuthority(const QString &path);
    static Check check(Kind kind, const QString &text);

    // One text per field, in the order of fields().
    using Values = QStringList;

    struct Outcome
    {
        bool accepted = false;
        qsizetype firstWrong = -1; // the first field with a problem, when not accepted
        // The authority file trusted from now on, when it changed; the caller keeps it for the next run.
        std::optional<QString> authorityFile;
    };

    ConnectionSettingsCommands(DataModule &dm, Interaction &ui, UserListCommands &userList);

    // What the program uses now, as the dialog shows it: an address without the blanks around it, a region
    // list on one line, the authority file given.
    Values current(const QString &authorityFile) const;

    // Checks the fields whose text differs from `before`; a field left as it was is never refused. When one
    // is wrong, one message names each wrong field and what is wrong, and nothing changes. Otherwise the
    // changed addresses and lists go into Config.xml in one save and are used at once, and the download
    // trusts the new authority. A change that Config.xml has no element for, or a file that cannot be
    // replaced, is reported once; the new values apply for the run either way.
    Outcome apply(const Values &before, const Values &after);

    // A field's caption in the current language, as the dialog and the messages show it.
    QString caption(const Field &field) const;

private:
    QString reason(const Check &check) const;

    DataModule &m_dm;
    Interaction &m_ui;
    UserListCommands &m_userList;
};
