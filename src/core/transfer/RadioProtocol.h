#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the port search and the end of a transfer need to know about a radio family's programming protocol:
// the frame that puts the radio into programming mode, how its reply is recognised, and the frame that lets
// it go again.
class RadioProtocol
{
public:
    enum class Family
    {
        AtCompatible,
        Rt4d
    };

    // Shortest replies worth waiting for. The identity reply is text of any length, so one byte is all the
    // transfer can count on.
    static constexpr qsizetype atIdentityReplyLength = 1;
    static constexpr qsizetype atReadReplyLength = 23;
    static constexpr qsizetype atWriteAckLength = 1;
    static constexpr qsizetype rt4dBlockReplyLength = 1028;
    static constexpr qsizetype rt4dWriteAckLength = 1;

    static RadioProtocol atCompatible();
    static RadioProtocol rt4d();

    Family family() const { return m_family; }
    const QByteArray &handshake() const { return m_handshake; }
    const QByteArray &endCommand() const { return m_endCommand; }
    // Whether the bytes received after the handshake say that this radio is on the port. Only what has
    // arrived when the wait ends is tested: a reply that is still on its way does not pass.
    bool acceptsHandshakeReply(QByteArrayView reply) const;

private:
    RadioProtocol(Family family, QByteArray handshake, QByteArray expectedReplyStart, QByteArray endCommand);

    Family m_family;
    QByteArray m_handshake;
    QByteArray m_expectedReplyStart;
    QByteArray m_endCommand;
};
