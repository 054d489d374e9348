#pragma once

#include <QString>
#include <QStringView>

// The two transforms a contact text goes through when a list leaves the program, as the output settings
// ask: transliteration to plain ASCII when diacritics are not kept, then the length limit. The order
// matters: the limit counts the characters that reach the radio, so it always comes second.
class OutputTransform
{
public:
    // The output settings in effect for one write.
    OutputTransform(bool keepDiacritics, bool lengthLimit, int limitValue);

    bool keepsDiacritics() const { return m_keepDiacritics; }
    bool limitsLength() const { return m_lengthLimit; }
    int limitValue() const { return m_limitValue; }

    // A text column: transliterated unless diacritics are kept, then cut to the limit less `shorter`
    // characters when the limit is on (the AT City column is one shorter than the rest).
    QString text(QStringView value, int shorter = 0) const;
    void appendText(QString &out, QStringView value, int shorter = 0) const;
    // A column that is never cut, such as the call sign: transliterated unless diacritics are kept.
    QString transliterated(QStringView value) const;
    void appendTransliterated(QString &out, QStringView value) const;

    // The same, written into a buffer that the caller manages: the room a value may touch (a little more
    // than it keeps), and the writing itself, which returns the end of what was kept. Writers of large lists
    // use these to build many lines in one buffer without a string operation per value.
    qsizetype roomForText(QStringView value) const;
    char16_t *writeText(char16_t *out, QStringView value, int shorter = 0) const;
    char16_t *writeTransliterated(char16_t *out, QStringView value) const;

    // The first `n` characters of `value` (all of it when shorter; nothing when n <= 0). Counts code
    // points, so a character outside the Basic Multilingual Plane is never split.
    static QString cut(QStringView value, int n);

private:
    // How many characters a text column keeps; negative when the limit is off.
    qsizetype maxLength(int shorter) const;

    bool m_keepDiacritics;
    bool m_lengthLimit;
    int m_limitValue;
};
