#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pugi {
struct xml_parse_result;
}

// One of the program's own data files (Config.xml, CountryCode.xml, Languages.xml), read whole at start.
// Only a regular file of a sensible size is read: a pipe put in its place would keep the start waiting for a
// writer for ever, and a device such as /dev/zero would fill memory until the program is killed.
class DataFile
{
public:
    // The shipped files are a few tens of kilobytes; a file a hundred times larger is no list of settings,
    // texts or country names that anyone wrote, and reading it whole still costs next to nothing.
    static constexpr qint64 MaxBytes = 4 * 1024 * 1024;

    enum class Status
    {
        Read,
        Missing,    // there is no file of that name
        Unreadable, // the file is there but cannot be used; `reason` says why
    };

    struct Result
    {
        Status status = Status::Missing;
        QByteArray bytes;
        // Why the file is missing or cannot be used, in English, e.g. "it is a pipe or a device, not a file".
        QString reason;
    };

    static Result read(const QString &path);

    // Where an XML reader stopped and why, in English: "start-end tags mismatch (line 3, column 9)". The
    // offset is a byte offset into `utf8`; columns count characters.
    static QString parseProblem(const pugi::xml_parse_result &result, QByteArrayView utf8);
    static QString placeOf(QByteArrayView utf8, qsizetype offset);
};
