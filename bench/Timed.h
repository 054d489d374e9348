#pragma once

#include <QElapsedTimer>
#include <functional>

// How long a piece of work takes, in milliseconds.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
