/*
 * Checks a written image against what the radio gives back, then words the result. readBack()
 * fetches the pieces and hands each to compare(), which raises the counters and keeps the first
 * difference; message() and report() only read that state. Nothing resets the counters, so an
 * object serves one pass. The image is held by reference and must outlive the object.
 */
#include "core/transfer/WriteVerification.h"

#include "core/grid/CountFormat.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/transfer/TransferSession.h"
#include "core/transfer/TransferTrace.h"

#include <cstring>

// m_contactDiffers takes its size from m_contacts, so the class must go on declaring the map
// first: members are initialised in declaration order.
WriteVerification::WriteVerification(const MemoryImage &image, RadioProtocol::Family family)
    : m_image(image), m_contacts(WrittenContactMap::of(image, family)),
      m_contactDiffers(size_t(m_contacts.contactCount()), false)
{
}

// After false the counters cover just the pieces read so far, so matches() can be true although
// the image was not checked to its end.
bool WriteVerification::readBack(TransferSession &session, const QString &phase, const ReadPiece &read)
{
    session.setPhase(phase);
    session.setGauge(m_image.pieceCount());
    qint64 done = 0;
    const QList<MemoryImage::Area> &areas = m_image.areas();
    for (qsizetype area = 0; area < areas.size(); ++area) {
        const MemoryImage::Area &written = areas[area];
        const qsizetype pieces = written.pieceCount();
        TransferTrace::area("reading back", written.start, pieces, "pieces");
        for (qsizetype piece = 0; piece < pieces; ++piece) {
            // `done` runs on across the areas, as the gauge spans the whole image; the first piece
            // reports 0.
            session.step(done++);
            const std::optional<QByteArray> bytes = read(written.pieceAddress(piece), written.pieceSize);
            if (!bytes)
                return false;
            compare(area, piece, *bytes);
        }
    }
    // Asked here as well, because the number's string would be built before phase() could ask.
    if (TransferTrace::isOn())
        TransferTrace::phase("read back, bytes differing:", QString::number(m_differingBytes));
    return true;
}

void WriteVerification::compare(qsizetype area, qsizetype piece, QByteArrayView readBack)
{
    const MemoryImage::Area &written = m_image.areas()[area];
    const QByteArrayView sent = written.piece(piece);
    // The size test comes first so that memcmp never reads past a short answer.
    if (readBack.size() == sent.size() && std::memcmp(readBack.data(), sent.data(), size_t(sent.size())) == 0)
        return;
    const qsizetype pieceOffset = piece * written.pieceSize;
    const quint32 address = written.pieceAddress(piece);
    // With 16 bytes sent and 12 back, the last four count as differing even if the first twelve
    // agree.
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (i < readBack.size() && readBack[i] == sent[i])
            continue;
        ++m_differingBytes;
        const std::optional<int> contact = m_contacts.contactAt(area, pieceOffset + i);
        // An empty m_firstContact beside a set address means that the byte lies outside every
        // contact.
        if (!m_firstAddress) {
            m_firstAddress = address + quint32(i);
            m_firstContact = contact;
        }
        if (contact && !m_contactDiffers[size_t(*contact)]) {
            m_contactDiffers[size_t(*contact)] = true;
            ++m_differingContacts;
        }
    }
}

QString WriteVerification::message(const InterfaceTexts &texts) const
{
    const auto count = [&texts](qint64 value) {
        return CountFormat::format(texts.verifyCountFormat, value);
    };
    const QString total = count(contactCount());
    if (matches())
        return texts.verifiedMessage.arg(total, total);
    QString where = texts.verifyNoContactText;
    if (m_firstContact) {
        const std::optional<qint32> id = m_contacts.idOf(*m_firstContact);
        where = texts.verifyContactText.arg(id ? QString::number(*id) : QStringLiteral("?"));
    }
    // matches() was false, and compare() sets the address with the first byte it counts, so there
    // is a value here. 0x1F400 reads 0001F400.
    const QString address = QString::number(*m_firstAddress, 16).toUpper().rightJustified(8, u'0');
    return texts.verifyDifferMessage.arg(address, where, count(m_differingBytes), count(m_differingContacts),
                                         total);
}

TransferOutcome WriteVerification::report(DataModule &data) const
{
    data.ui().showMessage(message(data.texts), matches() ? Interaction::MessageKind::Information
                                                         : Interaction::MessageKind::Error);
    return matches() ? TransferOutcome::Done : TransferOutcome::DoneWithErrors;
}
