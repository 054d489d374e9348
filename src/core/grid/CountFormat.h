#pragma once

#include <QString>
#include <QStringView>

// Prints a record count by a number pattern of the language file, such as "Count: ## ### ##0": '#' is a
// digit shown only where the count has a significant one (so a lone '#' shows nothing for zero), '0' a
// digit always shown, any other character is copied. The
// patterns put a blank between groups of three placeholders, so 1234567 prints as "Count: 1 234 567".
//
// The characters between placeholders are dropped together with the unused placeholders to their left, so a
// small count gets no stray blanks ("Count: 5"). A count with more digits than the pattern has places puts
// the extra digits in front of the first placeholder. The text before the first placeholder and after the
// last one is always kept; a pattern without placeholders gets the count appended.
class CountFormat
{
public:
    static QString format(QStringView pattern, qint64 count);
};
