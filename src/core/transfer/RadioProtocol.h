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
    static constexpr qsizetype rt4dBlockReplyLength = 1028;
    // Both families answer a written row or block with one byte: this one, or a refusal.
    static constexpr qsizetype writeAckLength = 1;
    static constexpr char writeAcknowledge = 0x06;

    static RadioProtocol atCompatible();
    static RadioProtocol rt4d();

    Family family() const { return m_family; }
    const QByteArray &handshake() const { return m_handshake; }
    const QByteArray &endCommand() const { return m_endCommand; }
    // Whether the bytes received after the handshake say that this radio is on the port.
    bool acceptsHandshakeReply(QByteArrayView reply) const;
    // Whether the bytes so far are the start of the right reply and its rest may still come: a radio may
    // send "QX" and the acknowledge byte a moment later.
    bool awaitsRestOfHandshakeReply(QByteArrayView reply) const;

private:
    RadioProtocol(Family family, QByteArray handshake, QByteArray expectedReplyStart, QByteArray endCommand);

    Family m_family;
    QByteArray m_handshake;
    QByteArray m_expectedReplyStart;
    QByteArray m_endCommand;
};
