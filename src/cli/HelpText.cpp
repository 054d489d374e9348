#include "cli/HelpText.h"

#include <QStringList>

namespace {

// Lines of words of `text`, the first starting at `firstColumn` (what comes before it is the caller's), the
// others indented by `indent`.
QString wrapped(const QString &text, int firstColumn, int indent)
{
    QString result;
    const QString margin(indent, u' ');
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int column = i == 0 ? firstColumn : indent;
        if (i > 0)
            result += margin;
        bool lineStart = true;
        for (const QString &word : lines.at(i).split(u' ', Qt::SkipEmptyParts)) {
            if (!lineStart && column + 1 + word.size() > HelpText::Width) {
                result += u'\n' + margin;
                column = indent;
                lineStart = true;
            }
            if (!lineStart) {
                result += u' ';
                ++column;
            }
            result += word;
            column += int(word.size());
            lineStart = false;
        }
        result += u'\n';
    }
    return result;
}

} // namespace

QString HelpText::paragraph(const QString &text, int indent)
{
    return QString(indent, u' ') + wrapped(text, indent, indent);
}

QString HelpText::item(const QString &names, const QString &description, int column)
{
    QString head = QStringLiteral("  ") + names;
    // At least two blanks between the names and their description.
    if (head.size() + 2 > column)
        head += u'\n' + QString(column, u' ');
    else
        head += QString(column - head.size(), u' ');
    return head + wrapped(description, column, column);
}
