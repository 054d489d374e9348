#pragma once

#include "core/interaction/Interaction.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Answers every question from queues that a test fills beforehand and records every text shown, in order.
// A question with no answer queued is recorded in `unanswered` and gets the negative answer (Cancel for the
// question before unsaved work would be lost).
class ScriptedInteraction : public Interaction
{
public:
    struct Shown
    {
        enum class Kind
        {
            Message,
            YesCancel,
            YesNo,
            SaveDiscardCancel,
            Input,
            OpenFile,
            SaveFile,
            Page
        };
        Kind kind;
        QString text;   // message, question or prompt; filter for file dialogs
        QString detail; // input caption, proposed file name, or a page box's site
        // A page box: its kind, and whether it offered to stop the site's further boxes.
        PageDialog::Kind pageKind = PageDialog::Kind::Alert;
        bool blockOffered = false;
    };

    QQueue<bool> yesAnswers;
    QQueue<SaveChoice> saveChoices;
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<QString> fileAnswers;
    // Whether the user ticks the box that stops a site's further boxes, each time it is offered; unticked
    // when none is queued.
    QQueue<bool> blockAnswers;

    QList<Shown> shown;
    QStringList unanswered;
    int busyDepth = 0;
    int busyCalls = 0;

    // The texts of the message boxes alone, in order.
    QStringList messages() const;
    // Every text shown (messages, questions and prompts), in order.
    QStringList texts() const;

    void showMessage(const QString &text, MessageKind kind = MessageKind::Information) override;
    bool askYesCancel(const QString &text) override;
    bool askYesNo(const QString &text) override;
    SaveChoice askSaveDiscardCancel(const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &initial = {}) override;
    QString openFileName(const QString &filter, const QString &directory = {}) override;
    QString saveFileName(const QString &filter, const QString &proposedName,
                         const QString &directory = {}) override;
    void setBusy(bool busy) override;
    // A confirmation takes the next Yes answer, a prompt the next input answer.
    PageAnswer askPage(const PageDialog &dialog) override;

private:
    bool nextYes(const QString &text);
};
