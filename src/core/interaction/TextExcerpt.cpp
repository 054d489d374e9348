#include "core/interaction/TextExcerpt.h"

#include <QChar>
#include <QList>

#include <algorithm>

QString TextExcerpt::of(QByteArrayView bytes, int maxCharacters)
{
    // Each character takes at most four bytes, so this much is enough however the text is written.
    const QString decoded =
        QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 4 * (maxCharacters + 1))));
    QString excerpt;
    int characters = 0;
    for (const char32_t c : decoded.toUcs4()) {
        if (characters == maxCharacters)
            return excerpt + QChar(u'…');
        ++characters;
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            excerpt += QChar(u' ');
            continue;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
            excerpt += QChar(QChar::ReplacementCharacter);
            break;
        default:
            excerpt += QString::fromUcs4(&c, 1);
        }
    }
    // The line break that ends a short answer says nothing.
    while (excerpt.endsWith(u' '))
        excerpt.chop(1);
    return excerpt;
}
