#pragma once

#include "core/interaction/Progress.h"

#include <QList>
#include <QStringList>

// A progress sink that records what a command reports: gauge starts, maxima, activities and ends as text,
// positions as numbers, and how often it was asked to let events run.
class RecordingProgress : public Progress
{
public:
    QStringList calls;
    QList<qint64> positions;
    int pumps = 0;

    void begin(const QString &activity, qint64 maximum) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void setActivity(const QString &activity) override;
    void end(const QString &activityAfter) override;
    void showDone(const QString &text) override;

protected:
    void pump() override;
};
