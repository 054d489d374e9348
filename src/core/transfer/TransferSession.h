#pragma once

#include "core/transfer/RadioProtocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <optional>

class DataModule;
class Link;

// The frame every radio transfer runs in: finding the port the radio is on, the exchange of one request and
// its reply, and the two ways a transfer ends (the end command, or a radio that stopped answering). The
// protocols build the frames and read the replies; this class owns the port, the busy cursor and the messages
// of the frame.
//
// The port search answers the user with msgErrSerial when there is no port to try, and with "Device <name>
// not found." when no port answered. After a successful search the cursor stays busy until finish() or a
// failed exchange ends the transfer.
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
    // How long the end command may take to leave the port.
    static constexpr int endCommandTimeoutMs = 2000;

    enum class Failure
    {
        None,
        NoPorts,
        NotFound,
        PortLost,
        NoAnswer
    };

    TransferSession(DataModule &data, Link &link);
    // A transfer left any other way (an exception in a protocol) still lets go of the port and the cursor.
    ~TransferSession();
    TransferSession(const TransferSession &) = delete;
    TransferSession &operator=(const TransferSession &) = delete;

    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }

    // Tries the ports in the given order with the protocol's handshake and the selected profile's line
    // settings. A port that cannot be opened is skipped without a word. On success the port stays open.
    bool findRadioPort(const QStringList &portNames, const RadioProtocol &protocol);

    // Sends a request and waits until at least `minimumReplyLength` bytes of the reply have arrived; returns
    // every byte received since the request was sent. When the port is lost or the radio stays silent, the
    // transfer ends here: the port is closed, the cursor restored and msgErrRead shown; no value is returned
    // and the protocol only has to unwind.
    std::optional<QByteArray> sendAndWait(QByteArrayView request, qsizetype minimumReplyLength);

    // Ends a transfer regularly: sends the protocol's end command, waits until it has left and closes the
    // port.
    void finish();

    bool isConnected() const { return m_connected; }
    // The port the radio was found on.
    const QString &portName() const { return m_portName; }
    Failure failure() const { return m_failure; }

private:
    void release();

    DataModule &m_data;
    Link &m_link;
    std::optional<RadioProtocol> m_protocol;
    int m_handshakeTimeoutMs = defaultHandshakeTimeoutMs;
    int m_answerTimeoutMs = defaultAnswerTimeoutMs;
    QDeadlineTimer m_handshakePeriod;
    QString m_portName;
    bool m_connected = false;
    bool m_busy = false;
    Failure m_failure = Failure::None;
};
