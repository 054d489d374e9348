#include "core/transfer/AtCompatibleIdentity.h"

#include "core/transfer/AtCompatibleFrames.h"

namespace {

QString cutToShownLength(const QString &text)
{
    if (text.size() <= AtCompatibleIdentity::maxShownLength)
        return text;
    return text.first(AtCompatibleIdentity::maxShownLength - 1) + u'\u2026';
}

} // namespace

AtCompatibleIdentity AtCompatibleIdentity::fromReply(QByteArrayView reply)
{
    AtCompatibleIdentity identity;
    // A whole reply closes with 00 and the acknowledge byte.
    const qsizetype closing = reply.endsWith(AtCompatibleFrames::acknowledge) ? 2 : 0;
    const QByteArrayView body = reply.first(qMax(qsizetype(0), reply.size() - closing));
    for (const char byte : body) {
        if (byte == '\0')
            identity.m_text += u' ';
        else if (byte >= 0x20 && byte <= 0x7e)
            identity.m_text += QLatin1Char(byte);
    }
    identity.m_words = identity.m_text.split(u' ', Qt::SkipEmptyParts);
    return identity;
}

QString AtCompatibleIdentity::model() const
{
    return cutToShownLength(m_words.value(0));
}

QString AtCompatibleIdentity::shown() const
{
    if (m_words.size() < 2)
        return cutToShownLength(m_text);
    return cutToShownLength(m_words[0] + u' ' + m_words[1]);
}
