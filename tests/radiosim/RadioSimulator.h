#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QIODevice;
class QSocketNotifier;
class QTimer;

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
//
// Memory can be preloaded from and dumped to an image text, one line per 16-byte row:
//     00800000: 56 65 6C 6D 6F 72 61 20 72 61 64 69 6F 73 69 6D
// the row's address in 8 upper-case hex digits, a colon, then the 16 bytes in upper-case hex, each after one
// blank. An RT-4D's address is the block number times 1024 plus the offset in the block. A dump lists the
// rows ever written or loaded, in ascending address order, each line ending in LF. Reading tolerates
// trailing blanks, CRLF and blank lines; rows may come in any order but each only once, at an address
// divisible by 16.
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
        // The read replies to these frames carry a wrong checksum byte (the data stays right): byte 22 of an
        // AT read reply, byte 1027 of an RT-4D block.
        QList<int> wrongChecksumFrames;
        // And so does every read reply whose read request is the Kth, 2Kth, ... since the start (0: none;
        // 1: every read reply).
        int wrongChecksumEvery = 0;
        // Write frames (AT row or RT-4D block) with these numbers are answered with the negative
        // acknowledge byte and not stored.
        QList<int> refusedWriteFrames;
        // And so is every write frame from this one on (-1: none).
        int refuseWritesFromFrame = -1;
        // The writes (AT rows or RT-4D blocks, counted among the write frames alone, from 1) with these
        // numbers are acknowledged but stored with the byte in the middle of the piece inverted, as a flaky
        // flash cell would keep them.
        QList<int> corruptedWrites;
        // And these are acknowledged and not stored at all.
        QList<int> droppedWrites;

        // An AT-compatible radio answers the identity request with its identity's words over and over, one
        // round this often, never with the closing bytes, until the next frame arrives (-1: once, whole).
        int identityStreamMs = -1;
        // And falls quiet of itself this long after the stream began (-1: it streams until the next frame).
        int identityStreamForMs = -1;
    };

    static constexpr char acknowledge = 0x06;
    // The answer to a refused write.
    static constexpr char negativeAcknowledge = 0x15;
    static constexpr qsizetype rowSize = 16;
    static constexpr qsizetype blockSize = 1024;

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
    // An RT-4D block: the blockSize bytes at number * blockSize. setBlock writes at most blockSize bytes.
    QByteArray block(quint16 number) const;
    void setBlock(quint16 number, QByteArrayView bytes);

    // The memory as an image text (see above).
    QByteArray imageText() const;
    // Loads the rows of an image text into memory, over what those rows held; other memory stays. A malformed
    // text loads nothing and gives an error such as "line 3: ..." (with the path first for a file).
    bool loadImageText(QByteArrayView text, QString *error = nullptr);
    bool loadImageText(QIODevice &device, QString *error = nullptr);
    bool loadImageFile(const QString &path, QString *error = nullptr);
    // Writes imageText() to the file atomically: a reader sees the old file or the whole new one.
    bool saveImageFile(const QString &path, QString *error = nullptr) const;

    // Every complete frame received, in order.
    const QList<QByteArray> &frames() const { return m_frames; }
    bool isProgramming() const { return m_programming; }
    bool isOpen() const { return m_controllerFd >= 0; }

    // The radio goes away as if its cable were pulled.
    void closePort();

Q_SIGNALS:
    void frameReceived(const QByteArray &frame);
    // The end command arrived and has been handled: what was written is in memory.
    void programmingEnded();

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
    // Counts a read request and tells whether its reply gets a wrong checksum.
    bool spoilsReadChecksum();
    bool refusesWrite() const;
    // Counts a write frame and stores its piece at `address` as the faults have it.
    void storeWrite(quint32 address, QByteArrayView piece);
    void sendReply(const QByteArray &reply, int delayMs);
    void sendInPieces(const QByteArray &reply);
    void writeBytes(const QByteArray &bytes);
    void streamIdentity();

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
    int m_readRequests = 0;
    int m_writes = 0;
    QTimer *m_identityStream = nullptr;
    // Memory in rows of 16 bytes, keyed by the row's address divided by 16.
    QHash<quint32, QByteArray> m_rows;
};
