#pragma once

#include "core/interaction/Progress.h"

#include <QString>
#include <QTextStream>

#include <optional>

// How far a long command is, on standard error. On a terminal one line shows the activity and its
// percentage, or the bytes of a download so far, and is redrawn in place a few times a second; written to a
// file or a pipe, only each new activity gets a line, so a log holds a handful of lines rather than one per
// step, and no byte count at all.
class ConsoleProgress : public Progress
{
public:
    // The fastest a byte count is redrawn: faster than that it only flickers.
    static constexpr qint64 byteRedrawIntervalMs = 100;

    // `columns` is the terminal's width, 0 when unknown; a line is kept narrower, since one that wraps
    // cannot be redrawn in place.
    ConsoleProgress(QTextStream &err, bool terminal, int columns = 0)
        : m_err(err), m_terminal(terminal), m_columns(columns)
    {
    }
    ~ConsoleProgress() override;

    void begin(const QString &activity, qint64 maximum) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override { m_position = position; }
    void setActivity(const QString &activity) override;
    void end(const QString &activityAfter) override;
    void setBytes(qint64 received, qint64 total) override;

    // The window's resting status text, which some operations show while they run; it says nothing about
    // the work under way, so it is not written.
    void setRestingText(const QString &text) { m_restingText = text.trimmed(); }
    // Ends the line being redrawn, so a message starts on a line of its own; the next step draws it anew.
    void breakLine();

protected:
    void pump() override;

private:
    void show(const QString &activity);
    // The line as drawn: the activity, then how far it is.
    QString line() const;

    QTextStream &m_err;
    bool m_terminal;
    int m_columns;
    int m_depth = 0;
    QString m_activity;
    QString m_lastShown;
    QString m_restingText;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    // The bytes of the current activity, once it has counted any, and the total known of them (or 0).
    std::optional<qint64> m_bytes;
    qint64 m_bytesTotal = 0;
    std::optional<qint64> m_lastByteDraw;
    bool m_lineOpen = false;
};
