#pragma once

#include <QByteArrayView>
#include <QString>

// The start of bytes that came from outside (a server's answer, say), made fit to show in a message: read
// as UTF-8 with anything that is not replaced by U+FFFD, line breaks and tabs as blanks, other control and
// format characters (a NUL, an escape, a right-to-left override) replaced too, and cut to a few dozen
// characters with an ellipsis. What the user reads is then what the bytes began with, and nothing in them
// can garble or disguise the message around it.
class TextExcerpt
{
public:
    static QString of(QByteArrayView bytes, int maxCharacters);
};
