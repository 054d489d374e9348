#include "cli/ConsoleProgress.h"

namespace {

// A byte count as a person reads it at a glance: bytes, whole kibibytes, then mebibytes with one decimal.
QString amount(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 mebibyte = 1024 * kibibyte;
    if (bytes < kibibyte)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < mebibyte)
        return QStringLiteral("%1 KiB").arg(bytes / kibibyte);
    return QStringLiteral("%1 MiB").arg(double(bytes) / double(mebibyte), 0, 'f', 1);
}

qint64 percent(qint64 part, qint64 whole)
{
    return qBound(qint64(0), part * 100 / whole, qint64(100));
}

} // namespace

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
        m_bytes.reset();
        m_lastByteDraw.reset();
    }
}

void ConsoleProgress::setBytes(qint64 received, qint64 total)
{
    // A log or a pipe gets no count: it would be a line per piece of the download.
    if (!m_terminal || m_depth == 0)
        return;
    m_bytes = received;
    m_bytesTotal = total;
    const qint64 time = now();
    if (m_lastByteDraw && time - *m_lastByteDraw < byteRedrawIntervalMs)
        return;
    m_lastByteDraw = time;
    pump();
}

void ConsoleProgress::show(const QString &activity)
{
    // The status texts carry the blanks that separate them from their neighbours in the window.
    const QString text = activity.trimmed();
    if (text.isEmpty() || text == m_restingText)
        return;
    if (text != m_activity) {
        // The bytes counted belong to the activity before.
        m_bytes.reset();
        m_lastByteDraw.reset();
    }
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

QString ConsoleProgress::line() const
{
    QString figures;
    if (m_bytes) {
        figures = amount(*m_bytes);
        if (m_bytesTotal > 0)
            figures +=
                QStringLiteral(" / %1 %2%").arg(amount(m_bytesTotal)).arg(percent(*m_bytes, m_bytesTotal));
    } else if (m_maximum > 0) {
        figures = QStringLiteral("%1%").arg(percent(m_position, m_maximum));
    }
    QString activity = m_activity;
    // The figures are what changes, so the activity gives way; the last column stays free, since a
    // terminal that wraps there would move the line down.
    if (m_columns > 0) {
        const qsizetype room = m_columns - 1 - (figures.isEmpty() ? 0 : figures.size() + 1);
        activity.truncate(std::max<qsizetype>(room, 0));
    }
    if (figures.isEmpty())
        return activity;
    return activity.isEmpty() ? figures : activity + u' ' + figures;
}

void ConsoleProgress::pump()
{
    if (!m_terminal || m_depth == 0 || m_activity.isEmpty())
        return;
    // Carriage return, the line, and erase what a longer line left behind.
    m_err << '\r' << line() << "\x1b[K";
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
