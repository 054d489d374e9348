#pragma once

#include "core/interaction/Interaction.h"

#include <QStringList>

// For benchmarks that drive the window's commands: agrees to every question, types the same text into every
// input box, and keeps the messages it was shown.
class AgreeingInteraction : public Interaction
{
public:
    QStringList messages;
    void showMessage(const QString &text, MessageKind) override { messages << text; }
    bool askYesCancel(const QString &) override { return true; }
    bool askYesNo(const QString &) override { return true; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return QStringLiteral("checked by the club");
    }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void setBusy(bool) override {}
};
