#include "core/lang/CaptionWords.h"

namespace {

bool isSeparator(QChar c)
{
    return c.unicode() <= u' ' || c.category() == QChar::Other_Control;
}

} // namespace

QStringList CaptionWords::words(QStringView text)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == u'"') {
            QString word;
            ++i;
            while (i < size) {
                if (text[i] == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += text[i];
                ++i;
            }
            result << word;
            continue;
        }
        const qsizetype start = i;
        while (i < size && !isSeparator(text[i]))
            ++i;
        result << text.mid(start, i - start).toString();
    }
    return result;
}

std::optional<QString> CaptionWords::threeWordCaption(QStringView text)
{
    const QStringList parts = words(text);
    if (parts.size() < 3)
        return std::nullopt;
    return parts[0] + lineBreak + parts[1] + u' ' + parts[2];
}

std::optional<QString> CaptionWords::twoWordCaption(QStringView text)
{
    const QStringList parts = words(text);
    if (parts.size() < 2)
        return std::nullopt;
    return parts[0] + lineBreak + parts[1];
}

std::optional<QString> CaptionWords::nameCaption(QStringView text)
{
    const QStringList parts = words(text);
    if (parts.size() == 1)
        return parts[0];
    if (parts.size() == 2)
        return parts[0] + lineBreak + parts[1];
    return std::nullopt;
}

QString CaptionWords::gridText(QStringView key, const std::optional<QString> &text, const QString &builtIn,
                               const QString &current)
{
    if (!text)
        return builtIn;
    if (key == u"GridDclCAlert")
        return threeWordCaption(*text).value_or(builtIn);
    if (key == u"GridDclCType" || key == u"GridDclCSign")
        return twoWordCaption(*text).value_or(builtIn);
    if (key == u"GridDclName1" || key == u"GridDclName2")
        return nameCaption(*text).value_or(current);
    if (key == u"GridNoDataText" || key == u"GridNoData")
        return u'<' + *text + u'>';
    return *text;
}
