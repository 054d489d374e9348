#pragma once

#include "core/transfer/Link.h"
#include "core/transfer/MemoryImage.h"
#include "core/transfer/RadioProtocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataModule;
class Progress;

// The frame every radio transfer runs in: finding the port the radio is on, the exchange of one request and
// its reply, the locked interface with its gauge and phase text, and the two ways a transfer ends (the end
// command, or a radio that stopped answering). The protocols build the frames and read the replies; this
// class owns the port, the busy cursor, the lock and the messages of the frame.
//
// The port search answers the user with msgErrSerial when there is no port to try, and otherwise with
// PortProblem's text: why a single port could not be opened, or "Device <name> not found." with what
// happened on each port tried, and what the user can do about it. After a successful search the cursor stays
// busy until the transfer ends. A lost exchange closes the port and unlocks the interface, leaving the phase
// text in place, before it tells the user.
//
// From the port search on, the transfer can be cancelled through its progress sink (the window's Cancel
// button and Escape, Ctrl+C in the command-line tool). The request is noticed at the next exchange, or in
// the wait for a reply: the end command goes out while the radio still listens, the port is closed and the
// interface unlocked, and the exchange fails with Failure::Cancelled. The caller tells the user, since only
// it knows whether the list was being read or written.
class TransferSession
{
public:
    // How long a radio may take to answer the handshake. One period covers the search: when a port answers
    // wrongly, the next port gets what is left of the period, and only a period that has run out is started
    // anew.
    static constexpr int defaultHandshakeTimeoutMs = 3000;
    // How long a radio may stay silent while a reply is awaited. A radio that has gone quiet this long has
    // lost the transfer, and waiting on would hang the program.
    static constexpr int defaultAnswerTimeoutMs = 5000;
    // How long a whole reply of a fixed length may take, however steadily its bytes trickle in: a 1028-byte
    // block takes 9 s even at 1200 baud, and a radio that sends slower has lost the transfer.
    static constexpr int defaultReplyTimeLimitMs = 20000;
    // How long the end command may take to leave the port.
    static constexpr int endCommandTimeoutMs = 2000;
    // A reply of no fixed length is complete when the radio has been quiet this long after its last byte.
    static constexpr int replyGapMs = 250;
    // A read reply that fails its check (a wrong checksum) is asked for again this many times before the
    // fault is counted: a bit lost on the cable rarely repeats itself.
    static constexpr int maxReadRetries = 3;

    enum class Failure
    {
        None,
        NoPorts,
        NotFound,
        PortLost,
        NoAnswer,
        Refused,   // the radio refused a written row or block
        Streaming, // the radio sent on past a reply's bound and did not stop
        Cancelled
    };

    // How far a write had come when it was cancelled: per area of its image, the pieces the radio
    // acknowledged.
    struct AreaWritten
    {
        quint32 start = 0;
        qsizetype written = 0;
        qsizetype pieces = 0;
    };

    // Without a progress sink the interface is not locked (the command-line tool, tests of the frame).
    TransferSession(DataModule &data, Link &link, Progress *progress = nullptr);
    // A transfer left any other way (an exception in a protocol) still lets go of the port and the cursor.
    ~TransferSession();
    TransferSession(const TransferSession &) = delete;
    TransferSession &operator=(const TransferSession &) = delete;

    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    // A lost write is told as a failed write (msgErrWrite), a lost read as a failed read (msgErrRead).
    void setWriting(bool writing) { m_writing = writing; }
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    void setReplyTimeLimit(int ms) { m_replyTimeLimitMs = ms; }

    // Tries the ports in the given order with the protocol's handshake and the selected profile's line
    // settings. A port that cannot be opened is skipped; the message after a failed search says why each
    // port led to no radio. On success the port stays open.
    bool findRadioPort(const QStringList &portNames, const RadioProtocol &protocol);

    // Sends a request and waits until at least `minimumReplyLength` bytes of the reply have arrived; returns
    // every byte received since the request was sent. When the port is lost, the radio stays silent or the
    // reply takes longer than the reply time limit, the transfer ends here: the port is closed, the cursor
    // restored and msgErrRead shown; no value is returned and the protocol only has to unwind.
    std::optional<QByteArray> sendAndWait(QByteArrayView request, qsizetype minimumReplyLength);
    // The same for a read request whose reply `valid` can check: a reply it refuses is asked for again, up
    // to maxReadRetries times. `passed` tells whether the reply returned passed the check.
    std::optional<QByteArray> sendAndWaitChecked(QByteArrayView request, qsizetype minimumReplyLength,
                                                 const std::function<bool(QByteArrayView)> &valid,
                                                 bool &passed);
    // The same for a reply of no fixed length: once its first byte is in, waits on until `complete` holds
    // for what has arrived, the radio has been quiet for replyGapMs, `maxBytes` have arrived or `maxMs` have
    // passed since the first byte, so a radio that keeps sending cannot hold the program. The reply is cut
    // to `maxBytes`. A reply cut at `maxBytes` or `maxMs` is taken only once the radio then falls quiet
    // for replyGapMs within another `maxMs`; a radio that sends on ends the transfer with msgErrRadioStreams.
    std::optional<QByteArray> sendAndCollect(QByteArrayView request,
                                             const std::function<bool(QByteArrayView)> &complete,
                                             qsizetype maxBytes, int maxMs);
    // Sends a frame that writes the radio's memory at `address` and waits for the radio's one-byte answer.
    // Anything but writeAcknowledge ends the transfer: the end command goes out (the radio still listens),
    // the port is closed, the interface unlocked and msgErrWrite shown with the address, so that nothing
    // after a refused row is written and the write is not taken for done.
    bool sendAndConfirm(QByteArrayView frame, quint32 address);

    // Ends the exchange with the radio regularly: sends the protocol's end command, waits until it has left
    // and closes the port. The interface stays locked. From here on the transfer is no longer cancellable:
    // what comes after (the list being replaced) is not to be broken off halfway.
    void finish();
    // Ends a transfer that went as it should: the end command, the port let go, the interface unlocked.
    void endRegularly();
    // The same for a write: the status says how many contacts `device` took, and a message how many it could
    // not (those without an ID).
    void endWrite(qsizetype leftOut, const QString &device);

    // The image a write is about to send, piece after piece in its order; each piece the radio acknowledged
    // is counted with pieceWritten(), so a cancel can say how far the write came. The image must outlive the
    // exchanges.
    void setWriteImage(const MemoryImage &image);
    void pieceWritten() { ++m_piecesWritten; }
    // Empty unless a write with an image was cancelled.
    const QList<AreaWritten> &writtenWhenCancelled() const { return m_writtenWhenCancelled; }

    // The interface lock from the radio's answer to the end of the transfer, with the gauge and the
    // activity panel. The phase text stays when the transfer is lost; a regular end puts `activityAfter`
    // there.
    void lockInterface(const QString &phase);
    void setPhase(const QString &phase);
    void setGauge(qint64 maximum);
    // Moves the gauge and lets the window's events run now and then.
    void step(qint64 position);
    void unlockInterface(const QString &activityAfter);
    // The sink behind the gauge, for work that steps on its own; null when the interface is not shown.
    Progress *progress() const { return m_progress; }

    bool isConnected() const { return m_connected; }
    // The port the radio was found on.
    const QString &portName() const { return m_portName; }
    Failure failure() const { return m_failure; }

private:
    // Lets go of the port and the busy cursor; the transfer is no longer cancellable.
    void release();
    bool exchange(QByteArrayView request, qsizetype minimumReplyLength);
    void lose(Link::WaitResult result);
    // Waits for one more byte of a reply being collected, at most replyGapMs and never past `whole`.
    Link::WaitResult waitForMore(const QDeadlineTimer &whole);
    bool waitUntilQuiet(int maxMs);
    void streaming();
    bool cancelRequested() const;
    // Ends a transfer the user cancelled: the end command while the radio listens, the port closed, the
    // interface unlocked.
    void cancel();

    DataModule &m_data;
    Link &m_link;
    Progress *m_progress = nullptr;
    bool m_locked = false;
    QString m_phase;
    std::optional<RadioProtocol> m_protocol;
    int m_handshakeTimeoutMs = defaultHandshakeTimeoutMs;
    int m_answerTimeoutMs = defaultAnswerTimeoutMs;
    int m_replyTimeLimitMs = defaultReplyTimeLimitMs;
    QDeadlineTimer m_handshakePeriod;
    QString m_portName;
    bool m_connected = false;
    bool m_busy = false;
    bool m_writing = false;
    bool m_cancellable = false;
    Failure m_failure = Failure::None;
    const MemoryImage *m_writeImage = nullptr;
    qsizetype m_piecesWritten = 0;
    QList<AreaWritten> m_writtenWhenCancelled;
};
