#pragma once

#include "core/transfer/LineSettings.h"
#include "core/transfer/PortProblem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

// The byte pipe to a radio's programming cable. The transfer only needs to open a named port, send a frame,
// wait until the reply has arrived, take it and close the port again; keeping that behind this interface lets
// the port search and the protocols run the same against a real port and a test double.
class Link
{
public:
    enum class WaitResult
    {
        Arrived,  // at least the awaited number of bytes is in the receive buffer
        TimedOut, // the deadline passed, or the radio stayed silent for longer than allowed
        PortLost, // the port stopped being active: the cable was pulled, the radio switched off
        Cancelled // the user asked to stop the transfer
    };

    static constexpr int noSilenceLimit = -1;
    // How soon a wait for the radio notices that the user asked to stop. The request comes from a button or
    // a signal handler, neither of which can wake the wait, so a sleeping wait looks this often.
    static constexpr int cancelCheckMs = 50;

    virtual ~Link() = default;

    // Opens the port for reading and writing with these line settings; false when the port cannot be opened
    // or a setting cannot be applied, in which case the port is left closed.
    virtual bool open(const QString &portName, const LineSettings &settings) = 0;
    // Hands the bytes to the port and returns at once; false when the port refused them.
    virtual bool send(QByteArrayView bytes) = 0;
    // Waits until everything sent has left the port, the deadline passes or the port is lost.
    virtual bool waitUntilSent(QDeadlineTimer deadline) = 0;
    // Waits until the receive buffer holds at least `count` bytes. The wait also ends when `deadline` passes,
    // when `silenceMs` go by without a byte arriving (unless it is noSilenceLimit), or when the port is lost.
    // The caller's events keep running meanwhile. While `cancelled` (see setCancelCheck) holds, the wait ends
    // with Cancelled unless the bytes are in.
    virtual WaitResult waitForBytes(qsizetype count, QDeadlineTimer deadline,
                                    int silenceMs = noSilenceLimit) = 0;
    // Whether the user asked to stop, asked before every wait for bytes and every cancelCheckMs while one
    // sleeps; none (an empty function) makes the waits run to their end. Waiting for bytes to leave is not
    // cancelled: the end command that follows a cancel must still go out.
    virtual void setCancelCheck(std::function<bool()> cancelled) = 0;
    // The bytes received since the buffer was last taken.
    virtual const QByteArray &received() const = 0;
    // Returns the received bytes and empties the buffer.
    virtual QByteArray takeReceived() = 0;
    virtual void close() = 0;
    // Open and not lost.
    virtual bool isActive() const = 0;
    // Why the last open failed or the port was lost, in the system's words.
    virtual QString errorText() const = 0;
    // What kind of failure the last open was (None after an open that succeeded).
    virtual PortProblem::Kind openProblem() const = 0;
};
