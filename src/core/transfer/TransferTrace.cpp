#include "core/transfer/TransferTrace.h"

#include "core/transfer/LineSettings.h"

#include <QDateTime>
#include <QElapsedTimer>

// Off unless asked for: the frames carry the contacts' names.
Q_LOGGING_CATEGORY(transferLog, TransferTrace::categoryName, QtWarningMsg)

namespace {

// Transfers run one at a time, on the thread that owns the link.
QElapsedTimer &transferClock()
{
    static QElapsedTimer clock;
    return clock;
}

} // namespace

void TransferTrace::logBegin(const char *direction, const QString &profile, qint32 tag)
{
    transferClock().start();
    logLine(QLatin1String("=== ") + QLatin1String(direction) + QLatin1String(", profile ") + profile +
            QLatin1String(" (tag ") + QString::number(tag) + QLatin1String("), ") +
            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

void TransferTrace::logBytes(char direction, QByteArrayView bytes)
{
    logLine(QLatin1Char(direction) + u' ' + QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper()));
}

void TransferTrace::logOpened(const QString &port, const LineSettings &settings)
{
    // The codes are Config.xml's; 0 leaves the port's own setting.
    logLine(QStringLiteral("open %1: %2 baud, data bits code %3, parity code %4, stop bits code %5")
                .arg(port)
                .arg(settings.baudRate)
                .arg(settings.dataBitsCode)
                .arg(settings.parityCode)
                .arg(settings.stopBitsCode));
}

void TransferTrace::logTimeOut(qsizetype arrived, qsizetype awaited)
{
    logLine(QStringLiteral("time-out: %1 of %2 bytes in").arg(arrived).arg(awaited));
}

void TransferTrace::logArea(const char *what, quint32 address, qint64 pieces, const char *unit)
{
    logLine(QLatin1String("-- ") + QLatin1String(what) + QLatin1String(" from ") +
            QString::number(address, 16).toUpper().rightJustified(8, u'0') + QLatin1String(" (") +
            QLatin1String(unit) + QLatin1String(": ") + QString::number(pieces) + u')');
}

void TransferTrace::logLine(const QString &text)
{
    QElapsedTimer &clock = transferClock();
    // A transfer begun without begin() (a test of the frame alone) counts from its first line.
    if (!clock.isValid())
        clock.start();
    const QString seconds = QString::number(double(clock.nsecsElapsed()) / 1e9, 'f', 3).rightJustified(8);
    qCDebug(transferLog).noquote() << seconds + u' ' + text;
}
