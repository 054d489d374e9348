#include "core/transfer/RadioProtocol.h"

RadioProtocol::RadioProtocol(Family family, QByteArray handshake, QByteArray expectedReplyStart,
                             QByteArray endCommand)
    : m_family(family), m_handshake(std::move(handshake)),
      m_expectedReplyStart(std::move(expectedReplyStart)), m_endCommand(std::move(endCommand))
{
}

RadioProtocol RadioProtocol::atCompatible()
{
    // "PROGRAM" switches the radio into programming mode; it answers "QX" and the acknowledge byte.
    return RadioProtocol(Family::AtCompatible, QByteArrayLiteral("PROGRAM"), QByteArrayLiteral("QX\x06"),
                         QByteArrayLiteral("END"));
}

RadioProtocol RadioProtocol::rt4d()
{
    // The last byte of both commands is the low byte of the sum of the four before it.
    return RadioProtocol(Family::Rt4d, QByteArrayLiteral("\x34\x52\x05\x10\x9b"), QByteArrayLiteral("\x06"),
                         QByteArrayLiteral("\x34\x52\x05\xee\x79"));
}

bool RadioProtocol::acceptsHandshakeReply(QByteArrayView reply) const
{
    return reply.startsWith(m_expectedReplyStart);
}

bool RadioProtocol::awaitsRestOfHandshakeReply(QByteArrayView reply) const
{
    return reply.size() < m_expectedReplyStart.size() &&
           QByteArrayView(m_expectedReplyStart).startsWith(reply);
}
