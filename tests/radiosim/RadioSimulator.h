#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A radio on the far end of a pty pair, for tests and for trying the program without a radio. It opens the
// pair, keeps the controller side and answers on it as the radio would; the program opens the port side by
// its path. It runs on the thread that creates it, so a test can keep it in-process: the link's waits run the
// event loop that the simulator answers from.
//
// An AT-compatible radio answers "PROGRAM" with "QX" and the acknowledge byte, the identity request 02 with
// its identity, a read request with a 24-byte frame holding the 16 bytes at the address, and a write frame
// with the acknowledge byte; "END" leaves programming mode. An RT-4D answers its handshake with the
// acknowledge byte, a block read with 1028 bytes and a block write with the acknowledge byte. Memory nobody
// wrote reads as FF, as erased flash does.
class RadioSimulator : public QObject
{
    Q_OBJECT

public:
    enum class Family
    {
        AtCompatible,
        Rt4d
    };

    // Ways a real radio or cable misbehaves. Frames are counted from 1, the handshake included.
    struct Faults
    {
        // The handshake is answered this late.
        int handshakeDelayMs = 0;
        // Only this many frames are answered; the radio then stays silent (-1: all frames).
        int framesAnswered = -1;
        // When this frame arrives the radio goes away: its end of the pty closes (-1: never).
        int closeAtFrame = -1;
        // Every reply goes out in pieces of pieceSize bytes, this far apart (-1: whole).
        int pieceDelayMs = -1;
        qsizetype pieceSize = 1;
        // Answers the handshake with these bytes instead of the right reply (empty: the right reply).
        QByteArray handshakeReply;
    };

    static constexpr char acknowledge = 0x06;

    explicit RadioSimulator(Family family = Family::AtCompatible, QObject *parent = nullptr);
    ~RadioSimulator() override;

    // Opens the pty pair; false (with errorText()) when the system has none to give.
    bool start();
    // The port side's device path, such as /dev/pts/5.
    QString portPath() const { return m_portPath; }
    QString errorText() const { return m_errorText; }

    void setFaults(const Faults &faults) { m_faults = faults; }
    // The whole reply to the identity request, its two closing bytes included.
    void setIdentityReply(const QByteArray &reply) { m_identityReply = reply; }

    void setMemory(quint32 address, QByteArrayView bytes);
    QByteArray memory(quint32 address, qsizetype length) const;

    // Every complete frame received, in order.
    const QList<QByteArray> &frames() const { return m_frames; }
    bool isProgramming() const { return m_programming; }
    bool isOpen() const { return m_controllerFd >= 0; }

    // The radio goes away as if its cable were pulled.
    void closePort();

Q_SIGNALS:
    void frameReceived(const QByteArray &frame);

private:
    void readInput();
    // Takes the next complete frame off the input; empty while the frame is still incomplete.
    QByteArray nextFrame();
    QByteArray nextAtFrame();
    QByteArray nextRt4dFrame();
    QByteArray takeFrame(qsizetype length);
    void handleFrame(const QByteArray &frame);
    QByteArray replyTo(const QByteArray &frame);
    QByteArray atReplyTo(const QByteArray &frame);
    QByteArray rt4dReplyTo(const QByteArray &frame);
    void sendReply(const QByteArray &reply, int delayMs);
    void sendInPieces(const QByteArray &reply);
    void writeBytes(const QByteArray &bytes);

    Family m_family;
    Faults m_faults;
    QByteArray m_identityReply;
    int m_controllerFd = -1;
    int m_portFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_portPath;
    QString m_errorText;
    QByteArray m_input;
    bool m_programming = false;
    QList<QByteArray> m_frames;
    // Memory in rows of 16 bytes, keyed by the row's address divided by 16.
    QHash<quint32, QByteArray> m_rows;
};
