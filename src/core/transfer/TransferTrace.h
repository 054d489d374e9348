#pragma once

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QString>

struct LineSettings;

Q_DECLARE_LOGGING_CATEGORY(transferLog)

// The trace of a transfer: every frame that goes over the cable and every byte that comes back, in hex, with
// the port's opens, closes and errors, the time-outs and the phases, each line stamped with the seconds since
// the transfer began. A user's "the write stops half way" is then a file to read.
//
// The lines are debug messages of the category velmora.transfer, which is off unless the logging rules
// (QT_LOGGING_RULES="velmora.transfer.debug=true") or a TransferTraceFile switch it on. Every function asks
// first, in line, so an untraced transfer builds no string; and since frames carry the contacts' names,
// nothing of them reaches a log that the user did not ask for.
class TransferTrace
{
public:
    static constexpr const char *categoryName = "velmora.transfer";

    static bool isOn() { return transferLog().isDebugEnabled(); }

    // A transfer begins: the clock of the lines starts again.
    static void begin(const char *direction, const QString &profile, qint32 tag)
    {
        if (isOn())
            logBegin(direction, profile, tag);
    }
    static void end(const char *outcome)
    {
        if (isOn())
            logLine(QLatin1String("=== ") + QLatin1String(outcome));
    }

    static void sent(QByteArrayView bytes)
    {
        if (isOn())
            logBytes('>', bytes);
    }
    static void received(QByteArrayView bytes)
    {
        if (isOn())
            logBytes('<', bytes);
    }

    static void opened(const QString &port, const LineSettings &settings)
    {
        if (isOn())
            logOpened(port, settings);
    }
    static void closed(const QString &port)
    {
        if (isOn())
            logLine(QLatin1String("close ") + port);
    }
    // A port that could not be opened or set up, or was lost, in the system's words.
    static void portError(const char *what, const QString &port, const QString &systemText)
    {
        if (isOn())
            logLine(QLatin1String(what) + u' ' + port + QLatin1String(": ") + systemText);
    }
    static void timedOut(qsizetype arrived, qsizetype awaited)
    {
        if (isOn())
            logTimeOut(arrived, awaited);
    }

    // A step of the transfer: the handshake, the identity, the end command, a cancel.
    static void phase(const char *what)
    {
        if (isOn())
            logLine(QLatin1String("-- ") + QLatin1String(what));
    }
    static void phase(const char *what, const QString &detail)
    {
        if (isOn())
            logLine(QLatin1String("-- ") + QLatin1String(what) + u' ' + detail);
    }
    // A stretch of the radio's memory read or written: `pieces` rows or blocks from `address` on.
    static void area(const char *what, quint32 address, qint64 pieces, const char *unit)
    {
        if (isOn())
            logArea(what, address, pieces, unit);
    }

private:
    static void logBegin(const char *direction, const QString &profile, qint32 tag);
    static void logBytes(char direction, QByteArrayView bytes);
    static void logOpened(const QString &port, const LineSettings &settings);
    static void logTimeOut(qsizetype arrived, qsizetype awaited);
    static void logArea(const char *what, quint32 address, qint64 pieces, const char *unit);
    // One line, after the seconds since the transfer began.
    static void logLine(const QString &text);
};
