#include "core/transfer/Rt4dTransfer.h"

#include "core/csv/OutputTransform.h"
#include "core/interaction/Interaction.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/Rt4dContactText.h"
#include "core/transfer/Rt4dFrames.h"
#include "core/transfer/TransferSession.h"

Rt4dTransfer::Rt4dTransfer(DataModule &data, TransferSession &session, const QStringList &portNames)
    : m_data(data), m_session(session), m_portNames(portNames)
{
}

void Rt4dTransfer::endRegularly()
{
    m_session.finish();
    m_session.unlockInterface(m_data.texts.contactListStatus);
}

TransferOutcome Rt4dTransfer::read()
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    if (!m_session.findRadioPort(m_portNames, RadioProtocol::rt4d()))
        return TransferOutcome::Failed;
    m_session.lockInterface(texts.readingDeviceStatus + u' ' + profile.name);

    quint16 block = quint16(profile.dataAddress & 0xffff);
    std::optional<QByteArray> reply =
        m_session.sendAndWait(Rt4dFrames::readRequest(block), RadioProtocol::rt4dBlockReplyLength);
    if (!reply)
        return TransferOutcome::Failed;
    const QByteArrayView firstBlock = Rt4dFrames::replyBlock(*reply);
    const quint32 storedLength = Rt4dContactText::storedLength(firstBlock);
    // More than the radio can hold is no contact list (erased memory reads FF FF FF FF); reading on would
    // take hours.
    if (storedLength > quint32(Rt4dContactText::maxTextSize + Rt4dContactText::lengthFieldSize)) {
        endRegularly();
        ui.showMessage(texts.badCountRowMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    const quint32 furtherBlocks = storedLength / quint32(Rt4dFrames::blockSize);
    m_session.setGauge(furtherBlocks);
    QByteArray text;
    text.reserve(qsizetype(furtherBlocks + 1) * Rt4dFrames::blockSize);
    text += firstBlock.sliced(qMin(firstBlock.size(), Rt4dContactText::lengthFieldSize));
    for (quint32 index = 1; index <= furtherBlocks; ++index) {
        m_session.step(index);
        ++block;
        reply = m_session.sendAndWait(Rt4dFrames::readRequest(block), RadioProtocol::rt4dBlockReplyLength);
        if (!reply)
            return TransferOutcome::Failed;
        text += Rt4dFrames::replyBlock(*reply);
    }
    m_session.finish();

    m_session.setGauge(text.size());
    Rt4dContactText::ReadResult result;
    {
        ContactBulkLoad bulk(m_data.contacts);
        m_data.contacts.clear();
        result = Rt4dContactText::appendContacts(text, m_data.contacts, m_session.progress());
    }
    m_session.unlockInterface(texts.contactListStatus);
    if (!result.ok) {
        ui.showMessage(texts.readErrorMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Done;
}

TransferOutcome Rt4dTransfer::write()
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    if (const std::optional<qint32> bad = RadioWriteImage::firstIdOutOfRange(m_data.contacts)) {
        ui.showMessage(texts.idOutOfRangeMessage + QString::number(*bad), Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }
    if (!m_session.findRadioPort(m_portNames, RadioProtocol::rt4d()))
        return TransferOutcome::Failed;
    m_session.lockInterface(texts.preparingDataStatus + profile.name);
    m_session.setGauge(m_data.contacts.count());
    const RadioWriteImage image = RadioWriteImage::build(
        m_data.contacts, profile,
        OutputTransform(m_data.keepDiacritics, m_data.limitLength, m_data.lengthLimit), m_session.progress());
    if (image.problem() == RadioWriteImage::Problem::TooLarge) {
        endRegularly();
        ui.showMessage(texts.imageTooLargeMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }

    m_session.setPhase(texts.writingDeviceStatus + profile.name);
    const MemoryImage::Area &blocks = image.image().areas().constFirst();
    const qsizetype count = blocks.pieceCount();
    m_session.setGauge(count);
    for (qsizetype index = 0; index < count; ++index) {
        m_session.step(index);
        const quint32 address = quint32(blocks.pieceAddress(index));
        const quint16 block = quint16(address / Rt4dFrames::blockSize);
        if (!m_session.sendAndConfirm(Rt4dFrames::writeFrame(block, blocks.piece(index)), address))
            return TransferOutcome::Failed;
    }
    endRegularly();
    if (image.leftOut() > 0) {
        ui.showMessage(texts.leftOutOfWriteMessage + QString::number(image.leftOut()),
                       Interaction::MessageKind::Warning);
    }
    return TransferOutcome::Done;
}
