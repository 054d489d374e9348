#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <pugixml.hpp>

// Languages.xml read into an XML document. A translator's editor may save the file in the encoding of its
// language (Czech in windows-1250 or ISO-8859-2) as long as the XML declaration names it, so the bytes are
// decoded here and the XML reader always gets UTF-8. A file that cannot be used says why, so the user can
// mend it.
class LanguageFile
{
public:
    enum class Status
    {
        Loaded,
        Missing,    // there is no file of that name
        Unreadable, // the file is there but cannot be read, decoded or parsed; `reason` says why
    };

    struct Result
    {
        Status status = Status::Missing;
        // Set when loaded; it has exactly one top-level element, whatever its name.
        std::unique_ptr<pugi::xml_document> document;
        // Why the file is unreadable, in English, e.g. "start-end tags mismatch (line 3, column 9)".
        QString reason;
    };

    static Result read(const QString &path);
    static Result parse(QByteArrayView bytes);

    // The text of the bytes. The encoding is that of a byte-order mark, else the one UTF-16 or UTF-32 shows
    // by the zero bytes around the first "<", else the one the XML declaration names, else UTF-8. No value,
    // with the reason, when the declared encoding is not known or cannot be the file's (UTF-16 named in a
    // declaration written in single bytes), or when the bytes are not valid in the encoding.
    static std::optional<QString> decode(QByteArrayView bytes, QString *reason);
};
