#include "core/interaction/ScopedProgress.h"

#include "core/interaction/Progress.h"

ScopedProgress::ScopedProgress(Progress &progress, const QString &activity, qint64 maximum,
                               const QString &activityAfter)
    : m_progress(progress), m_activityAfter(activityAfter)
{
    m_progress.begin(activity, maximum);
}

ScopedProgress::~ScopedProgress()
{
    // The destructor may run while an exception unwinds; a second one escaping from here would end the
    // program, so a failure to restore the interface is swallowed.
    try {
        end();
    } catch (...) {
    }
}

void ScopedProgress::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_progress.end(m_activityAfter);
}
