#include "core/transfer/AtCompatibleTransfer.h"

#include "core/csv/OutputTransform.h"
#include "core/interaction/Interaction.h"
#include "core/model/ContactBulkLoad.h"
#include "core/model/DataModule.h"
#include "core/transfer/AtCompatibleFrames.h"
#include "core/transfer/AtCompatibleIdentity.h"
#include "core/transfer/AtCompatibleRecordDecoder.h"
#include "core/transfer/AtCompatibleWriteImage.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/TransferSession.h"
#include "core/transfer/TransferTrace.h"
#include "core/transfer/WriteVerification.h"

namespace {

quint32 littleEndian32(QByteArrayView bytes)
{
    return quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 | quint32(quint8(bytes[2])) << 16 |
           quint32(quint8(bytes[3])) << 24;
}

} // namespace

AtCompatibleTransfer::AtCompatibleTransfer(DataModule &data, TransferSession &session,
                                           const QStringList &portNames)
    : m_data(data), m_session(session), m_portNames(portNames)
{
}

bool AtCompatibleTransfer::checkIdentity(const QString &question, TransferOutcome &outcome)
{
    outcome = TransferOutcome::Failed;
    TransferTrace::phase("identity");
    const std::optional<QByteArray> reply = m_session.sendAndCollect(
        QByteArray(1, AtCompatibleFrames::identityRequest),
        [](QByteArrayView received) { return received.endsWith(AtCompatibleFrames::acknowledge); },
        AtCompatibleIdentity::maxReplyBytes, AtCompatibleIdentity::maxReplyMs);
    if (!reply)
        return false;
    const AtCompatibleIdentity identity = AtCompatibleIdentity::fromReply(*reply);
    m_identity = identity.shown();
    const InterfaceTexts &texts = m_data.texts;
    if (!identity.matches(m_data.profile.name) &&
        !m_data.ui().askYesNo(texts.detectedDeviceText + identity.model() + texts.notSelectedDeviceText +
                              m_data.profile.name + question)) {
        m_session.endRegularly();
        outcome = TransferOutcome::Cancelled;
        return false;
    }
    return true;
}

TransferOutcome AtCompatibleTransfer::read()
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    if (profile.blockSize == 0 || profile.blockStep == 0) {
        ui.showMessage(texts.unusableProfileMessage + profile.name, Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }
    if (!m_session.findRadioPort(m_portNames, RadioProtocol::atCompatible()))
        return TransferOutcome::Failed;
    m_session.lockInterface(texts.contactListStatus);

    TransferOutcome outcome;
    if (!checkIdentity(texts.continueReadingQuestion, outcome))
        return outcome;
    m_session.setPhase(texts.readingDeviceStatus + m_identity);

    TransferTrace::area("reading", profile.recordCountAddress, 1, "count row");
    const std::optional<QByteArray> countReply = m_session.sendAndWait(
        AtCompatibleFrames::readRequest(profile.recordCountAddress), RadioProtocol::atReadReplyLength);
    if (!countReply)
        return TransferOutcome::Failed;
    const quint32 recordCount = littleEndian32(QByteArrayView(*countReply).sliced(6, 4));
    const quint32 endAddress = littleEndian32(QByteArrayView(*countReply).sliced(10, 4));
    if (recordCount == 0) {
        m_session.endRegularly();
        ui.showMessage(texts.deviceMessage + profile.name + texts.noContactListMessage,
                       Interaction::MessageKind::Warning);
        return TransferOutcome::Done;
    }
    // An end address before the data, or beyond what the radio's records could fill, is no contact list
    // (erased memory reads FF FF FF FF); reading on would take until the port is lost.
    const std::optional<quint32> rows =
        AtCompatibleFrames::rowsToRead(profile.dataAddress, profile.blockSize, profile.blockStep, endAddress);
    const std::optional<quint32> runLength =
        AtCompatibleFrames::runLength(profile.dataAddress, profile.blockSize, profile.blockStep, endAddress);
    const qint64 maxRows =
        qint64(qMax(profile.maxRecords, 1)) * maxRecordBytes / AtCompatibleFrames::rowSize + 1;
    if (!rows || !runLength || qint64(*rows) > maxRows) {
        m_session.endRegularly();
        ui.showMessage(texts.badCountRowMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }

    TransferTrace::area("reading", profile.dataAddress, *rows, "rows");
    m_session.setGauge(*rows);
    QByteArray image;
    image.reserve(qsizetype(*rows) * AtCompatibleFrames::rowSize);
    int checksumErrors = 0;
    for (quint32 row = 0; row < *rows; ++row) {
        m_session.step(row);
        const quint32 address =
            AtCompatibleFrames::rowAddress(profile.dataAddress, profile.blockSize, profile.blockStep, row);
        bool checksumMatches = false;
        const std::optional<QByteArray> reply = m_session.sendAndWaitChecked(
            AtCompatibleFrames::readRequest(address), RadioProtocol::atReadReplyLength,
            AtCompatibleFrames::checksumMatches, checksumMatches);
        if (!reply)
            return TransferOutcome::Failed;
        if (!checksumMatches)
            ++checksumErrors;
        image += AtCompatibleFrames::replyData(*reply);
    }
    // The radio is free again while the list fills.
    m_session.finish();

    m_session.setGauge(image.size());
    AtCompatibleRecordDecoder::Result decoded;
    {
        ContactBulkLoad bulk(m_data.contacts);
        m_data.contacts.clear();
        // Only the run up to the end address holds records; the rest of its last row is fill.
        const QByteArrayView run = QByteArrayView(image).first(qMin(image.size(), qsizetype(*runLength)));
        decoded = AtCompatibleRecordDecoder::appendContacts(run, recordCount, m_data.contacts,
                                                            m_session.progress());
    }
    m_session.unlockInterface(texts.contactListStatus);
    if (!decoded.ok) {
        ui.showMessage(texts.readErrorMessage, Interaction::MessageKind::Error);
        return TransferOutcome::Failed;
    }
    // Records missing or beyond the count, rows that kept a wrong checksum and texts that are not UTF-8
    // leave a list that is not the radio's to the byte: it stays, and the caller learns that it is faulty.
    const int count = m_data.contacts.count();
    const bool countDiffers = quint32(count) != recordCount;
    if (countDiffers) {
        ui.showMessage(texts.readErrorMessage + QStringLiteral(" (") + QString::number(recordCount) + u'/' +
                           QString::number(count) + u')',
                       Interaction::MessageKind::Warning);
    }
    if (checksumErrors > 0) {
        ui.showMessage(texts.checksumErrorsMessage1 + QString::number(checksumErrors) +
                           texts.checksumErrorsMessage2,
                       Interaction::MessageKind::Warning);
    }
    if (decoded.invalidTexts > 0) {
        ui.showMessage(texts.invalidUtf8FromRadioMessage + QString::number(decoded.invalidTexts),
                       Interaction::MessageKind::Warning);
    }
    return countDiffers || checksumErrors > 0 || decoded.invalidTexts > 0 ? TransferOutcome::DoneWithErrors
                                                                          : TransferOutcome::Done;
}

TransferOutcome AtCompatibleTransfer::write(bool verify)
{
    const SelectedProfile &profile = m_data.profile;
    const InterfaceTexts &texts = m_data.texts;
    Interaction &ui = m_data.ui();
    // What would stop the image from being built is told before the radio is touched.
    if (!AtCompatibleWriteImage::Layout::fromProfile(profile).isWalkable()) {
        ui.showMessage(texts.unusableProfileMessage + profile.name, Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }
    if (const std::optional<qint32> bad = RadioWriteImage::firstIdOutOfRange(m_data.contacts)) {
        ui.showMessage(texts.idOutOfRangeMessage + QString::number(*bad), Interaction::MessageKind::Error);
        return TransferOutcome::Cancelled;
    }
    if (!m_session.findRadioPort(m_portNames, RadioProtocol::atCompatible()))
        return TransferOutcome::Failed;
    m_session.lockInterface(texts.contactListStatus);

    TransferOutcome outcome;
    if (!checkIdentity(texts.continueWritingQuestion, outcome))
        return outcome;

    m_session.setPhase(texts.preparingDataStatus + m_identity);
    m_session.setGauge(m_data.contacts.count());
    const RadioWriteImage image = RadioWriteImage::build(
        m_data.contacts, profile,
        OutputTransform(m_data.keepDiacritics, m_data.limitLength, m_data.lengthLimit), m_session.progress());

    m_session.setPhase(texts.writingDeviceStatus + m_identity);
    TransferTrace::area("reading", preliminaryReadAddress, 1, "row before writing");
    if (!m_session.sendAndWait(AtCompatibleFrames::readRequest(preliminaryReadAddress),
                               RadioProtocol::atReadReplyLength))
        return TransferOutcome::Failed;
    m_session.setWriteImage(image.image());
    for (const MemoryImage::Area &area : image.image().areas()) {
        const qsizetype rows = area.pieceCount();
        TransferTrace::area("writing", area.start, rows, "rows");
        m_session.setGauge(rows);
        for (qsizetype row = 0; row < rows; ++row) {
            m_session.step(row);
            const quint32 address = area.pieceAddress(row);
            if (!m_session.sendAndConfirm(AtCompatibleFrames::writeFrame(address, area.piece(row)), address))
                return TransferOutcome::Failed;
            m_session.pieceWritten();
        }
    }
    WriteVerification check(image.image(), RadioProtocol::Family::AtCompatible);
    const auto readRow = [this](quint32 address, qsizetype) -> std::optional<QByteArray> {
        bool checksumMatches = false;
        const std::optional<QByteArray> reply = m_session.sendAndWaitChecked(
            AtCompatibleFrames::readRequest(address), RadioProtocol::atReadReplyLength,
            AtCompatibleFrames::checksumMatches, checksumMatches);
        return reply ? std::optional(AtCompatibleFrames::replyData(*reply)) : std::nullopt;
    };
    if (verify && !check.readBack(m_session, texts.verifyingDeviceStatus + m_identity, readRow))
        return TransferOutcome::Failed;
    m_session.endWrite(image.leftOut(), m_identity);
    return verify ? check.report(m_data) : TransferOutcome::Done;
}
