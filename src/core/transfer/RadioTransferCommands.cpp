#include "core/transfer/RadioTransferCommands.h"

#include "core/config/RadioFamily.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/transfer/AtCompatibleTransfer.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/Rt4dTransfer.h"
#include "core/transfer/SerialLink.h"
#include "core/transfer/TransferSession.h"
#include "core/transfer/TransferTrace.h"

#include <algorithm>

namespace {

const char *outcomeName(TransferOutcome outcome)
{
    switch (outcome) {
    case TransferOutcome::Done:
        return "done";
    case TransferOutcome::DoneWithErrors:
        return "done with errors";
    case TransferOutcome::Cancelled:
        return "cancelled";
    case TransferOutcome::Failed:
        break;
    }
    return "failed";
}

} // namespace

RadioTransferCommands::RadioTransferCommands(DataModule &data, Link &link, Progress &progress)
    : m_data(data), m_link(link), m_progress(progress)
{
}

void RadioTransferCommands::setTimeouts(int handshakeMs, int answerMs)
{
    m_handshakeTimeoutMs = handshakeMs;
    m_answerTimeoutMs = answerMs;
}

QStringList RadioTransferCommands::portNames() const
{
    return m_portNames ? *m_portNames : SerialLink::systemPortNames();
}

TransferOutcome RadioTransferCommands::readFromDevice()
{
    m_identity.clear();
    // The list stays until the radio's data has arrived; the transfer replaces it then.
    if (!m_data.contacts.isEmpty() && !m_data.ui().askYesCancel(m_data.texts.replaceListQuestion))
        return TransferOutcome::Cancelled;
    return run(Direction::Read);
}

TransferOutcome RadioTransferCommands::writeToDevice()
{
    m_identity.clear();
    if (const QString problem =
            RadioWriteImage::listProblemText(m_data.contacts.count(), m_data.texts, m_data.profile);
        !problem.isEmpty()) {
        m_data.ui().showMessage(problem, Interaction::MessageKind::Warning);
        return TransferOutcome::Cancelled;
    }
    return run(Direction::Write);
}

TransferOutcome RadioTransferCommands::run(Direction direction)
{
    const InterfaceTexts &texts = m_data.texts;
    const SelectedProfile &profile = m_data.profile;
    const qint32 tag = profile.tag;
    const RadioFamily::Family family = RadioFamily::of(tag);
    if (family != RadioFamily::AtCompatible && family != RadioFamily::RT4D) {
        // The profiles of the known families without a transfer, and any other tag.
        const bool known = family == RadioFamily::BlueDV || family == RadioFamily::Baofeng;
        m_data.ui().showMessage(known ? texts.overLimitMessage2 + profile.name + texts.notAvailableMessage
                                      : texts.unknownDeviceMessage,
                                Interaction::MessageKind::Warning);
        return TransferOutcome::Cancelled;
    }

    TransferTrace::begin(direction == Direction::Read ? "read" : "write", profile.name, tag);
    TransferSession session(m_data, m_link, &m_progress);
    if (m_handshakeTimeoutMs)
        session.setHandshakeTimeout(*m_handshakeTimeoutMs);
    if (m_answerTimeoutMs)
        session.setAnswerTimeout(*m_answerTimeoutMs);
    session.setWriting(direction == Direction::Write);
    const QStringList ports = portNames();
    TransferOutcome outcome = TransferOutcome::Failed;
    if (family == RadioFamily::RT4D) {
        Rt4dTransfer transfer(m_data, session, ports);
        outcome = direction == Direction::Read ? transfer.read() : transfer.write(m_verifyAfterWrite);
        // The RT-4D does not name itself: a radio that answered its handshake is taken for the profile's.
        if (!session.portName().isEmpty())
            m_identity = profile.name;
    } else {
        AtCompatibleTransfer transfer(m_data, session, ports);
        outcome = direction == Direction::Read ? transfer.read() : transfer.write(m_verifyAfterWrite);
        if (!transfer.deviceIdentity().isEmpty())
            m_identity = transfer.deviceIdentity();
    }
    const bool cancelled = session.failure() == TransferSession::Failure::Cancelled;
    if (cancelled)
        outcome = TransferOutcome::Cancelled;
    TransferTrace::end(outcomeName(outcome));
    if (cancelled)
        reportCancel(direction, session.writtenWhenCancelled());
    return outcome;
}

void RadioTransferCommands::reportCancel(Direction direction,
                                         const QList<TransferSession::AreaWritten> &written)
{
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    // A read replaces the list only once everything has arrived, and the radio keeps what it had.
    if (direction == Direction::Read) {
        ui.showMessage(texts.readCancelledMessage, Interaction::MessageKind::Information);
        return;
    }
    const bool touched =
        std::any_of(written.cbegin(), written.cend(),
                    [](const TransferSession::AreaWritten &area) { return area.written > 0; });
    if (!touched) {
        ui.showMessage(texts.writeCancelledUntouchedMessage, Interaction::MessageKind::Information);
        return;
    }
    // Cancelled while the write was being read back: the radio holds the whole list.
    const bool whole =
        std::all_of(written.cbegin(), written.cend(),
                    [](const TransferSession::AreaWritten &area) { return area.written == area.pieces; });
    if (whole) {
        ui.showMessage(texts.verifyCancelledMessage, Interaction::MessageKind::Information);
        return;
    }
    // The areas by their first address, which reads the same in every language, and how far each came.
    QStringList areas;
    for (const TransferSession::AreaWritten &area : written) {
        areas << QStringLiteral("%1: %2/%3")
                     .arg(area.start, 8, 16, QLatin1Char('0'))
                     .arg(area.written)
                     .arg(area.pieces)
                     .toUpper();
    }
    ui.showMessage(texts.writeCancelledMessage + areas.join(QStringLiteral(", ")),
                   Interaction::MessageKind::Warning);
}
