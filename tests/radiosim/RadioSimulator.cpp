#include "RadioSimulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr qsizetype rowSize = 16;
constexpr qsizetype rt4dBlockSize = 1024;

quint8 byteSum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return sum;
}

quint32 bigEndian32(QByteArrayView bytes)
{
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 |
           quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3]));
}

} // namespace

RadioSimulator::RadioSimulator(Family family, QObject *parent)
    : QObject(parent), m_family(family), m_identityReply(QByteArrayLiteral("ID878UV\0V100\0\0\x06"))
{
}

RadioSimulator::~RadioSimulator()
{
    closePort();
}

bool RadioSimulator::start()
{
    int controller = -1;
    int port = -1;
    char name[256] = {};
    if (::openpty(&controller, &port, name, nullptr, nullptr) != 0) {
        m_errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Raw from the start, so nothing the radio sends before the program opens the port is taken as a line
    // to edit or echoed back. Keeping the port side open as well means the controller side reads nothing
    // (rather than an error) while the program has the port closed.
    termios settings{};
    ::tcgetattr(port, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(port, TCSANOW, &settings);
    ::fcntl(controller, F_SETFL, ::fcntl(controller, F_GETFL) | O_NONBLOCK);

    m_controllerFd = controller;
    m_portFd = port;
    m_portPath = QString::fromLocal8Bit(name);
    m_notifier = new QSocketNotifier(controller, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RadioSimulator::readInput);
    return true;
}

void RadioSimulator::closePort()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_controllerFd >= 0)
        ::close(m_controllerFd);
    if (m_portFd >= 0)
        ::close(m_portFd);
    m_controllerFd = -1;
    m_portFd = -1;
    m_programming = false;
}

void RadioSimulator::setMemory(quint32 address, QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint32 at = address + quint32(i);
        QByteArray &row = m_rows[at / rowSize];
        if (row.isEmpty())
            row = QByteArray(rowSize, char(0xff));
        row[at % rowSize] = bytes[i];
    }
}

QByteArray RadioSimulator::memory(quint32 address, qsizetype length) const
{
    QByteArray bytes(length, char(0xff));
    for (qsizetype i = 0; i < length; ++i) {
        const quint32 at = address + quint32(i);
        const auto row = m_rows.constFind(at / rowSize);
        if (row != m_rows.cend())
            bytes[i] = row->at(at % rowSize);
    }
    return bytes;
}

void RadioSimulator::readInput()
{
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(m_controllerFd, chunk, sizeof chunk);
        if (count <= 0)
            break;
        m_input.append(chunk, count);
    }
    for (QByteArray frame = nextFrame(); !frame.isEmpty() && isOpen(); frame = nextFrame())
        handleFrame(frame);
}

QByteArray RadioSimulator::nextFrame()
{
    return m_family == Family::AtCompatible ? nextAtFrame() : nextRt4dFrame();
}

QByteArray RadioSimulator::nextAtFrame()
{
    static const QByteArray program = QByteArrayLiteral("PROGRAM");
    while (!m_input.isEmpty()) {
        qsizetype length = 0;
        if (!m_programming || m_input.startsWith('P')) {
            // Out of programming mode the radio listens for nothing but "PROGRAM".
            const qsizetype at = m_input.indexOf(program);
            if (at < 0) {
                m_input = m_input.right(program.size() - 1);
                return {};
            }
            m_input.remove(0, at);
            length = program.size();
        } else {
            switch (m_input.at(0)) {
            case 0x02:
                length = 1;
                break;
            case 'R':
                length = 6;
                break;
            case 'W':
                length = 24;
                break;
            case 'E':
                length = 3;
                break;
            default:
                m_input.remove(0, 1);
                continue;
            }
        }
        return takeFrame(length);
    }
    return {};
}

QByteArray RadioSimulator::takeFrame(qsizetype length)
{
    // A frame still arriving stays in the input until the rest of it is there.
    if (m_input.size() < length)
        return {};
    const QByteArray frame = m_input.left(length);
    m_input.remove(0, length);
    return frame;
}

QByteArray RadioSimulator::nextRt4dFrame()
{
    static const QByteArray handshake = QByteArrayLiteral("\x34\x52\x05\x10\x9b");
    while (!m_input.isEmpty()) {
        qsizetype length = 0;
        if (!m_programming) {
            const qsizetype at = m_input.indexOf(handshake);
            if (at < 0) {
                m_input = m_input.right(handshake.size() - 1);
                return {};
            }
            m_input.remove(0, at);
            length = handshake.size();
        } else {
            switch (quint8(m_input.at(0))) {
            case 0x34:
                length = 5;
                break;
            case 0x52:
                length = 4;
                break;
            case 0xa4:
                length = 4 + rt4dBlockSize;
                break;
            default:
                m_input.remove(0, 1);
                continue;
            }
        }
        return takeFrame(length);
    }
    return {};
}

void RadioSimulator::handleFrame(const QByteArray &frame)
{
    m_frames << frame;
    const int number = int(m_frames.size());
    Q_EMIT frameReceived(frame);
    if (m_faults.closeAtFrame == number) {
        closePort();
        return;
    }
    const bool wasProgramming = m_programming;
    const QByteArray reply = replyTo(frame);
    if (m_faults.framesAnswered >= 0 && number > m_faults.framesAnswered)
        return;
    if (reply.isEmpty())
        return;
    const bool isHandshake = !wasProgramming && m_programming;
    sendReply(reply, isHandshake ? m_faults.handshakeDelayMs : 0);
}

QByteArray RadioSimulator::replyTo(const QByteArray &frame)
{
    return m_family == Family::AtCompatible ? atReplyTo(frame) : rt4dReplyTo(frame);
}

QByteArray RadioSimulator::atReplyTo(const QByteArray &frame)
{
    if (frame == "PROGRAM") {
        m_programming = true;
        return m_faults.handshakeReply.isEmpty() ? QByteArrayLiteral("QX\x06") : m_faults.handshakeReply;
    }
    if (frame == "END") {
        m_programming = false;
        return {};
    }
    switch (frame.at(0)) {
    case 0x02:
        return m_identityReply;
    case 'R': {
        // The reply is laid out as the write frame for the same row would be.
        const quint32 address = bigEndian32(QByteArrayView(frame).sliced(1, 4));
        QByteArray reply = frame.left(6);
        reply[0] = 'W';
        reply += memory(address, rowSize);
        reply += char(byteSum(QByteArrayView(reply).sliced(1, 21)));
        reply += acknowledge;
        return reply;
    }
    case 'W':
        setMemory(bigEndian32(QByteArrayView(frame).sliced(1, 4)), QByteArrayView(frame).sliced(6, rowSize));
        return QByteArray(1, acknowledge);
    default:
        return {};
    }
}

QByteArray RadioSimulator::rt4dReplyTo(const QByteArray &frame)
{
    if (frame == QByteArrayLiteral("\x34\x52\x05\x10\x9b")) {
        m_programming = true;
        return m_faults.handshakeReply.isEmpty() ? QByteArray(1, acknowledge) : m_faults.handshakeReply;
    }
    if (frame == QByteArrayLiteral("\x34\x52\x05\xee\x79")) {
        m_programming = false;
        return {};
    }
    const quint32 block = quint32(quint8(frame[1])) << 8 | quint8(frame[2]);
    if (quint8(frame[0]) == 0x52) {
        QByteArray reply = frame.left(3);
        reply += memory(block * rt4dBlockSize, rt4dBlockSize);
        reply += char(byteSum(reply));
        return reply;
    }
    if (quint8(frame[0]) == 0xa4) {
        setMemory(block * rt4dBlockSize, QByteArrayView(frame).sliced(3, rt4dBlockSize));
        return QByteArray(1, acknowledge);
    }
    return {};
}

void RadioSimulator::sendReply(const QByteArray &reply, int delayMs)
{
    const auto send = [this, reply] {
        if (m_faults.pieceDelayMs < 0)
            writeBytes(reply);
        else
            sendInPieces(reply);
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, send);
    else
        send();
}

void RadioSimulator::sendInPieces(const QByteArray &reply)
{
    const qsizetype size = qMax<qsizetype>(1, m_faults.pieceSize);
    writeBytes(reply.left(size));
    if (reply.size() > size)
        QTimer::singleShot(m_faults.pieceDelayMs, this,
                           [this, rest = reply.mid(size)] { sendInPieces(rest); });
}

void RadioSimulator::writeBytes(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (m_controllerFd >= 0 && written < bytes.size()) {
        const ssize_t count =
            ::write(m_controllerFd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0) {
            written += count;
        } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            // The port side's queue is full: give the program a moment to read some of it, but do not hang
            // when it never does.
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(m_controllerFd, &writable);
            timeval limit{1, 0};
            if (::select(m_controllerFd + 1, nullptr, &writable, nullptr, &limit) <= 0)
                break;
        }
    }
}
