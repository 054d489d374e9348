#pragma once

#include "core/model/ContactField.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

// The four CSV layouts that the radios' own programming software reads and writes.
enum class CsvFamily
{
    AT,
    BlueDV,
    RT4D,
    Baofeng
};

// What a column holds and how its value passes between the file and the contact.
enum class CsvValue
{
    RowNumber,   // the running number of the line, 1 for the first contact; read past
    Id,          // the TG/DMR ID; the group follows from it
    CallSign,    // transliterated unless diacritics are kept, never cut
    RawCallSign, // exactly as stored: neither transliterated nor cut
    Text,        // transliterated unless diacritics are kept, then cut to the length limit
    ShortText,   // as Text, one character under the limit
    Name,        // first and last name joined by a blank; read whole into the first name
    TrimmedName, // as Name, without blanks at its end (the radio shows it on a line of its own)
    CodeName,    // a call type or alert by the name of its code
};

struct CsvColumn
{
    const char *header;
    CsvValue value;
    // The contact field the column holds; none for the running number.
    std::optional<ContactField> field;
};

// One family's table: its columns in file order and the rules that follow the radio's software.
struct CsvLayout
{
    const char *name;
    // Every value stands in double quotes and the values are joined by `","` (the AT format); otherwise the
    // values are joined by commas and never quoted.
    bool quoted;
    // Whether a line must carry a TG/DMR ID; a contact without one cannot be written in such a format.
    bool idRequired;
    // Whether contacts read get call type 0 and call alert 0, which is what the family's radios use, although
    // the format has no such columns.
    bool defaultCodes;
    std::span<const CsvColumn> columns;
};

class CsvFamilies
{
public:
    static constexpr int Count = 4;

    static const CsvLayout &layout(CsvFamily family);
    // The header line exactly as the family's software writes it, without its line end.
    static QByteArray headerLine(CsvFamily family);
    // A short name for logs and the command line ("AT", "BlueDV", "RT4D", "Baofeng").
    static QString name(CsvFamily family);
    static std::optional<CsvFamily> byName(QStringView name);
    // The family of a radio profile's tag; no value for a tag without a CSV format.
    static std::optional<CsvFamily> fromTag(qint32 tag);
    // Whether a contact without a TG/DMR ID can be written in the family's format (and read back).
    static bool takesContactWithoutId(CsvFamily family);
    // Whether the family's format carries `field`: a column holds it, or it follows from a field a column
    // holds (the group from the ID, the looked-up names from the call type and alert codes). The grid's
    // header colours follow this.
    static bool carries(CsvFamily family, ContactField field);
};
