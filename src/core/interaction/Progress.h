#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Where a long operation (a file read or write, a radio transfer, a download, an import, a bulk write)
// reports how far it is. The window shows a gauge and an activity text and locks its controls while the
// operation runs; the command-line tool and tests take a quieter sink.
//
// Loops call step() once per row or exchange. Letting the window's events run costs far more than a row of
// work, so step() does it at most about 30 times a second, whatever the loop's pace: often enough that the
// window repaints and stays alive, rarely enough that a load of 300,000 rows is not slowed down by it.
class Progress
{
public:
    // Milliseconds from any fixed start; only differences are used.
    using Clock = std::function<qint64()>;
    static constexpr qint64 pumpIntervalMs = 33;

    Progress();
    virtual ~Progress() = default;
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Shows the busy state, the activity text and a gauge from 0 to `maximum` (0 for "unknown"), and locks
    // the interface. Calls nest: only the outermost pair locks and unlocks.
    virtual void begin(const QString &activity, qint64 maximum) = 0;
    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void setActivity(const QString &activity) = 0;
    // Restores what begin() changed; the activity text then reads `activityAfter`.
    virtual void end(const QString &activityAfter) = 0;

    // The position of a loop. Moves the gauge and lets events run only when pumpIntervalMs have passed
    // since they last ran (the first step after a quiet spell runs them at once).
    void step(qint64 position);
    // Lets events run now, e.g. so the window repaints before a stretch of work that cannot step.
    void letEventsRun();

    // Tests replace the clock to make the throttle deterministic.
    void setClock(Clock clock);

protected:
    // Lets pending events run once.
    virtual void pump() = 0;

private:
    qint64 now() const;

    Clock m_clock;
    QElapsedTimer m_timer;
    std::optional<qint64> m_lastPump;
};
