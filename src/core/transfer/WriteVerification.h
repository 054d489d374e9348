#pragma once

#include "core/transfer/MemoryImage.h"
#include "core/transfer/RadioProtocol.h"
#include "core/transfer/TransferOutcome.h"
#include "core/transfer/WrittenContactMap.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DataModule;
class InterfaceTexts;
class TransferSession;

// The check after a write: every piece of the image read back from the radio and compared with what was
// sent, byte for byte. A radio that acknowledged a row it did not keep (a worn flash cell, a dropped frame)
// shows here, not months later as a missing contact. The first difference is named by its address and the
// contact it falls in; the differing bytes and contacts are counted.
class WriteVerification
{
public:
    // Reads back the `size` bytes at `address`; none when the transfer ended on the way (the user has been
    // told).
    using ReadPiece = std::function<std::optional<QByteArray>(quint32 address, qsizetype size)>;

    WriteVerification(const MemoryImage &image, RadioProtocol::Family family);

    // Reads the image's pieces back in the order they were written, under `phase` with the gauge; false
    // when the transfer ended on the way. The session stays open.
    bool readBack(TransferSession &session, const QString &phase, const ReadPiece &read);
    // Compares what the radio gave back for one piece; bytes missing from a short answer count as
    // differing.
    void compare(qsizetype area, qsizetype piece, QByteArrayView readBack);

    bool matches() const { return m_differingBytes == 0; }
    qsizetype differingBytes() const { return m_differingBytes; }
    int differingContacts() const { return m_differingContacts; }
    int contactCount() const { return m_contacts.contactCount(); }
    // The address of the first differing byte, and the contact it belongs to.
    std::optional<quint32> firstAddress() const { return m_firstAddress; }
    std::optional<int> firstContact() const { return m_firstContact; }

    // "Verified: ..." or the first difference with its contact and the counts, in the current language.
    QString message(const InterfaceTexts &texts) const;
    // Shows the message (an error when the radio differs); Done when it matches, DoneWithErrors otherwise.
    TransferOutcome report(DataModule &data) const;

private:
    const MemoryImage &m_image;
    WrittenContactMap m_contacts;
    std::vector<bool> m_contactDiffers;
    qsizetype m_differingBytes = 0;
    int m_differingContacts = 0;
    std::optional<quint32> m_firstAddress;
    std::optional<int> m_firstContact;
};
