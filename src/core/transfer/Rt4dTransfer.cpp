/*
 * Moves the contact list of an RT-4D over a session that finds the port, exchanges the frames and
 * keeps the gauge. A read takes the first block, learns the total length from it, fetches the
 * remaining blocks and clears the contact list only after the text has passed its checks. A write
 * goes the other way: check the IDs, find the radio, build the image, send it block by block and,
 * if asked, read it back before the session ends the write. Failed exchanges return early.
 */
#include "core/transfer/Rt4dTransfer.h"

#include "core/csv/OutputTransform.h"
#include "core/interaction/Interaction.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/Rt4dContactText.h"
#include "core/transfer/Rt4dFrames.h"
#include "core/transfer/TransferSession.h"
#include "core/transfer/TransferTrace.h"
#include "core/transfer/WriteVerification.h"

// The data and the session are held by reference and must outlive this object.
Rt4dTransfer::Rt4dTransfer(DataModule &data, TransferSession &session, const QStringList &portNames)
    : m_data(data), m_session(session), m_portNames(portNames)
{
}

std::optional<QByteArray> Rt4dTransfer::readBlock(quint16 block)
{
    // The first request plus three rereads makes at most four. Only a bad checksum is retried; a
    // missing reply ends the read at once.
    for (int attempt = 0; attempt <= checksumRereads; ++attempt) {
        const std::optional<QByteArray> reply =
            m_session.sendAndWait(Rt4dFrames::readRequest(block), RadioProtocol::rt4dBlockReplyLength);
        if (!reply)
            return std::nullopt;
        // The check also covers the reply's length, so the block handed back is a whole one.
        if (Rt4dFrames::replyChecksumMatches(*reply))
            return Rt4dFrames::replyBlock(*reply).toByteArray();
    }
    // The link still works in this case, so the session is closed in the regular way before the
    // message. Callers just return Failed and add no message of their own.
    m_session.endRegularly();
    m_data.ui().showMessage(m_data.texts.rt4dChecksumMessage + QString::number(block),
                            Interaction::MessageKind::Error);
    return std::nullopt;
}

TransferOutcome Rt4dTransfer::read()
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    if (!m_session.findRadioPort(m_portNames, RadioProtocol::rt4d()))
        return TransferOutcome::Failed;
    m_session.lockInterface(texts.readingDeviceStatus + u' ' + profile.name);

    // The profile's address is used as a block number, not a byte address, and cut to 16 bits: 2
    // means the block at byte 2048.
    quint16 block = quint16(profile.dataAddress & 0xffff);
    TransferTrace::area("reading", quint32(block) * Rt4dFrames::blockSize, 1, "block with the stored length");
    std::optional<QByteArray> stored = readBlock(block);
    if (!stored)
        return TransferOutcome::Failed;
    const quint32 storedLength = Rt4dContactText::storedLength(*stored);
    // A length that covers no more than the length field is a list of no contacts (a radio that never had
    // one reads 0): there is nothing to take, and the list stays.
    if (storedLength <= quint32(Rt4dContactText::lengthFieldSize)) {
        m_session.endRegularly();
        ui.showMessage(texts.deviceMessage + profile.name + texts.noContactListMessage,
                       Interaction::MessageKind::Warning);
        return TransferOutcome::Done;
    }
    // More than the radio can hold is no contact list (erased memory reads FF FF FF FF); reading on would
    // take hours.
    if (storedLength > quint32(Rt4dContactText::maxTextSize + Rt4dContactText::lengthFieldSize)) {
        m_session.endRegularly();
        ui.showMessage(texts.badCountRowMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    // Rounded up: a stored length of 1024 needs one block, 1025 needs two. The limit above keeps
    // this to 12286 blocks at most.
    const quint32 blocks =
        (storedLength + quint32(Rt4dFrames::blockSize) - 1) / quint32(Rt4dFrames::blockSize);
    TransferTrace::area("reading", (quint32(block) + 1) * Rt4dFrames::blockSize, blocks - 1, "more blocks");
    m_session.setGauge(blocks - 1);
    stored->reserve(qsizetype(blocks) * Rt4dFrames::blockSize);
    // Starts at 1 because the first block is already in `stored`. The index drives the gauge while
    // `block` carries the number sent to the radio. A failure in this loop leaves the contact list
    // untouched.
    for (quint32 index = 1; index < blocks; ++index) {
        m_session.step(index);
        ++block;
        const std::optional<QByteArray> next = readBlock(block);
        if (!next)
            return TransferOutcome::Failed;
        *stored += *next;
    }
    m_session.finish();

    // Only the stored length is the list: the rest of its last block is fill, or the lines of an older,
    // longer list that the last write did not overwrite.
    const QByteArrayView text = QByteArrayView(*stored).sliced(
        Rt4dContactText::lengthFieldSize, qsizetype(storedLength) - Rt4dContactText::lengthFieldSize);
    // For a stored length of 1500, two blocks were read and the text is bytes 4 to 1499. The test
    // must precede the clearing below, or a damaged text would cost the user the list. The text is
    // a view into `stored`, which must stay unchanged until parsing is over.
    if (!text.endsWith('\n')) {
        m_session.unlockInterface(texts.contactListStatus);
        ui.showMessage(texts.rt4dTextUnendedMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    // The gauge is set anew, now for the length of the text instead of blocks.
    m_session.setGauge(text.size());
    Rt4dContactText::ReadResult result;
    {
        // The inner block ends the bulk load before the interface is unlocked and messages are
        // shown.
        ContactBulkLoad bulk(m_data.contacts);
        m_data.contacts.clear();
        result = Rt4dContactText::appendContacts(text, m_data.contacts, m_session.progress());
    }
    m_session.unlockInterface(texts.contactListStatus);
    // The old list is gone by now; the new one keeps the contacts that came before the line that
    // failed.
    if (!result.ok) {
        ui.showMessage(texts.readErrorMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    if (result.idsOutOfRange > 0) {
        ui.showMessage(texts.skippedRadioIdsMessage + QString::number(result.idsOutOfRange),
                       Interaction::MessageKind::Warning);
    }
    return TransferOutcome::Done;
}

TransferOutcome Rt4dTransfer::write(bool verify)
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    // Asked before the port search, so the user learns of a bad ID without a radio connected.
    // Nothing has been sent, hence Cancelled.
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
    // The other problems cannot occur here: the caller chose this class by the RT-4D family, the
    // layout check does not apply to it, and the IDs were checked above.
    if (image.problem() == RadioWriteImage::Problem::TooLarge) {
        m_session.endRegularly();
        ui.showMessage(texts.imageTooLargeMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }

    m_session.setPhase(texts.writingDeviceStatus + profile.name);
    const MemoryImage::Area &blocks = image.image().areas().constFirst();
    const qsizetype count = blocks.pieceCount();
    TransferTrace::area("writing", blocks.start, count, "blocks");
    m_session.setGauge(count);
    // Given to the session before the first block goes out, so that the pieces counted in the loop
    // belong to this image.
    m_session.setWriteImage(image.image());
    for (qsizetype index = 0; index < count; ++index) {
        m_session.step(index);
        const quint32 address = quint32(blocks.pieceAddress(index));
        // Frames carry block numbers, the image byte addresses: address 3072 is block 3.
        const quint16 block = quint16(address / Rt4dFrames::blockSize);
        if (!m_session.sendAndConfirm(Rt4dFrames::writeFrame(block, blocks.piece(index)), address))
            return TransferOutcome::Failed;
        // Counted only after the confirmation, so a block that failed is not reported as written
        // after a cancel.
        m_session.pieceWritten();
    }
    WriteVerification check(image.image(), RadioProtocol::Family::Rt4d);
    // Unlike the method of the same name, this one shows no message and does not end the session.
    // The checksum flag is not consulted: the block goes on to the comparison as it came. The size
    // is ignored because a reply carries one block.
    const auto readBlock = [this](quint32 address, qsizetype) -> std::optional<QByteArray> {
        bool checksumMatches = false;
        const std::optional<QByteArray> reply = m_session.sendAndWaitChecked(
            Rt4dFrames::readRequest(quint16(address / Rt4dFrames::blockSize)),
            RadioProtocol::rt4dBlockReplyLength, Rt4dFrames::replyChecksumMatches, checksumMatches);
        return reply ? std::optional(Rt4dFrames::replyBlock(*reply).toByteArray()) : std::nullopt;
    };
    // Must run before endWrite(), while the session still has the radio. Without `verify` nothing
    // is read back.
    if (verify && !check.readBack(m_session, texts.verifyingDeviceStatus + profile.name, readBlock))
        return TransferOutcome::Failed;
    m_session.endWrite(image.leftOut(), profile.name);
    // The report on differences comes after the write has ended, and its result becomes the
    // outcome.
    return verify ? check.report(m_data) : TransferOutcome::Done;
}
