#pragma once

#include "core/interaction/Interaction.h"

#include <QTextStream>

// The command-line tool has nobody to ask: messages go to standard error, and every question takes the
// answer that the command's flags chose beforehand (by default the cautious one).
class ConsoleInteraction : public Interaction
{
public:
    explicit ConsoleInteraction(QTextStream &err) : m_err(err) {}

    void setAnswerYes(bool yes) { m_answerYes = yes; }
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

    QTextStream &m_err;
    bool m_answerYes = false;
    int m_messages = 0;
};
