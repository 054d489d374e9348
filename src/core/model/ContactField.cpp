/*
 * Answers what is known about each column from one constant table indexed by the enum's value, and
 * measures text in code points for those widths. Whether a field is text is read off its width, so
 * the two cannot disagree.
 */
#include "core/model/ContactField.h"

#include <array>

namespace {
struct FieldInfo
{
    const char *name;
    int width;
};

// Rows must stand in the order of ContactField, and a width of 0 marks a number.
constexpr std::array<FieldInfo, ContactFields::Count> fieldInfo{{
    {"intID", 0},
    {"Skupina", 0},
    {"CAlert", 0},
    {"Name1", 40},
    {"Name2", 40},
    {"City", 40},
    {"CType", 0},
    {"State", 40},
    {"CSign", 8},
    {"Country", 40},
    {"Remarks", 40},
    {"lookupCType", 16},
    {"lookupCAlert", 16},
}};
} // namespace

QString ContactFields::name(ContactField field)
{
    return QString::fromLatin1(fieldInfo[static_cast<int>(field)].name);
}

std::optional<ContactField> ContactFields::byName(QStringView name)
{
    for (int i = 0; i < Count; ++i) {
        if (name.compare(QLatin1String(fieldInfo[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<ContactField>(i);
    }
    return std::nullopt;
}

bool ContactFields::isText(ContactField field)
{
    return fieldInfo[static_cast<int>(field)].width > 0;
}

bool ContactFields::isDerived(ContactField field)
{
    return field == ContactField::CallTypeName || field == ContactField::CallAlertName;
}

int ContactFields::width(ContactField field)
{
    return fieldInfo[static_cast<int>(field)].width;
}

QString ContactFields::cutToWidth(const QString &text, int width)
{
    const qsizetype units = unitsWithin(text, width);
    return units == text.size() ? text : text.left(units);
}

qsizetype ContactFields::unitsWithin(QStringView text, int width)
{
    if (text.size() <= width)
        return text.size(); // code points never outnumber UTF-16 units
    qsizetype units = 0;
    int codePoints = 0;
    while (units < text.size() && codePoints < width) {
        // A surrogate without its partner counts as one character. For "a", a pair and "b" with
        // width 2, the loop takes 1 unit, then 2, and returns 3.
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
        ++codePoints;
    }
    return units;
}
