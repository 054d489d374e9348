#pragma once

#include "core/interaction/Interaction.h"

#include <QTextStream>

class ConsoleProgress;

// Messages go to standard error. A question takes the answer that the command's flags chose beforehand
// (--yes), or is asked on the terminal when the command has one; with neither, the answer is the cautious
// one, so a script never hangs on a question nobody will see.
class ConsoleInteraction : public Interaction
{
public:
    explicit ConsoleInteraction(QTextStream &err) : m_err(err) {}

    void setAnswerYes(bool yes) { m_answerYes = yes; }
    // Where the user types the answers; none (the default) when standard input is not a terminal.
    void setTerminal(QTextStream *input) { m_terminal = input; }
    // The language's word for yes, taken besides "y" and "yes".
    void setYesWord(const QString &word) { m_yesWord = word; }
    // A progress line on the same stream is ended before a message so the two do not run together.
    void setProgress(ConsoleProgress *progress) { m_progress = progress; }
    int messageCount() const { return m_messages; }

    void showMessage(const QString &text, MessageKind kind = MessageKind::Information) override;
    bool askYesCancel(const QString &text) override;
    bool askYesNo(const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &initial = {}) override;
    QString openFileName(const QString &filter, const QString &directory = {}) override;
    QString saveFileName(const QString &filter, const QString &proposedName,
                         const QString &directory = {}) override;
    void setBusy(bool) override {}

private:
    bool answer(const QString &question);
    bool isYes(const QString &reply) const;

    QTextStream &m_err;
    QTextStream *m_terminal = nullptr;
    ConsoleProgress *m_progress = nullptr;
    QString m_yesWord;
    bool m_answerYes = false;
    int m_messages = 0;
};
