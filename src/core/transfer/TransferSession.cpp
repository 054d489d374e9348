#include "core/transfer/TransferSession.h"

#include "core/grid/CountFormat.h"
#include "core/interaction/Interaction.h"
#include "core/interaction/Progress.h"
#include "core/model/DataModule.h"
#include "core/transfer/Link.h"
#include "core/transfer/TransferTrace.h"

TransferSession::TransferSession(DataModule &data, Link &link, Progress *progress)
    : m_data(data), m_link(link), m_progress(progress)
{
}

TransferSession::~TransferSession()
{
    // After a regular end both calls find their flags cleared and do nothing.
    release();
    unlockInterface(m_phase);
}

bool TransferSession::findRadioPort(const QStringList &portNames, const RadioProtocol &protocol)
{
    release();
    m_failure = Failure::None;
    m_portName.clear();
    Interaction &ui = m_data.ui();
    if (portNames.isEmpty()) {
        TransferTrace::phase("no serial port to try");
        m_failure = Failure::NoPorts;
        ui.showMessage(m_data.texts.noSerialPortsMessage, Interaction::MessageKind::Error);
        return false;
    }

    // The search is where a transfer starts to take time, so it can be cancelled from here on.
    if (m_progress) {
        m_progress->setCancellable(true);
        m_cancellable = true;
        m_link.setCancelCheck([progress = m_progress] { return progress->cancelRequested(); });
    }
    ui.setBusy(true);
    m_busy = true;
    const LineSettings settings = LineSettings::fromProfile(m_data.profile);
    QList<PortProblem::Attempt> attempts;
    for (const QString &name : portNames) {
        if (cancelRequested())
            break;
        TransferTrace::phase("handshake on", name);
        if (!m_link.open(name, settings)) {
            attempts.append({name, m_link.openProblem(), m_link.errorText()});
            continue;
        }
        m_link.takeReceived();
        m_link.send(protocol.handshake());
        if (m_handshakePeriod.hasExpired())
            m_handshakePeriod = QDeadlineTimer(m_handshakeTimeoutMs, Qt::PreciseTimer);
        // A reply may come in pieces: its rest is awaited within the period while what has arrived is the
        // start of the right reply. A wrong byte ends the wait at once.
        while (protocol.awaitsRestOfHandshakeReply(m_link.received()) && !cancelRequested() &&
               m_link.waitForBytes(m_link.received().size() + 1, m_handshakePeriod) ==
                   Link::WaitResult::Arrived) {
        }
        if (protocol.acceptsHandshakeReply(m_link.received())) {
            TransferTrace::phase("radio answered on", name);
            m_link.takeReceived();
            m_protocol = protocol;
            m_portName = name;
            m_connected = true;
            return true;
        }
        TransferTrace::phase("no radio on", name);
        // The start of the right reply that did not come whole in time is as good as no answer.
        const bool silent = protocol.awaitsRestOfHandshakeReply(m_link.received());
        attempts.append({name, silent ? PortProblem::Kind::NoAnswer : PortProblem::Kind::OtherAnswer, {}});
        m_link.close();
    }

    if (cancelRequested()) {
        TransferTrace::phase("cancelled by the user");
        m_failure = Failure::Cancelled;
        release();
        return false;
    }
    release();
    m_failure = Failure::NotFound;
    ui.showMessage(PortProblem::searchFailedText(attempts, m_data.texts, m_data.profile.name),
                   Interaction::MessageKind::Error);
    return false;
}

// Sends one request and waits for its reply. On true the reply still lies in the link for the
// caller to take; on false after a started exchange the transfer has already been ended by
// cancel() or lose().
bool TransferSession::exchange(QByteArrayView request, qsizetype minimumReplyLength)
{
    if (!m_connected)
        return false;
    if (cancelRequested()) {
        cancel();
        return false;
    }
    // Whatever came in since the last reply belongs to no request.
    m_link.takeReceived();
    // A send that fails skips the wait and is then handled as a lost port.
    Link::WaitResult result = Link::WaitResult::PortLost;
    if (m_link.send(request))
        result = m_link.waitForBytes(minimumReplyLength, QDeadlineTimer(m_replyTimeLimitMs, Qt::PreciseTimer),
                                     m_answerTimeoutMs);
    if (result == Link::WaitResult::Arrived)
        return true;
    if (result == Link::WaitResult::Cancelled)
        cancel();
    else
        lose(result);
    return false;
}

bool TransferSession::cancelRequested() const
{
    // m_cancellable is set only when there is a progress sink, so the pointer is not null here.
    return m_cancellable && m_progress->cancelRequested();
}

void TransferSession::cancel()
{
    TransferTrace::phase("cancelled by the user");
    m_failure = Failure::Cancelled;
    m_writtenWhenCancelled.clear();
    if (m_writeImage) {
        // The pieces go out in the image's order, area after area.
        qsizetype left = m_piecesWritten;
        for (const MemoryImage::Area &area : m_writeImage->areas()) {
            const qsizetype written = qMin(left, area.pieceCount());
            left -= written;
            m_writtenWhenCancelled.append({area.start, written, area.pieceCount()});
        }
    }
    // The end command goes out only while the radio can still hear it.
    finish();
    unlockInterface(m_data.texts.contactListStatus);
}

void TransferSession::setWriteImage(const MemoryImage &image)
{
    // Only the address is kept; cancel() reads the areas through it.
    m_writeImage = &image;
    m_piecesWritten = 0;
}

void TransferSession::lose(Link::WaitResult result)
{
    // No end command: the radio either is gone or no longer listens.
    m_failure = result == Link::WaitResult::TimedOut ? Failure::NoAnswer : Failure::PortLost;
    TransferTrace::phase(m_failure == Failure::NoAnswer ? "lost: the radio stopped answering"
                                                        : "lost: the port went away");
    release();
    unlockInterface(m_phase);
    m_data.ui().showMessage(m_writing ? m_data.texts.writeErrorMessage : m_data.texts.readErrorMessage,
                            Interaction::MessageKind::Error);
}

std::optional<QByteArray> TransferSession::sendAndWait(QByteArrayView request, qsizetype minimumReplyLength)
{
    if (!exchange(request, minimumReplyLength))
        return std::nullopt;
    return m_link.takeReceived();
}

std::optional<QByteArray>
TransferSession::sendAndWaitChecked(QByteArrayView request, qsizetype minimumReplyLength,
                                    const std::function<bool(QByteArrayView)> &valid, bool &passed)
{
    std::optional<QByteArray> reply;
    for (int attempt = 0; attempt <= maxReadRetries; ++attempt) {
        reply = sendAndWait(request, minimumReplyLength);
        if (!reply)
            return std::nullopt;
        passed = valid(*reply);
        if (passed || cancelRequested())
            break;
        TransferTrace::phase("wrong checksum, asked again");
    }
    return reply;
}

std::optional<QByteArray> TransferSession::sendAndCollect(QByteArrayView request,
                                                          const std::function<bool(QByteArrayView)> &complete,
                                                          qsizetype maxBytes, int maxMs)
{
    if (!exchange(request, 1))
        return std::nullopt;
    const QDeadlineTimer whole(maxMs, Qt::PreciseTimer);
    bool quiet = false;
    // A port lost in the gap shows in the next exchange; what has arrived is the reply.
    while (!complete(m_link.received()) && m_link.received().size() < maxBytes && !whole.hasExpired()) {
        const bool wholeGap = whole.remainingTime() >= replyGapMs;
        const Link::WaitResult result = waitForMore(whole);
        if (result == Link::WaitResult::Cancelled) {
            cancel();
            return std::nullopt;
        }
        if (result != Link::WaitResult::Arrived) {
            // A gap cut short by the whole limit does not show that the radio has stopped.
            quiet = wholeGap || result == Link::WaitResult::PortLost;
            break;
        }
    }
    QByteArray reply = m_link.takeReceived();
    reply.truncate(maxBytes);
    if (quiet || complete(reply) || waitUntilQuiet(maxMs))
        return reply;
    if (m_connected)
        streaming();
    return std::nullopt;
}

Link::WaitResult TransferSession::waitForMore(const QDeadlineTimer &whole)
{
    const QDeadlineTimer gap(qMin<qint64>(replyGapMs, whole.remainingTime()), Qt::PreciseTimer);
    return m_link.waitForBytes(m_link.received().size() + 1, gap);
}

bool TransferSession::waitUntilQuiet(int maxMs)
{
    // A reply cut at its bound is only usable once the radio has stopped: whatever it sends on would be
    // taken for the start of the next reply. Quiet means a whole gap without a byte.
    const QDeadlineTimer whole(maxMs, Qt::PreciseTimer);
    while (whole.remainingTime() >= replyGapMs) {
        m_link.takeReceived();
        const Link::WaitResult result = m_link.waitForBytes(1, QDeadlineTimer(replyGapMs, Qt::PreciseTimer));
        if (result == Link::WaitResult::Cancelled) {
            cancel();
            return false;
        }
        // A port lost here shows in the next exchange, as in the collection itself.
        if (result != Link::WaitResult::Arrived)
            return true;
    }
    return false;
}

void TransferSession::streaming()
{
    m_failure = Failure::Streaming;
    TransferTrace::phase("lost: the radio keeps sending");
    // The end command may still be heard: it is the one chance to take the radio out of programming mode.
    finish();
    unlockInterface(m_phase);
    m_data.ui().showMessage((m_writing ? m_data.texts.writeErrorMessage : m_data.texts.readErrorMessage) +
                                u' ' + m_data.texts.radioStreamsMessage,
                            Interaction::MessageKind::Error);
}

bool TransferSession::sendAndConfirm(QByteArrayView frame, quint32 address)
{
    const std::optional<QByteArray> reply = sendAndWait(frame, RadioProtocol::writeAckLength);
    if (!reply)
        return false;
    if (reply->at(0) == RadioProtocol::writeAcknowledge)
        return true;
    m_failure = Failure::Refused;
    if (TransferTrace::isOn())
        TransferTrace::phase("write refused at",
                             QString::number(address, 16).toUpper().rightJustified(8, u'0'));
    finish();
    unlockInterface(m_data.texts.contactListStatus);
    const InterfaceTexts &texts = m_data.texts;
    m_data.ui().showMessage(texts.writeErrorMessage + u' ' + texts.writeRefusedMessage +
                                QString::number(address, 16).toUpper().rightJustified(8, u'0'),
                            Interaction::MessageKind::Error);
    return false;
}

void TransferSession::finish()
{
    if (m_connected && m_protocol) {
        TransferTrace::phase("end command");
        if (m_link.send(m_protocol->endCommand()))
            m_link.waitUntilSent(QDeadlineTimer(endCommandTimeoutMs));
    }
    release();
}

void TransferSession::endRegularly()
{
    finish();
    unlockInterface(m_data.texts.contactListStatus);
}

void TransferSession::endWrite(qsizetype leftOut, const QString &device)
{
    endRegularly();
    if (m_progress)
        m_progress->showDone(
            CountFormat::format(m_data.texts.countPattern, m_data.contacts.count() - leftOut) +
            m_data.texts.writtenStatus + device);
    if (leftOut > 0)
        m_data.ui().showMessage(m_data.texts.leftOutOfWriteMessage + QString::number(leftOut),
                                Interaction::MessageKind::Warning);
}

void TransferSession::lockInterface(const QString &phase)
{
    m_phase = phase;
    // Further calls while locked only store the phase, so each begin() is matched by one end().
    if (m_progress && !m_locked) {
        m_progress->begin(phase, 0);
        m_locked = true;
    }
}

void TransferSession::setPhase(const QString &phase)
{
    // Kept so that lose() and the destructor can hand the current phase text to unlockInterface().
    m_phase = phase;
    if (m_progress)
        m_progress->setActivity(phase);
}

void TransferSession::setGauge(qint64 maximum)
{
    if (m_progress) {
        m_progress->setMaximum(maximum);
        m_progress->setPosition(0);
    }
}

void TransferSession::step(qint64 position)
{
    if (m_progress)
        m_progress->step(position);
}

void TransferSession::unlockInterface(const QString &activityAfter)
{
    if (m_progress && m_locked) {
        // Cleared before end(), so a call that comes back in from there finds nothing left to
        // unlock.
        m_locked = false;
        m_progress->end(activityAfter);
    }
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
    if (m_cancellable) {
        m_cancellable = false;
        m_progress->setCancellable(false);
        // The check holds a bare pointer to the progress sink, so the link must not keep it beyond
        // the transfer.
        m_link.setCancelCheck({});
    }
}
