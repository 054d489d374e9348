#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <atomic>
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
    // The bytes of a transfer so far, against `total` when it is known (0 otherwise). The gauge shows them by
    // default; a sink of text can show the amounts instead.
    virtual void setBytes(qint64 received, qint64 total)
    {
        setMaximum(total);
        setPosition(received);
    }
    // What an operation did once it went through ("4,213 contacts written to D878UV"), shown where its
    // activity stood until the next one. The command-line tool prints its own result lines, so by default
    // nothing is shown.
    virtual void showDone(const QString &text) { Q_UNUSED(text); }

    // The position of a loop. Moves the gauge and lets events run only when pumpIntervalMs have passed
    // since they last ran (the first step after a quiet spell runs them at once).
    void step(qint64 position);
    // Lets events run now, e.g. so the window repaints before a stretch of work that cannot step.
    void letEventsRun();

    // Tests replace the clock to make the throttle deterministic.
    void setClock(Clock clock);

    // Cancellation. An operation that can stop cleanly (a transfer, a download) says so after begin(); the
    // window then offers a Cancel button beside the gauge and takes Escape, the console takes Ctrl+C. The
    // operation asks cancelRequested() at its steps and waits, unwinds, and leaves things as they were.
    // Turning it on forgets an earlier request; turning it off keeps a request until the next turn-on, so
    // the operation can still tell after its last step that it was cancelled.
    void setCancellable(bool cancellable);
    bool isCancellable() const { return m_cancellable; }
    // Safe from any thread and from a signal handler (one lock-free store).
    void requestCancel() { m_cancelRequested.store(true, std::memory_order_relaxed); }
    bool cancelRequested() const { return m_cancelRequested.load(std::memory_order_relaxed); }

protected:
    // The clock's time, in milliseconds.
    qint64 now() const;
    // Lets pending events run once.
    virtual void pump() = 0;
    // Shows or hides the way to cancel (the window's button); the default has none to show.
    virtual void cancellableChanged(bool cancellable) { Q_UNUSED(cancellable); }

private:
    Clock m_clock;
    QElapsedTimer m_timer;
    std::optional<qint64> m_lastPump;
    bool m_cancellable = false;
    std::atomic<bool> m_cancelRequested = false;
    static_assert(std::atomic<bool>::is_always_lock_free);
};
