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
    QMessageBox box(m_parent);
    box.setWindowTitle(boxTitle());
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
    return QMessageBox::question(m_parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtInteraction::askYesNo(const QString &text)
{
    return QMessageBox::question(m_parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> QtInteraction::inputText(const QString &caption, const QString &prompt,
                                                const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString QtInteraction::openFileName(const QString &filter, const QString &directory)
{
    return QFileDialog::getOpenFileName(m_parent, QString(), directory, toQtFilter(filter));
}

QString QtInteraction::saveFileName(const QString &filter, const QString &proposedName,
                                    const QString &directory)
{
    const QString start = directory.isEmpty() ? proposedName : QDir(directory).filePath(proposedName);
    // The program asks its own overwrite question, so the dialog must not ask a second one.
    return QFileDialog::getSaveFileName(m_parent, QString(), start, toQtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void QtInteraction::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
