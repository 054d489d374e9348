#include "core/interaction/Progress.h"

Progress::Progress()
{
    m_timer.start();
}

void Progress::step(qint64 position)
{
    const qint64 time = now();
    if (m_lastPump && time - *m_lastPump < pumpIntervalMs)
        return;
    m_lastPump = time;
    setPosition(position);
    pump();
}

void Progress::letEventsRun()
{
    m_lastPump = now();
    pump();
}

void Progress::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastPump.reset();
}

qint64 Progress::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void Progress::setCancellable(bool cancellable)
{
    if (cancellable)
        m_cancelRequested.store(false, std::memory_order_relaxed);
    if (cancellable == m_cancellable)
        return;
    m_cancellable = cancellable;
    cancellableChanged(cancellable);
}
