#include "core/transfer/TransferSession.h"

#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/transfer/Link.h"

TransferSession::TransferSession(DataModule &data, Link &link) : m_data(data), m_link(link) {}

TransferSession::~TransferSession()
{
    release();
}

bool TransferSession::findRadioPort(const QStringList &portNames, const RadioProtocol &protocol)
{
    release();
    m_failure = Failure::None;
    m_portName.clear();
    Interaction &ui = m_data.ui();
    if (portNames.isEmpty()) {
        m_failure = Failure::NoPorts;
        ui.showMessage(m_data.texts.noSerialPortsMessage, Interaction::MessageKind::Error);
        return false;
    }

    ui.setBusy(true);
    m_busy = true;
    const LineSettings settings = LineSettings::fromProfile(m_data.profile);
    for (const QString &name : portNames) {
        if (!m_link.open(name, settings))
            continue;
        m_link.takeReceived();
        m_link.send(protocol.handshake());
        if (m_handshakePeriod.hasExpired())
            m_handshakePeriod = QDeadlineTimer(m_handshakeTimeoutMs, Qt::PreciseTimer);
        // The test sees what has arrived when the first bytes are in: a radio answers its handshake in one
        // go.
        m_link.waitForBytes(1, m_handshakePeriod);
        if (protocol.acceptsHandshakeReply(m_link.received())) {
            m_link.takeReceived();
            m_protocol = protocol;
            m_portName = name;
            m_connected = true;
            return true;
        }
        m_link.close();
    }

    release();
    m_failure = Failure::NotFound;
    ui.showMessage(m_data.texts.deviceMessage + m_data.profile.name + m_data.texts.notFoundMessage,
                   Interaction::MessageKind::Error);
    return false;
}

std::optional<QByteArray> TransferSession::sendAndWait(QByteArrayView request, qsizetype minimumReplyLength)
{
    if (!m_connected)
        return std::nullopt;
    // Whatever came in since the last reply belongs to no request.
    m_link.takeReceived();
    Link::WaitResult result = Link::WaitResult::PortLost;
    if (m_link.send(request))
        result = m_link.waitForBytes(minimumReplyLength, QDeadlineTimer::Forever, m_answerTimeoutMs);
    if (result == Link::WaitResult::Arrived)
        return m_link.takeReceived();

    // No end command: the radio either is gone or no longer listens.
    m_failure = result == Link::WaitResult::TimedOut ? Failure::NoAnswer : Failure::PortLost;
    release();
    m_data.ui().showMessage(m_data.texts.readErrorMessage, Interaction::MessageKind::Error);
    return std::nullopt;
}

void TransferSession::finish()
{
    if (m_connected && m_protocol && m_link.send(m_protocol->endCommand()))
        m_link.waitUntilSent(QDeadlineTimer(endCommandTimeoutMs));
    release();
}

void TransferSession::release()
{
    if (m_connected) {
        m_link.close();
        m_connected = false;
    }
    if (m_busy) {
        m_data.ui().setBusy(false);
        m_busy = false;
    }
}
