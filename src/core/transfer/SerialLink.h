#pragma once

#include "core/transfer/Link.h"

#include <QSerialPort>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QEventLoop;

// The link on a real serial port (a USB programming cable, or a pty in the tests).
//
// Everything happens on the thread that owns the link: the port's readyRead appends to the receive buffer,
// and the waits run a local event loop that readyRead, the port's errors and a timer wake. While the radio is
// silent the process sleeps in that loop, and the window's own events (repaints, the gauge) keep running.
//
// A reply that comes quickly is awaited on the port alone first, blocking for at most a short window: a
// transfer exchanges tens of thousands of frames, and the event loop's rounds would cost more than the
// frames. The caller's progress lets the window's events run between frames. A peer that misses the window
// three times running is waited for through the event loop only, until the port is opened again.
class SerialLink : public Link
{
public:
    static constexpr int defaultBlockingWindowMs = 20;
    static constexpr int maxBlockingMisses = 3;

    SerialLink();
    ~SerialLink() override;
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // The serial ports the system knows, in the order it lists them, as device paths. Ptys are not listed;
    // name them directly.
    static QStringList systemPortNames();

    // The Qt settings for the profile's codes (code 0, "leave unchanged", is handled by the caller). No value
    // for a code that Config.xml does not define or that the port cannot do (4, 9 or 16 data bits).
    static std::optional<QSerialPort::DataBits> dataBitsForCode(qint32 code);
    static std::optional<QSerialPort::Parity> parityForCode(qint32 code);
    static std::optional<QSerialPort::StopBits> stopBitsForCode(qint32 code);

    bool open(const QString &portName, const LineSettings &settings) override;
    bool send(QByteArrayView bytes) override;
    bool waitUntilSent(QDeadlineTimer deadline) override;
    WaitResult waitForBytes(qsizetype count, QDeadlineTimer deadline,
                            int silenceMs = noSilenceLimit) override;
    void setCancelCheck(std::function<bool()> cancelled) override { m_cancelCheck = std::move(cancelled); }
    const QByteArray &received() const override { return m_received; }
    QByteArray takeReceived() override;
    void close() override;
    bool isActive() const override { return m_port.isOpen() && !m_lost; }

    // How long a wait may block on the port alone before it goes through the event loop (0: never).
    void setBlockingWindow(int ms) { m_blockingWindowMs = ms; }
    QString errorText() const override { return m_errorText; }
    PortProblem::Kind openProblem() const override { return m_openProblem; }

private:
    bool applySettings(const LineSettings &settings);
    // Why Qt could not open the port, with the system's own errno where Qt's error covers several causes.
    PortProblem::Kind classifyOpenFailure(const QString &portName) const;
    // For the trace of a port the user may not open: the group that may.
    QString accessHint(const QString &portName) const;
    // Waits on the port alone, within the blocking window; true when the bytes are in.
    bool blockBriefly(qsizetype count, QDeadlineTimer deadline);
    void takeArrivedBytes();
    void onError(QSerialPort::SerialPortError error);
    // Runs the local event loop until `done` holds, the deadline passes or the port is lost, or, when
    // `cancellable`, the user asks to stop.
    void runWait(QDeadlineTimer deadline, bool cancellable, std::function<bool()> done);
    bool cancelRequested() const { return m_cancelCheck && m_cancelCheck(); }
    void wakeIfDone();
    void wake();

    QSerialPort m_port;
    // As the caller named it, for the trace (the port's own name drops the /dev/).
    QString m_portName;
    QByteArray m_received;
    QString m_errorText;
    PortProblem::Kind m_openProblem = PortProblem::Kind::None;
    bool m_lost = false;
    int m_blockingWindowMs = defaultBlockingWindowMs;
    int m_blockingMisses = 0;

    // State of the wait in progress; a wait is never nested in another.
    QEventLoop *m_waitLoop = nullptr;
    std::function<bool()> m_waitDone;
    QTimer m_deadlineTimer;
    QTimer m_silenceTimer;
    QTimer m_cancelTimer;
    std::function<bool()> m_cancelCheck;
    int m_silenceMs = noSilenceLimit;
    bool m_timedOut = false;
};
