#pragma once

#include "core/interaction/Progress.h"

#include <QString>
#include <QTextStream>

// How far a long command is, on standard error. On a terminal one line shows the activity and its
// percentage and is redrawn in place a few times a second; written to a file or a pipe, only each new
// activity gets a line, so a log holds a handful of lines rather than one per step.
class ConsoleProgress : public Progress
{
public:
    ConsoleProgress(QTextStream &err, bool terminal) : m_err(err), m_terminal(terminal) {}
    ~ConsoleProgress() override;

    void begin(const QString &activity, qint64 maximum) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override { m_position = position; }
    void setActivity(const QString &activity) override;
    void end(const QString &activityAfter) override;

    // The window's resting status text, which some operations show while they run; it says nothing about
    // the work under way, so it is not written.
    void setRestingText(const QString &text) { m_restingText = text.trimmed(); }
    // Ends the line being redrawn, so a message starts on a line of its own; the next step draws it anew.
    void breakLine();

protected:
    void pump() override;

private:
    void show(const QString &activity);

    QTextStream &m_err;
    bool m_terminal;
    int m_depth = 0;
    QString m_activity;
    QString m_lastShown;
    QString m_restingText;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    bool m_lineOpen = false;
};
