#include "core/transfer/AtCompatibleIdentity.h"

AtCompatibleIdentity AtCompatibleIdentity::fromReply(QByteArrayView reply)
{
    AtCompatibleIdentity identity;
    const QByteArrayView body = reply.first(qMax(qsizetype(0), reply.size() - 2));
    for (const char byte : body) {
        if (byte == '\0')
            identity.m_text += u' ';
        else if (byte >= 0x20 && byte <= 0x7e)
            identity.m_text += QLatin1Char(byte);
    }
    identity.m_words = identity.m_text.split(u' ', Qt::SkipEmptyParts);
    return identity;
}

QString AtCompatibleIdentity::shown() const
{
    if (m_words.size() < 2)
        return m_text;
    return m_words[0] + u' ' + m_words[1];
}
