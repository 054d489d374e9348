/*
 * Turns a contact text into its output form, in a caller's buffer or on a QString. The methods
 * that return a string call the appending ones, which reserve roomForText() units, let a raw
 * writer fill them and shrink the string to the end it returns. The settings are fixed at
 * construction and only read afterwards.
 */
#include "core/csv/OutputTransform.h"

#include "core/csv/Transliteration.h"
#include "core/model/ContactField.h"

#include <algorithm>

OutputTransform::OutputTransform(bool keepDiacritics, bool lengthLimit, int limitValue)
    : m_keepDiacritics(keepDiacritics), m_lengthLimit(lengthLimit), m_limitValue(limitValue)
{
}

qsizetype OutputTransform::maxLength(int shorter) const
{
    if (!m_lengthLimit)
        return -1;
    // Stops at 0 because a negative result means no limit: limit 0 with `shorter` 1 would give -1
    // and let the whole text through.
    return std::max<qsizetype>(0, qsizetype(m_limitValue) - shorter);
}

QString OutputTransform::text(QStringView value, int shorter) const
{
    QString out;
    appendText(out, value, shorter);
    return out;
}

void OutputTransform::appendText(QString &out, QStringView value, int shorter) const
{
    const qsizetype start = out.size();
    // Growing can move the characters, so the pointer is taken afterwards and `value` must not
    // view `out`.
    out.resize(start + roomForText(value));
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + start;
    out.resize(start + (writeText(begin, value, shorter) - begin));
}

qsizetype OutputTransform::roomForText(QStringView value) const
{
    // Ignores the length limit, so the room suffices for both writers.
    return m_keepDiacritics ? value.size() : Transliteration::roomFor(value.size());
}

char16_t *OutputTransform::writeText(char16_t *out, QStringView value, int shorter) const
{
    const qsizetype limit = maxLength(shorter);
    if (!m_keepDiacritics) {
        // The transliteration is plain ASCII, so stopping at the limit is the same as cutting afterwards.
        return Transliteration::write(out, value, limit);
    }
    if (limit >= 0 && limit < value.size()) // code points never outnumber code units
        value = value.first(ContactFields::unitsWithin(value, int(limit)));
    return std::copy(value.utf16(), value.utf16() + value.size(), out);
}

char16_t *OutputTransform::writeTransliterated(char16_t *out, QStringView value) const
{
    if (!m_keepDiacritics)
        return Transliteration::write(out, value);
    return std::copy(value.utf16(), value.utf16() + value.size(), out);
}

QString OutputTransform::transliterated(QStringView value) const
{
    QString out;
    appendTransliterated(out, value);
    return out;
}

void OutputTransform::appendTransliterated(QString &out, QStringView value) const
{
    const qsizetype start = out.size();
    out.resize(start + roomForText(value));
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + start;
    // Drops the reserved units that the replacements did not fill.
    out.resize(start + (writeTransliterated(begin, value) - begin));
}

QString OutputTransform::cut(QStringView value, int n)
{
    if (n <= 0)
        return QString();
    return value.first(ContactFields::unitsWithin(value, n)).toString();
}
