#include "cli/ConsoleProgress.h"

ConsoleProgress::~ConsoleProgress()
{
    breakLine();
}

void ConsoleProgress::begin(const QString &activity, qint64 maximum)
{
    ++m_depth;
    m_maximum = maximum;
    m_position = 0;
    show(activity);
}

void ConsoleProgress::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
    m_position = 0;
}

void ConsoleProgress::setActivity(const QString &activity)
{
    show(activity);
}

void ConsoleProgress::end(const QString &)
{
    if (m_depth > 0 && --m_depth == 0) {
        breakLine();
        // The next operation's activity is news even when it reads the same.
        m_lastShown.clear();
        m_activity.clear();
    }
}

void ConsoleProgress::show(const QString &activity)
{
    // The status texts carry the blanks that separate them from their neighbours in the window.
    const QString text = activity.trimmed();
    if (text.isEmpty() || text == m_restingText)
        return;
    m_activity = text;
    if (m_terminal) {
        pump();
        return;
    }
    if (m_activity == m_lastShown)
        return;
    m_lastShown = m_activity;
    m_err << "velmora-cli: " << m_activity << Qt::endl;
}

void ConsoleProgress::pump()
{
    if (!m_terminal || m_depth == 0 || m_activity.isEmpty())
        return;
    QString line = m_activity;
    if (m_maximum > 0) {
        const qint64 percent = qBound(qint64(0), m_position * 100 / m_maximum, qint64(100));
        line += QStringLiteral(" %1%").arg(percent);
    }
    // Carriage return, the line, and erase what a longer line left behind.
    m_err << '\r' << line << "\x1b[K";
    m_err.flush();
    m_lineOpen = true;
}

void ConsoleProgress::breakLine()
{
    if (m_lineOpen) {
        m_err << Qt::endl;
        m_lineOpen = false;
    }
}
