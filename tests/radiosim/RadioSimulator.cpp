#include "RadioSimulator.h"

#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

// The value of an upper-case hex digit, or -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A line of an image text, its line end and trailing blanks taken off: the row's address and bytes, or
// false.
bool parseImageRow(QByteArrayView line, quint32 &address, QByteArray &bytes)
{
    constexpr qsizetype addressDigits = 8;
    if (line.size() != addressDigits + 1 + 3 * RadioSimulator::rowSize || line[addressDigits] != ':')
        return false;
    address = 0;
    for (qsizetype i = 0; i < addressDigits; ++i) {
        const int digit = hexDigit(line[i]);
        if (digit < 0)
            return false;
        address = address << 4 | quint32(digit);
    }
    bytes.resize(RadioSimulator::rowSize);
    for (qsizetype i = 0; i < RadioSimulator::rowSize; ++i) {
        const qsizetype at = addressDigits + 1 + 3 * i;
        const int high = hexDigit(line[at + 1]);
        const int low = hexDigit(line[at + 2]);
        if (line[at] != ' ' || high < 0 || low < 0)
            return false;
        bytes[i] = char(high << 4 | low);
    }
    return true;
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
    if (m_identityStream)
        m_identityStream->stop();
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

QByteArray RadioSimulator::block(quint16 number) const
{
    return memory(quint32(number) * blockSize, blockSize);
}

void RadioSimulator::setBlock(quint16 number, QByteArrayView bytes)
{
    setMemory(quint32(number) * blockSize, bytes.first(qMin(bytes.size(), blockSize)));
}

QByteArray RadioSimulator::imageText() const
{
    QList<quint32> rows = m_rows.keys();
    std::sort(rows.begin(), rows.end());
    QByteArray text;
    text.reserve(rows.size() * (10 + 3 * rowSize));
    for (const quint32 row : rows) {
        text += QByteArray::number(row * quint32(rowSize), 16).toUpper().rightJustified(8, '0');
        text += ": ";
        text += m_rows.value(row).toHex(' ').toUpper();
        text += '\n';
    }
    return text;
}

bool RadioSimulator::loadImageText(QByteArrayView text, QString *error)
{
    // Everything is checked before anything is stored, so a malformed text leaves the memory as it was.
    QHash<quint32, QByteArray> rows;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QByteArrayView line = lines[index];
        while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        quint32 address = 0;
        QByteArray bytes;
        QString problem;
        if (!parseImageRow(line, address, bytes))
            problem = QStringLiteral("not an address and 16 bytes in upper-case hex, as "
                                     "\"00800000: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D\"");
        else if (address % rowSize != 0)
            problem = QStringLiteral("address %1 is not the start of a 16-byte row")
                          .arg(QString::fromLatin1(line.first(8)));
        else if (rows.contains(address / rowSize))
            problem = QStringLiteral("row %1 appears twice").arg(QString::fromLatin1(line.first(8)));
        if (!problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(QString::number(index + 1), problem);
            return false;
        }
        rows.insert(address / rowSize, bytes);
    }
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        m_rows.insert(row.key(), row.value());
    return true;
}

bool RadioSimulator::loadImageText(QIODevice &device, QString *error)
{
    if (!device.isReadable()) {
        if (error)
            *error = QStringLiteral("the image is not open for reading");
        return false;
    }
    return loadImageText(device.readAll(), error);
}

bool RadioSimulator::loadImageFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + u": " + file.errorString();
        return false;
    }
    QString problem;
    if (!loadImageText(file, &problem)) {
        if (error)
            *error = path + u": " + problem;
        return false;
    }
    return true;
}

bool RadioSimulator::saveImageFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(imageText()) >= 0 && file.commit())
        return true;
    if (error)
        *error = path + u": " + file.errorString();
    return false;
}

void RadioSimulator::readInput()
{
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(m_controllerFd, chunk, sizeof chunk);
        if (count <= 0)
            break;
        m_input.append(chunk, count);
        // A short read took all there was; asking again would only cost a call that finds nothing.
        if (size_t(count) < sizeof chunk)
            break;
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
                length = 4 + blockSize;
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
    // A radio that streams its identity stops when it is sent anything else.
    if (m_identityStream)
        m_identityStream->stop();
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
    if (wasProgramming && !m_programming)
        Q_EMIT programmingEnded();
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
        if (m_faults.identityStreamMs >= 0) {
            streamIdentity();
            return {};
        }
        return m_identityReply;
    case 'R': {
        // The reply is laid out as the write frame for the same row would be.
        const quint32 address = bigEndian32(QByteArrayView(frame).sliced(1, 4));
        QByteArray reply = frame.left(6);
        reply[0] = 'W';
        reply += memory(address, rowSize);
        const quint8 sum = byteSum(QByteArrayView(reply).sliced(1, 21));
        reply += char(spoilsReadChecksum() ? quint8(~sum) : sum);
        reply += acknowledge;
        return reply;
    }
    case 'W':
        if (refusesWrite()) {
            ++m_writes;
            return QByteArray(1, negativeAcknowledge);
        }
        storeWrite(bigEndian32(QByteArrayView(frame).sliced(1, 4)), QByteArrayView(frame).sliced(6, rowSize));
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
        reply += memory(block * blockSize, blockSize);
        const quint8 sum = byteSum(reply);
        reply += char(spoilsReadChecksum() ? quint8(~sum) : sum);
        return reply;
    }
    if (quint8(frame[0]) == 0xa4) {
        if (refusesWrite()) {
            ++m_writes;
            return QByteArray(1, negativeAcknowledge);
        }
        storeWrite(block * blockSize, QByteArrayView(frame).sliced(3, blockSize));
        return QByteArray(1, acknowledge);
    }
    return {};
}

bool RadioSimulator::spoilsReadChecksum()
{
    ++m_readRequests;
    const int number = int(m_frames.size());
    return m_faults.wrongChecksumFrames.contains(number) ||
           (m_faults.wrongChecksumEvery > 0 && m_readRequests % m_faults.wrongChecksumEvery == 0);
}

bool RadioSimulator::refusesWrite() const
{
    const int number = int(m_frames.size());
    return m_faults.refusedWriteFrames.contains(number) ||
           (m_faults.refuseWritesFromFrame > 0 && number >= m_faults.refuseWritesFromFrame);
}

void RadioSimulator::storeWrite(quint32 address, QByteArrayView piece)
{
    const int number = ++m_writes;
    if (m_faults.droppedWrites.contains(number))
        return;
    if (!m_faults.corruptedWrites.contains(number)) {
        setMemory(address, piece);
        return;
    }
    QByteArray kept = piece.toByteArray();
    const qsizetype middle = kept.size() / 2;
    kept[middle] = char(~kept[middle]);
    setMemory(address, kept);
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

void RadioSimulator::streamIdentity()
{
    if (!m_identityStream) {
        m_identityStream = new QTimer(this);
        connect(m_identityStream, &QTimer::timeout, this, [this] {
            writeBytes(m_identityReply.first(qMax<qsizetype>(0, m_identityReply.size() - 2)));
        });
    }
    m_identityStream->start(m_faults.identityStreamMs);
    if (m_faults.identityStreamForMs >= 0)
        QTimer::singleShot(m_faults.identityStreamForMs, m_identityStream, &QTimer::stop);
}
