#include "gui/mainwindow/QtInteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString boxTitle()
{
    return QApplication::applicationDisplayName();
}
} // namespace

QWidget *QtInteraction::dialogParent() const
{
    // A modal window that is open (the web window) carries the box, so it shows above that window.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

bool QtInteraction::ask(const QString &text, int negativeButton) const
{
    QMessageBox box(QMessageBox::Question, boxTitle(), QString(),
                    QMessageBox::Yes | QMessageBox::StandardButton(negativeButton), dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString QtInteraction::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

void QtInteraction::showMessage(const QString &text, MessageKind kind)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(boxTitle());
    // Messages may quote a web page or a file: they are text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.exec();
}

bool QtInteraction::askYesCancel(const QString &text)
{
    return ask(text, QMessageBox::Cancel);
}

bool QtInteraction::askYesNo(const QString &text)
{
    return ask(text, QMessageBox::No);
}

Interaction::SaveChoice QtInteraction::askSaveDiscardCancel(const QString &text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), QString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the box's close button keep the work: the way out that loses nothing.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<QString> QtInteraction::inputText(const QString &caption, const QString &prompt,
                                                const QString &initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString QtInteraction::openFileName(const QString &filter, const QString &directory)
{
    return QFileDialog::getOpenFileName(dialogParent(), QString(), directory, toQtFilter(filter));
}

QString QtInteraction::saveFileName(const QString &filter, const QString &proposedName,
                                    const QString &directory)
{
    const QString start = directory.isEmpty() ? proposedName : QDir(directory).filePath(proposedName);
    // The program asks its own overwrite question, so the dialog must not ask a second one.
    return QFileDialog::getSaveFileName(dialogParent(), QString(), start, toQtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void QtInteraction::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
