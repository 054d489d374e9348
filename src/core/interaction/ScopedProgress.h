#pragma once

#include <QString>
#include <QtGlobal>

class Progress;

// Begins a long operation and ends it on every way out of the scope, an exception or an early return
// included, so the interface is never left locked. The text shown afterwards is the one last given.
class ScopedProgress
{
public:
    ScopedProgress(Progress &progress, const QString &activity, qint64 maximum,
                   const QString &activityAfter = {});
    ~ScopedProgress();
    ScopedProgress(const ScopedProgress &) = delete;
    ScopedProgress &operator=(const ScopedProgress &) = delete;

    Progress &progress() const { return m_progress; }
    Progress *operator->() const { return &m_progress; }

    void setActivityAfter(const QString &activityAfter) { m_activityAfter = activityAfter; }
    // Ends now, e.g. before a message box that should not show a locked window; later calls do nothing.
    void end();

private:
    Progress &m_progress;
    QString m_activityAfter;
    bool m_ended = false;
};
