#include "cli/ConsoleInteraction.h"

void ConsoleInteraction::showMessage(const QString &text, MessageKind kind)
{
    ++m_messages;
    const char *prefix = kind == MessageKind::Information ? ""
                         : kind == MessageKind::Warning   ? "warning: "
                                                          : "error: ";
    m_err << "velmora-cli: " << prefix << text << Qt::endl;
}

bool ConsoleInteraction::answer(const QString &question)
{
    m_err << "velmora-cli: " << question << (m_answerYes ? " [yes]" : " [no]") << Qt::endl;
    return m_answerYes;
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
