#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class InterfaceTexts;

// Every key of Languages.xml with the English text the program falls back on when the file, the language or
// the key is missing. Rows run section by section in the order the texts are applied to the interface.
class TextTable
{
public:
    struct Entry
    {
        const char *section;
        const char *key;
        QString InterfaceTexts::*
            variable; // nullptr when the key feeds no variable (captions set straight on a control)
        QString builtIn;
    };

    // These report that Languages.xml cannot be used, so no language can translate them.
    static constexpr QStringView missingFileText =
        u"Languages.xml does not exist. The program will only use English.";
    // %1 is why, in English: the XML reader's complaint and where, an unknown encoding, the system's error.
    static constexpr QStringView unreadableFileText =
        u"Error: File Languages.xml cannot be read: %1. The program will only use English.";
    static constexpr QStringView noLanguagesText =
        u"Error: File Languages.xml does not contain languages data. The program will only use English.";

    static const QList<Entry> &entries();
    // The fallback text of a key; a null string for a key the table does not know.
    static QString builtIn(QStringView section, QStringView key);
};
