#pragma once

#include <QString>

// The help texts' layout: lines of at most 80 columns, as a terminal shows them without wrapping. Paragraphs
// are wrapped at blanks, and the descriptions of options and commands stand in a column of their own.
class HelpText
{
public:
    static constexpr int Width = 80;
    // Where a command's option descriptions start.
    static constexpr int OptionColumn = 24;

    // The words of `text` wrapped to Width, each line indented by `indent` blanks, ending with a line feed.
    // A line feed in `text` starts a new line; a word longer than a line (a path) is never broken.
    static QString paragraph(const QString &text, int indent = 0);
    // An option or a command, "  NAMES  description", the description wrapped in its column from `column`
    // on; names too long for the space before it take a line of their own.
    static QString item(const QString &names, const QString &description, int column = OptionColumn);
};
