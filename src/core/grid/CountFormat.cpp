#include "core/grid/CountFormat.h"

namespace {
bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0';
}
} // namespace

QString CountFormat::format(QStringView pattern, qint64 count)
{
    // The significant digits of the magnitude (none for zero, which only a '0' place shows); a negative
    // count keeps its sign in front of the digits.
    const bool negative = count < 0;
    const QString digits = count == 0 ? QString() : QString::number(count).mid(negative ? 1 : 0);

    qsizetype first = -1;
    qsizetype last = -1;
    int places = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
            ++places;
        }
    }
    if (first < 0)
        return pattern.toString() + QString::number(count);

    // Places are numbered from the right, 0 being the units. The leftmost place shown is the highest one
    // holding a digit of the count or a '0'.
    int shownPlaces = int(digits.size());
    int place = 0;
    for (qsizetype i = last; i >= first; --i) {
        if (!isPlaceholder(pattern[i]))
            continue;
        if (pattern[i] == u'0')
            shownPlaces = std::max(shownPlaces, place + 1);
        ++place;
    }
    shownPlaces = std::min(shownPlaces, places);

    QString out;
    out.reserve(pattern.size() + digits.size());
    out += pattern.left(first);
    if (negative)
        out += u'-';
    // Digits beyond the pattern's places stand in front of its first placeholder.
    const qsizetype extra = std::max<qsizetype>(0, digits.size() - places);
    out += QStringView(digits).left(extra);

    place = places - 1;
    bool started = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (!isPlaceholder(c)) {
            if (started)
                out += c;
            continue;
        }
        if (place < shownPlaces) {
            started = true;
            const qsizetype fromRight = place;
            out += fromRight < digits.size() ? digits[digits.size() - 1 - fromRight] : QChar(u'0');
        }
        --place;
    }
    out += pattern.mid(last + 1);
    return out;
}
