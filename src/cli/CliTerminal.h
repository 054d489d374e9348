#pragma once

#include <QIODevice>
#include <QTextStream>

// What the command-line tool knows about the terminal it runs in: where to read an answer typed by the user
// (none when standard input is not a terminal, so nothing waits for one), whether standard error is a
// terminal that can redraw a progress line and how wide it is, and standard input as the data that "-" as
// INPUT reads.
struct CliTerminal
{
    QTextStream *input = nullptr;
    bool errorIsTerminal = false;
    // The columns of standard error's terminal; 0 when unknown.
    int errorColumns = 0;
    QIODevice *standardInput = nullptr;
};
