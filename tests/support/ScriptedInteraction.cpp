#include "ScriptedInteraction.h"

QStringList ScriptedInteraction::messages() const
{
    QStringList result;
    for (const Shown &entry : shown) {
        if (entry.kind == Shown::Kind::Message)
            result << entry.text;
    }
    return result;
}

QStringList ScriptedInteraction::texts() const
{
    QStringList result;
    for (const Shown &entry : shown)
        result << entry.text;
    return result;
}

void ScriptedInteraction::showMessage(const QString &text, MessageKind)
{
    shown.append({Shown::Kind::Message, text, {}});
}

bool ScriptedInteraction::nextYes(const QString &text)
{
    if (yesAnswers.isEmpty()) {
        unanswered << text;
        return false;
    }
    return yesAnswers.dequeue();
}

bool ScriptedInteraction::askYesCancel(const QString &text)
{
    shown.append({Shown::Kind::YesCancel, text, {}});
    return nextYes(text);
}

bool ScriptedInteraction::askYesNo(const QString &text)
{
    shown.append({Shown::Kind::YesNo, text, {}});
    return nextYes(text);
}

Interaction::SaveChoice ScriptedInteraction::askSaveDiscardCancel(const QString &text)
{
    shown.append({Shown::Kind::SaveDiscardCancel, text, {}});
    if (saveChoices.isEmpty()) {
        unanswered << text;
        return SaveChoice::Cancel;
    }
    return saveChoices.dequeue();
}

std::optional<QString> ScriptedInteraction::inputText(const QString &caption, const QString &prompt,
                                                      const QString &)
{
    shown.append({Shown::Kind::Input, prompt, caption});
    if (inputAnswers.isEmpty()) {
        unanswered << prompt;
        return std::nullopt;
    }
    return inputAnswers.dequeue();
}

QString ScriptedInteraction::openFileName(const QString &filter, const QString &)
{
    shown.append({Shown::Kind::OpenFile, filter, {}});
    if (fileAnswers.isEmpty()) {
        unanswered << filter;
        return {};
    }
    return fileAnswers.dequeue();
}

QString ScriptedInteraction::saveFileName(const QString &filter, const QString &proposedName, const QString &)
{
    shown.append({Shown::Kind::SaveFile, filter, proposedName});
    if (fileAnswers.isEmpty()) {
        unanswered << filter;
        return {};
    }
    return fileAnswers.dequeue();
}

Interaction::PageAnswer ScriptedInteraction::askPage(const PageDialog &dialog)
{
    shown.append({Shown::Kind::Page, dialog.text, dialog.site, dialog.kind, !dialog.blockOffer.isEmpty()});
    PageAnswer answer;
    switch (dialog.kind) {
    case PageDialog::Kind::Alert:
        answer.accepted = true;
        break;
    case PageDialog::Kind::Confirm:
        answer.accepted = nextYes(dialog.text);
        break;
    case PageDialog::Kind::Prompt:
        if (inputAnswers.isEmpty()) {
            unanswered << dialog.text;
        } else if (const std::optional<QString> value = inputAnswers.dequeue()) {
            answer.accepted = true;
            answer.value = *value;
        }
        break;
    }
    if (!dialog.blockOffer.isEmpty() && !blockAnswers.isEmpty())
        answer.blockFurther = blockAnswers.dequeue();
    return answer;
}

void ScriptedInteraction::setBusy(bool busy)
{
    busyDepth += busy ? 1 : -1;
    if (busy)
        ++busyCalls;
}
