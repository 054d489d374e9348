/*
 * Describes the four CSV layouts as constant tables and answers questions about them. Each column
 * table lists headers, value kinds and contact fields in file order, and layouts joins it with the
 * family's rules. The CsvFamilies functions look a family up there by its enum value, or search it
 * by name. Nothing here changes at run time, so the calls need no particular order.
 */
#include "core/csv/CsvFamily.h"

#include "core/config/RadioFamily.h"

#include <array>

namespace {
using F = ContactField;
using V = CsvValue;

constexpr CsvColumn atColumns[] = {
    {"No.", V::RowNumber, std::nullopt},
    {"Radio ID", V::Id, F::Id},
    {"Callsign", V::CallSign, F::CallSign},
    {"Name", V::Name, F::FirstName},
    // The AT format's city column holds one character less than its other texts.
    {"City", V::ShortText, F::City},
    {"State", V::Text, F::State},
    {"Country", V::Text, F::Country},
    {"Remarks", V::Text, F::Remarks},
    {"Call Type", V::CodeName, F::CallType},
    {"Call Alert", V::CodeName, F::CallAlert},
};

// Header text and order matter beyond writing: headerLine() builds the line from them, and files
// are recognised by its first four values.
constexpr CsvColumn blueDvColumns[] = {
    {"RADIO_ID", V::Id, F::Id},
    {"CALLSIGN", V::CallSign, F::CallSign},
    {"FIRST_NAME", V::Text, F::FirstName},
    {"LAST_NAME", V::Text, F::LastName},
    {"CITY", V::Text, F::City},
    {"STATE", V::Text, F::State},
    {"COUNTRY", V::Text, F::Country},
};

constexpr CsvColumn rt4dColumns[] = {
    // The radio's own software leaves columns empty, the ID included; such a contact has no ID.
    {"Radio ID", V::Id, F::Id},
    // The RT-4D takes the call sign exactly as stored.
    {"Callsign", V::RawCallSign, F::CallSign},
    {"Name", V::TrimmedName, F::FirstName},
    {"City", V::Text, F::City},
    {"State", V::Text, F::State},
    {"Country", V::Text, F::Country},
    {"Remarks", V::Text, F::Remarks},
};

// With case ignored, the first four headers differ from those of rt4dColumns only in the fourth,
// NickName against City. Telling the two formats apart by header rests on that.
constexpr CsvColumn baofengColumns[] = {
    {"Radio ID", V::Id, F::Id},       {"CallSign", V::CallSign, F::CallSign},
    {"Name", V::Text, F::FirstName},  {"NickName", V::Text, F::LastName},
    {"City", V::Text, F::City},       {"State", V::Text, F::State},
    {"Country", V::Text, F::Country},
};

// In the order of CsvFamily.
const std::array<CsvLayout, CsvFamilies::Count> layouts{{
    {"AT", true, true, false, atColumns},
    {"BlueDV", false, true, true, blueDvColumns},
    {"RT4D", false, false, false, rt4dColumns},
    {"Baofeng", false, true, true, baofengColumns},
}};

// The field a grid column shows that follows from a stored field.
std::optional<ContactField> derivedFrom(ContactField field)
{
    switch (field) {
    case F::Group:
        return F::Id;
    case F::CallTypeName:
        return F::CallType;
    case F::CallAlertName:
        return F::CallAlert;
    default:
        return std::nullopt;
    }
}
} // namespace

const CsvLayout &CsvFamilies::layout(CsvFamily family)
{
    // The enum value is the index and is not range-checked, so a new family needs its entry at the
    // same position and a higher Count.
    return layouts[static_cast<int>(family)];
}

QByteArray CsvFamilies::headerLine(CsvFamily family)
{
    const CsvLayout &l = layout(family);
    QByteArray line;
    for (const CsvColumn &column : l.columns) {
        // The comma goes before every header but the first, when the line is still empty. AT
        // starts "No.","Radio ID" and BlueDV starts RADIO_ID,CALLSIGN.
        if (!line.isEmpty())
            line += ',';
        if (l.quoted)
            line += '"' + QByteArray(column.header) + '"';
        else
            line += column.header;
    }
    return line;
}

QString CsvFamilies::name(CsvFamily family)
{
    return QString::fromLatin1(layout(family).name);
}

std::optional<CsvFamily> CsvFamilies::byName(QStringView name)
{
    for (int i = 0; i < Count; ++i) {
        // Case is ignored, so bluedv matches index 1, which the cast turns into CsvFamily::BlueDV.
        if (name.compare(QLatin1String(layouts[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<CsvFamily>(i);
    }
    return std::nullopt;
}

std::optional<CsvFamily> CsvFamilies::fromTag(qint32 tag)
{
    switch (RadioFamily::of(tag)) {
    case RadioFamily::AtCompatible:
        return CsvFamily::AT;
    case RadioFamily::BlueDV:
        return CsvFamily::BlueDV;
    case RadioFamily::RT4D:
        return CsvFamily::RT4D;
    case RadioFamily::Baofeng:
        return CsvFamily::Baofeng;
    case RadioFamily::None:
        break;
    }
    return std::nullopt;
}

bool CsvFamilies::takesContactWithoutId(CsvFamily family)
{
    return !layout(family).idRequired;
}

bool CsvFamilies::carries(CsvFamily family, ContactField field)
{
    // Group is looked up as Id, which all four tables hold; CallTypeName becomes CallType, which
    // only the AT table holds.
    const ContactField stored = derivedFrom(field).value_or(field);
    for (const CsvColumn &column : layout(family).columns) {
        // An empty optional equals no field, so the running number column never matches.
        if (column.field == stored)
            return true;
    }
    return false;
}
