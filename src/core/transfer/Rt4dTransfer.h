#pragma once

#include "core/transfer/TransferOutcome.h"

#include <QStringList>

class DataModule;
class TransferSession;

// Reading and writing the contact list of an RT-4D, inside the frame of a transfer session. The radio keeps
// the list as one text in 1024-byte blocks; a read fetches every block the stored length covers and only
// then replaces the contact list, a write builds the whole text first and sends it block by block from
// block 0. The RT-4D gives no identity, so any radio that answers the handshake is taken.
class Rt4dTransfer
{
public:
    Rt4dTransfer(DataModule &data, TransferSession &session, const QStringList &portNames);

    TransferOutcome read();
    TransferOutcome write();

private:
    void endRegularly();

    DataModule &m_data;
    TransferSession &m_session;
    QStringList m_portNames;
};
