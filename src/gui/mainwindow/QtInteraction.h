#pragma once

#include "core/interaction/Interaction.h"

#include <QPointer>
#include <QWidget>

// Message boxes, questions, input boxes and file dialogs of the desktop program.
class QtInteraction : public Interaction
{
public:
    explicit QtInteraction(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    // "description|pattern|description|pattern" as the language file gives it, in Qt's filter form.
    static QString toQtFilter(const QString &filter);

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
    // The site is the box's title; the block offer is a check box in the box itself, so one click ends a
    // flood of boxes.
    PageAnswer askPage(const PageDialog &dialog) override;

private:
    QWidget *dialogParent() const;
    // A question with Yes and the given negative button (QMessageBox::StandardButton); true for Yes.
    bool ask(const QString &text, int negativeButton) const;

    QPointer<QWidget> m_parent;
};
