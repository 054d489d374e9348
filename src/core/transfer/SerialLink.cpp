#include "core/transfer/SerialLink.h"

#include "core/transfer/TransferTrace.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

SerialLink::SerialLink()
{
    QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] { takeArrivedBytes(); });
    QObject::connect(&m_port, &QSerialPort::bytesWritten, &m_port, [this] { wakeIfDone(); });
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError error) { onError(error); });

    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setTimerType(Qt::PreciseTimer);
    const auto timeOut = [this] {
        m_timedOut = true;
        wake();
    };
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_deadlineTimer, timeOut);
    QObject::connect(&m_silenceTimer, &QTimer::timeout, &m_silenceTimer, timeOut);
    m_cancelTimer.setInterval(cancelCheckMs);
    QObject::connect(&m_cancelTimer, &QTimer::timeout, &m_cancelTimer, [this] {
        // A reply already on the port wins over the request: the exchange it answers is complete.
        if (m_port.bytesAvailable() > 0)
            takeArrivedBytes();
        if (cancelRequested())
            wake();
    });
}

SerialLink::~SerialLink()
{
    close();
}

QStringList SerialLink::systemPortNames()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names << port.systemLocation();
    return names;
}

std::optional<QSerialPort::DataBits> SerialLink::dataBitsForCode(qint32 code)
{
    switch (code) {
    case 2:
        return QSerialPort::Data5;
    case 3:
        return QSerialPort::Data6;
    case 4:
        return QSerialPort::Data7;
    case 5:
        return QSerialPort::Data8;
    default:
        // 1 (four bits), 6 (nine) and 7, 8 (sixteen) exist in Config.xml but no serial port here can do them.
        return std::nullopt;
    }
}

std::optional<QSerialPort::Parity> SerialLink::parityForCode(qint32 code)
{
    switch (code) {
    case 1:
        return QSerialPort::NoParity;
    case 2:
        return QSerialPort::OddParity;
    case 3:
        return QSerialPort::EvenParity;
    case 4:
        return QSerialPort::MarkParity;
    case 5:
        return QSerialPort::SpaceParity;
    default:
        return std::nullopt;
    }
}

std::optional<QSerialPort::StopBits> SerialLink::stopBitsForCode(qint32 code)
{
    switch (code) {
    case 1:
        return QSerialPort::OneStop;
    case 2:
        return QSerialPort::OneAndHalfStop;
    case 3:
        return QSerialPort::TwoStop;
    default:
        return std::nullopt;
    }
}

QString SerialLink::accessHint(const QString &portName) const
{
    // A user who may not open a serial device is usually missing from the group that owns it (dialout, uucp).
    if (m_port.error() != QSerialPort::PermissionError)
        return {};
    const QString group = QFileInfo(portName).group();
    return group.isEmpty() ? QString() : QStringLiteral(" (the port's group: %1)").arg(group);
}

PortProblem::Kind SerialLink::classifyOpenFailure(const QString &portName) const
{
    const QSerialPort::SerialPortError error = m_port.error();
    int systemError = -1;
#ifdef Q_OS_UNIX
    // Qt reports a device the user may not open, a device another program opened exclusively and a port
    // whose lock file another program holds all as PermissionError, and keeps no errno. Opening the device
    // once more tells them apart; it is closed at once.
    if (error != QSerialPort::DeviceNotFoundError) {
        const int fd =
            ::open(QFile::encodeName(portName).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        systemError = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    }
#else
    Q_UNUSED(portName)
#endif
    return PortProblem::classify(error, systemError);
}

bool SerialLink::open(const QString &portName, const LineSettings &settings)
{
    close();
    m_received.clear();
    m_errorText.clear();
    m_openProblem = PortProblem::Kind::None;
    m_lost = false;

    m_blockingMisses = 0;
    m_port.setPortName(portName);
    m_portName = portName;
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_errorText = m_port.errorString();
        m_openProblem = classifyOpenFailure(portName);
        if (TransferTrace::isOn())
            TransferTrace::portError("cannot open", portName,
                                     QLatin1String(PortProblem::traceName(m_openProblem)) +
                                         QLatin1String(" (") + m_errorText + u')' + accessHint(portName));
        m_port.clearError();
        return false;
    }
    if (!applySettings(settings)) {
        m_errorText = m_port.errorString();
        m_openProblem = PortProblem::Kind::Unusable;
        TransferTrace::portError("cannot set the line of", portName, m_errorText);
        close();
        return false;
    }
    TransferTrace::opened(portName, settings);
    // Some cables take their power from the modem lines, so raise them; a pty has no such lines and refuses,
    // which does no harm. A cable that needs them and refuses is worth a line of the trace.
    if (!m_port.setDataTerminalReady(true) && TransferTrace::isOn())
        TransferTrace::portError("DTR not raised on", portName, m_port.errorString());
    if (!m_port.setRequestToSend(true) && TransferTrace::isOn())
        TransferTrace::portError("RTS not raised on", portName, m_port.errorString());
    m_port.clearError();
    return true;
}

bool SerialLink::applySettings(const LineSettings &settings)
{
    // A speed that is no standard rate is still passed on: the port driver sets it as a custom rate.
    if (settings.baudRate != 0 && !m_port.setBaudRate(settings.baudRate))
        return false;
    if (settings.dataBitsCode != 0) {
        const std::optional<QSerialPort::DataBits> bits = dataBitsForCode(settings.dataBitsCode);
        if (!bits || !m_port.setDataBits(*bits))
            return false;
    }
    if (settings.parityCode != 0) {
        const std::optional<QSerialPort::Parity> parity = parityForCode(settings.parityCode);
        if (!parity || !m_port.setParity(*parity))
            return false;
    }
    if (settings.stopBitsCode != 0) {
        const std::optional<QSerialPort::StopBits> stopBits = stopBitsForCode(settings.stopBitsCode);
        if (!stopBits || !m_port.setStopBits(*stopBits))
            return false;
    }
    return true;
}

bool SerialLink::send(QByteArrayView bytes)
{
    if (!isActive())
        return false;
    TransferTrace::sent(bytes);
    if (m_port.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (TransferTrace::isOn())
            TransferTrace::portError("cannot send on", m_portName, m_port.errorString());
        return false;
    }
    // Out now rather than on the event loop's next pass: the radio answers sooner, and the wait for its reply
    // can block on the port alone.
    m_port.flush();
    return true;
}

bool SerialLink::waitUntilSent(QDeadlineTimer deadline)
{
    if (!isActive())
        return false;
    runWait(deadline, false, [this] { return m_port.bytesToWrite() == 0; });
    return isActive() && m_port.bytesToWrite() == 0;
}

Link::WaitResult SerialLink::waitForBytes(qsizetype count, QDeadlineTimer deadline, int silenceMs)
{
    if (!isActive())
        return WaitResult::PortLost;
    if (m_received.size() < count && cancelRequested()) {
        TransferTrace::phase("wait cancelled");
        return WaitResult::Cancelled;
    }
    if (blockBriefly(count, deadline))
        return WaitResult::Arrived;
    m_silenceMs = silenceMs;
    runWait(deadline, true, [this, count] { return m_received.size() >= count; });
    m_silenceMs = noSilenceLimit;
    if (m_received.size() >= count)
        return WaitResult::Arrived;
    if (m_lost)
        return WaitResult::PortLost;
    if (cancelRequested()) {
        TransferTrace::phase("wait cancelled");
        return WaitResult::Cancelled;
    }
    TransferTrace::timedOut(m_received.size(), count);
    return WaitResult::TimedOut;
}

bool SerialLink::blockBriefly(qsizetype count, QDeadlineTimer deadline)
{
    if (m_port.bytesAvailable() > 0)
        takeArrivedBytes();
    if (m_received.size() >= count)
        return true;
    if (m_blockingMisses >= maxBlockingMisses || m_blockingWindowMs <= 0)
        return false;
    // A radio answers a frame within a millisecond or two. Waiting on the port alone costs a poll and a read;
    // going through the event loop for every frame would cost several times that.
    const QDeadlineTimer window(qMin(qint64(m_blockingWindowMs), deadline.remainingTime() < 0
                                                                     ? qint64(m_blockingWindowMs)
                                                                     : deadline.remainingTime()));
    while (m_received.size() < count && !m_lost && !window.hasExpired()) {
        if (!m_port.waitForReadyRead(int(window.remainingTime())))
            break;
        takeArrivedBytes();
    }
    if (m_received.size() >= count) {
        m_blockingMisses = 0;
        return true;
    }
    // A peer that keeps missing the window is slow (or answers from this very thread, as a simulator in a
    // test does): from now on the waits go through the event loop at once.
    ++m_blockingMisses;
    return false;
}

void SerialLink::runWait(QDeadlineTimer deadline, bool cancellable, std::function<bool()> done)
{
    Q_ASSERT(!m_waitLoop);
    // Bytes that came in while no event loop ran are still in the port's queue.
    if (m_port.bytesAvailable() > 0)
        takeArrivedBytes();
    cancellable = cancellable && m_cancelCheck;
    if (done() || m_lost || deadline.hasExpired() || (cancellable && cancelRequested()))
        return;

    QEventLoop loop;
    m_waitLoop = &loop;
    m_waitDone = std::move(done);
    m_timedOut = false;
    if (!deadline.isForever())
        m_deadlineTimer.start(std::chrono::milliseconds(deadline.remainingTime()));
    if (m_silenceMs >= 0)
        m_silenceTimer.start(m_silenceMs);
    if (cancellable)
        m_cancelTimer.start();

    loop.exec();

    m_deadlineTimer.stop();
    m_silenceTimer.stop();
    m_cancelTimer.stop();
    m_waitLoop = nullptr;
    m_waitDone = nullptr;
    if (m_lost) {
        // A lost port keeps reporting its read error for as long as it is open.
        m_port.close();
    }
}

void SerialLink::takeArrivedBytes()
{
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty())
        return;
    TransferTrace::received(bytes);
    m_received.append(bytes);
    if (m_waitLoop && m_silenceMs >= 0)
        m_silenceTimer.start(m_silenceMs);
    wakeIfDone();
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // When the other end goes away the port reports a read error (a pty) or a resource error (a pulled USB
    // cable) and stays open; either way nothing more will come from it.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_lost) {
        m_lost = true;
        m_errorText = m_port.errorString();
        TransferTrace::portError("lost the port", m_portName, m_errorText);
    }
    if (m_waitLoop) {
        wake();
        return;
    }
    // A lost port keeps reporting its error for as long as it is open, which would keep the program busy
    // until the next wait. It cannot be closed from inside its own signal, so close it right after.
    QTimer::singleShot(0, &m_port, [this] {
        if (m_lost && !m_waitLoop)
            m_port.close();
    });
}

void SerialLink::wakeIfDone()
{
    if (m_waitLoop && m_waitDone && m_waitDone())
        wake();
}

void SerialLink::wake()
{
    if (m_waitLoop)
        m_waitLoop->quit();
}

QByteArray SerialLink::takeReceived()
{
    return std::exchange(m_received, QByteArray());
}

void SerialLink::close()
{
    if (m_port.isOpen()) {
        m_port.close();
        TransferTrace::closed(m_portName);
    }
    m_port.clearError();
}
