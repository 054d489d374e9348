/*
 * Starts a program with posix_spawn, waits for it with wait4 and fills a Result from its exit
 * status and resource usage. If the start fails, the Result keeps its zeros and succeeded stays
 * false.
 */
#include "TimedProcess.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

TimedProcess::Result TimedProcess::run(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> strings{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    // These point into `strings`, which must be complete before this and live until the spawn.
    std::vector<char *> argv;
    for (QByteArray &string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Result result;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // argv[0] is taken as a path; PATH is not searched.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        result.wallMs = timer.nsecsElapsed() / 1e6;
        result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        result.peakKiB = usage.ru_maxrss;
        // A process ended by a signal has no exit code and counts as failed.
        result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}
