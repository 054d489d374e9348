#include "core/csv/CsvFamily.h"

#include "core/config/RadioFamily.h"

#include <array>

namespace {
struct FamilyInfo
{
    const char *name;
    const char *header;
};

constexpr std::array<FamilyInfo, CsvFamilies::Count> familyInfo{{
    {"AT",
     R"("No.","Radio ID","Callsign","Name","City","State","Country","Remarks","Call Type","Call Alert")"},
    {"BlueDV", "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY"},
    {"RT4D", "Radio ID,Callsign,Name,City,State,Country,Remarks"},
    {"Baofeng", "Radio ID,CallSign,Name,NickName,City,State,Country"},
}};
} // namespace

QByteArray CsvFamilies::headerLine(CsvFamily family)
{
    return QByteArray(familyInfo[static_cast<int>(family)].header);
}

QString CsvFamilies::name(CsvFamily family)
{
    return QString::fromLatin1(familyInfo[static_cast<int>(family)].name);
}

std::optional<CsvFamily> CsvFamilies::byName(QStringView name)
{
    for (int i = 0; i < Count; ++i) {
        if (name.compare(QLatin1String(familyInfo[i].name), Qt::CaseInsensitive) == 0)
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
