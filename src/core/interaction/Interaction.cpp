#include "core/interaction/Interaction.h"

Interaction::PageAnswer Interaction::askPage(const PageDialog &dialog)
{
    PageAnswer answer;
    const QString text = dialog.site + QStringLiteral(": ") + dialog.text;
    switch (dialog.kind) {
    case PageDialog::Kind::Alert:
        showMessage(text);
        answer.accepted = true;
        break;
    case PageDialog::Kind::Confirm:
        answer.accepted = askYesCancel(text);
        break;
    case PageDialog::Kind::Prompt:
        if (const std::optional<QString> value = inputText(dialog.site, dialog.text, dialog.initial)) {
            answer.accepted = true;
            answer.value = *value;
        }
        break;
    }
    if (!dialog.blockOffer.isEmpty())
        answer.blockFurther = askYesNo(dialog.blockOffer);
    return answer;
}
