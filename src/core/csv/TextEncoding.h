#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// The encodings a contact list file is read in. Spreadsheets and older programs on Czech Windows write
// windows-1250, western ones ISO-8859-1; everything Velmora writes is UTF-8.
enum class TextEncoding
{
    Utf8,
    Windows1250,
    Latin1,
};

class TextEncodings
{
public:
    // The name on the command line and in messages: "utf-8", "windows-1250", "iso-8859-1".
    static QString name(TextEncoding encoding);
    // Letter case aside; no value for any other name.
    static std::optional<TextEncoding> byName(QStringView name);
    // Decodes bytes of a single-byte encoding (not UTF-8) into `out`, one character a byte; returns the end.
    // Every byte has a character, so this never fails. A table rather than the system's converters: those
    // of Qt without ICU know UTF-8 and Latin-1 only.
    static QChar *decodeSingleByte(TextEncoding encoding, QByteArrayView bytes, QChar *out);
};
