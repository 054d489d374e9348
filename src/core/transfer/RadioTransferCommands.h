#pragma once

#include "core/transfer/TransferOutcome.h"
#include "core/transfer/TransferSession.h"

#include <QString>
#include <QStringList>

#include <optional>

class DataModule;
class Link;
class Progress;

// "Read From Device" and "Write To Device": the checks and questions before a transfer, and the choice of
// protocol by the selected radio profile (AT-compatible radios, the RT-4D; the other families have no
// transfer). The window, the command-line tool and the tests run the same flows, each with its own link.
class RadioTransferCommands
{
public:
    RadioTransferCommands(DataModule &data, Link &link, Progress &progress);

    // The ports to try, in this order; without them the system's serial ports are searched.
    void setPortNames(const std::optional<QStringList> &portNames) { m_portNames = portNames; }
    // Time limits of the port search and of a silent radio, shortened by tests.
    void setTimeouts(int handshakeMs, int answerMs);

    // Whether a write reads back what it wrote before it lets the radio go, and tells whether the radio holds
    // it (off until set).
    void setVerifyAfterWrite(bool verify) { m_verifyAfterWrite = verify; }
    bool verifiesAfterWrite() const { return m_verifyAfterWrite; }

    // Reads the radio's list into the contact list, after asking whether a list that is not empty may go.
    // The list is replaced only once the radio's data has arrived. Both transfers can be cancelled through
    // the progress sink (Cancelled, with a message saying what the radio and the list hold).
    TransferOutcome readFromDevice();
    // Writes the contact list into the radio. A check after it that finds a difference ends it as
    // DoneWithErrors.
    TransferOutcome writeToDevice();

    // The identity of the radio the last transfer reached, as the status texts show it; empty when the last
    // transfer did not reach one (cancelled, no radio found), so a caller never shows a radio that is gone.
    const QString &deviceIdentity() const { return m_identity; }

private:
    enum class Direction
    {
        Read,
        Write
    };
    TransferOutcome run(Direction direction);
    // Tells the user what a cancelled transfer left: a read leaves the list as it was, a write names the
    // areas of the radio's memory it had written.
    void reportCancel(Direction direction, const QList<TransferSession::AreaWritten> &written);
    QStringList portNames() const;

    DataModule &m_data;
    Link &m_link;
    Progress &m_progress;
    std::optional<QStringList> m_portNames;
    std::optional<int> m_handshakeTimeoutMs;
    std::optional<int> m_answerTimeoutMs;
    QString m_identity;
    bool m_verifyAfterWrite = false;
};
