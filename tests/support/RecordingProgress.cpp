#include "RecordingProgress.h"

void RecordingProgress::begin(const QString &activity, qint64 maximum)
{
    calls << u"begin " + activity + u' ' + QString::number(maximum);
}

void RecordingProgress::setMaximum(qint64 maximum)
{
    calls << u"maximum " + QString::number(maximum);
}

void RecordingProgress::setPosition(qint64 position)
{
    positions << position;
}

void RecordingProgress::setActivity(const QString &activity)
{
    calls << u"activity " + activity;
}

void RecordingProgress::end(const QString &activityAfter)
{
    calls << u"end " + activityAfter;
}

void RecordingProgress::showDone(const QString &text)
{
    calls << u"done " + text;
}

void RecordingProgress::pump()
{
    ++pumps;
}
