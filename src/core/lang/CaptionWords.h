#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The header captions of the grids are two lines at most, and the language file gives them as plain words.
// These rules pick the words a caption uses and break the line between them.
//
// Words are separated by any run of blanks, line breaks and other control characters. A double quote at the
// start of a word opens a part that runs to the next double quote and counts as one word, blanks included,
// without its quotes; "" inside such a part stands for one quote. A quote inside a word is an ordinary
// character. A no-break space does not separate words, so a translator can keep two words on one line.
class CaptionWords
{
public:
    static constexpr QStringView lineBreak = u"\r\n";

    static QStringList words(QStringView text);

    // "word1\r\nword2 word3"; no value with fewer than three words, so the caller takes the built-in text.
    static std::optional<QString> threeWordCaption(QStringView text);
    // "word1\r\nword2"; no value with fewer than two words, so the caller takes the built-in text.
    static std::optional<QString> twoWordCaption(QStringView text);
    // One word as it is, two as "word1\r\nword2"; no value for any other count, meaning the caption keeps
    // the text it has.
    static std::optional<QString> nameCaption(QStringView text);

    // The text a key of the language file's Grid section puts on its target. `text` is the key's look-up
    // (no value when it failed), `builtIn` its built-in text, `current` what the target shows now.
    static QString gridText(QStringView key, const std::optional<QString> &text, const QString &builtIn,
                            const QString &current);
};
