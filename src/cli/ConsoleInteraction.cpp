#include "cli/ConsoleInteraction.h"

#include "cli/ConsoleProgress.h"

void ConsoleInteraction::showMessage(const QString &text, MessageKind kind)
{
    ++m_messages;
    if (m_progress)
        m_progress->breakLine();
    const char *prefix = kind == MessageKind::Information ? ""
                         : kind == MessageKind::Warning   ? "warning: "
                                                          : "error: ";
    m_err << "velmora-cli: " << prefix << text << Qt::endl;
}

bool ConsoleInteraction::answer(const QString &question)
{
    if (m_progress)
        m_progress->breakLine();
    if (m_answerYes || !m_terminal) {
        m_err << "velmora-cli: " << question << (m_answerYes ? " [yes]" : " [no]") << Qt::endl;
        return m_answerYes;
    }
    m_err << "velmora-cli: " << question << " [y/N] " << Qt::flush;
    // The end of the input is a No, as is anything not clearly a Yes.
    return isYes(m_terminal->readLine());
}

bool ConsoleInteraction::isYes(const QString &reply) const
{
    const QString word = reply.trimmed();
    return word.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           (!m_yesWord.trimmed().isEmpty() && word.compare(m_yesWord.trimmed(), Qt::CaseInsensitive) == 0);
}

bool ConsoleInteraction::askYesCancel(const QString &text)
{
    return answer(text);
}

bool ConsoleInteraction::askYesNo(const QString &text)
{
    return answer(text);
}

std::optional<QString> ConsoleInteraction::inputText(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

QString ConsoleInteraction::openFileName(const QString &, const QString &)
{
    return {};
}

QString ConsoleInteraction::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}
