#pragma once

#include <QTextStream>

// What the command-line tool knows about the terminal it runs in: where to read an answer typed by the user
// (none when standard input is not a terminal, so nothing waits for one) and whether standard error is a
// terminal that can redraw a progress line.
struct CliTerminal
{
    QTextStream *input = nullptr;
    bool errorIsTerminal = false;
};
