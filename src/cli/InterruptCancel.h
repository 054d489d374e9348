#pragma once

#include <signal.h>

class Progress;

// Ctrl+C while a command that can stop in order runs (a transfer): the first one asks the operation behind
// `progress` to stop, and it then ends as it would on the window's Cancel (the radio let go, exit code 3); a
// second one ends the program at once, as Ctrl+C always does, for an operation that does not listen.
// SIGINT is handled this way for the life of the object; the handling before it is restored afterwards.
// One at a time.
class InterruptCancel
{
public:
    explicit InterruptCancel(Progress &progress);
    ~InterruptCancel();
    InterruptCancel(const InterruptCancel &) = delete;
    InterruptCancel &operator=(const InterruptCancel &) = delete;

private:
    struct sigaction m_previous = {};
    bool m_installed = false;
};
