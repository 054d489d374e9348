#pragma once

#include <QString>
#include <QStringList>

// Runs a program to its end with its output thrown away and tells how long it took, as a whole process:
// started with posix_spawn and reaped with wait4, so nothing of a Qt process object's own work counts.
class TimedProcess
{
public:
    struct Result
    {
        double wallMs = 0;
        double cpuMs = 0;       // user and system time of the process
        long peakKiB = 0;       // its largest resident size
        bool succeeded = false; // exited with 0
    };

    static Result run(const QString &program, const QStringList &arguments);
};
