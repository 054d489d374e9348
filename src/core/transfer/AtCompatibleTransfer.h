#pragma once

#include "core/transfer/TransferOutcome.h"

#include <QString>
#include <QStringList>

class DataModule;
class TransferSession;

// Reading and writing the contact memory of an AT-compatible radio, inside the frame of a transfer session:
// the port search with "PROGRAM", the radio's identity and the question when it is not the selected radio,
// then the rows of the contact memory.
//
// A read fetches the count row and the data rows, lets the radio go and only then replaces the contact list
// with the decoded records. A write builds the ID index, the count row and the record data from the list
// first and then writes them in that order, after the preliminary read the radio expects.
class AtCompatibleTransfer
{
public:
    // The most bytes a record can take as the reader reads it: the fixed part and six texts with their 00.
    static constexpr qint64 maxRecordBytes = 6 + 6 * (160 + 1);
    // Read before every write, as the radio's own software does; the reply is not used.
    static constexpr quint32 preliminaryReadAddress = 0x02fa0020;

    AtCompatibleTransfer(DataModule &data, TransferSession &session, const QStringList &portNames);

    TransferOutcome read();
    // With `verify` the rows are read back before the radio is let go and compared with what was sent; a
    // difference is told and ends the write as DoneWithErrors.
    TransferOutcome write(bool verify = false);

    // The radio's identity as the status bar shows it, once known.
    const QString &deviceIdentity() const { return m_identity; }

private:
    // The identity exchange and the question; false when the transfer is over (lost, or the user said no).
    bool checkIdentity(const QString &question, TransferOutcome &outcome);

    DataModule &m_data;
    TransferSession &m_session;
    QStringList m_portNames;
    QString m_identity;
};
