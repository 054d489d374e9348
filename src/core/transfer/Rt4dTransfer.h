#pragma once

#include "core/transfer/TransferOutcome.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class DataModule;
class TransferSession;

// Reading and writing the contact list of an RT-4D, inside the frame of a transfer session. The radio keeps
// the list as one text in 1024-byte blocks; a read fetches the blocks the stored length covers, takes the
// text up to that length and only then replaces the contact list; a write builds the whole text first and
// sends it block by block from block 0. The RT-4D gives no identity, so any radio that answers the
// handshake is taken.
//
// A read leaves the contact list as it was when the radio holds no list, when the stored text is damaged
// (it does not end with a line feed) and when a block keeps failing its checksum; the user is told which.
class Rt4dTransfer
{
public:
    // A block whose checksum fails is asked for again this many times before the read gives up: a bad byte
    // on the cable is rare and seldom strikes twice.
    static constexpr int checksumRereads = 3;

    Rt4dTransfer(DataModule &data, TransferSession &session, const QStringList &portNames);

    TransferOutcome read();
    // With `verify` the blocks are read back before the radio is let go and compared with what was sent; a
    // difference is told and ends the write as DoneWithErrors.
    TransferOutcome write(bool verify = false);

private:
    // The 1024 bytes of a block, read again while the checksum fails; none when the transfer ended (the
    // user has been told).
    std::optional<QByteArray> readBlock(quint16 block);

    DataModule &m_data;
    TransferSession &m_session;
    QStringList m_portNames;
};
