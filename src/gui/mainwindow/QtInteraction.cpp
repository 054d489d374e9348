/*
 * Shows the program's messages, questions, inputs and file choices as modal Qt dialogs and turns
 * the button or file chosen into a plain return value. Every dialog gets its parent from
 * dialogParent(), and each call waits in a nested event loop until its dialog closes, so other
 * events, even the destruction of the parent, can happen before it returns. inputText() and
 * askPage() therefore keep their dialogs behind a QPointer and check it after exec(). setBusy()
 * stands apart: it opens nothing and only changes the application's cursor.
 */
#include "gui/mainwindow/QtInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Qt falls back to the application name when no display name has been set.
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
    // A QPointer, so it reads as null once the widget is gone, and the dialog then opens without a
    // parent.
    return m_parent;
}

// Anything but Yes gives false, closing the box included. The box starts with an empty text so
// that the plain format is in force before the real text is set.
bool QtInteraction::ask(const QString &text, int negativeButton) const
{
    QMessageBox box(QMessageBox::Question, boxTitle(), QString(),
                    QMessageBox::Yes | QMessageBox::StandardButton(negativeButton), dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Walks the parts in pairs: "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)". A
// description without a pattern at the end is dropped, and an empty filter gives an empty string,
// since splitting it yields a single part and the loop never runs.
QString QtInteraction::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns inside the brackets with spaces, not semicolons.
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
    // The result is not needed: a message has nothing to answer, the call only waits until it is
    // closed.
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
    // Escape and the close button arrive here too, because exec() then returns the escape button
    // set above.
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<QString> QtInteraction::inputText(const QString &caption, const QString &prompt,
                                                const QString &initial)
{
    // On the heap: whatever closes the parent while the box is up takes the box along.
    const QPointer<QInputDialog> box = new QInputDialog(dialogParent());
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setTextValue(initial);
    // The prompt may quote a web page: text, never markup (the dialog's label would guess rich text).
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // The order matters: exec() runs first, and only then is the pointer tested, as the box may
    // have been destroyed during the call. In that case the result counts as cancelled.
    const bool ok = box->exec() == QDialog::Accepted && box;
    // An accepted empty line is a string of length zero, while nullopt means cancelled; callers
    // can tell the two apart. The value is copied out before the box is deleted.
    const std::optional<QString> text = ok ? std::optional<QString>(box->textValue()) : std::nullopt;
    delete box;
    return text;
}

// Prompts get a hand-built dialog, the other kinds a QMessageBox; both then share the title, the
// exec() call and the reading of the answer. All widgets are children of the box, so deleting it
// frees them, and the answer has to be read before that.
Interaction::PageAnswer QtInteraction::askPage(const PageDialog &dialog)
{
    PageAnswer answer;
    QPointer<QDialog> box;
    // These two stay null when the box has no such control, and the code after exec() tests them
    // for that.
    QCheckBox *block = nullptr;
    QLineEdit *value = nullptr;
    if (dialog.kind == PageDialog::Kind::Prompt) {
        // QInputDialog has no room for the check box, so the prompt is a small dialog of its own.
        box = new QDialog(dialogParent());
        auto *layout = new QVBoxLayout(box);
        auto *label = new QLabel(box);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(dialog.text);
        value = new QLineEdit(dialog.initial, box);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, box);
        // The button box only emits signals; without these two connections OK and Cancel would not
        // close the dialog.
        QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
        layout->addWidget(label);
        layout->addWidget(value);
        if (!dialog.blockOffer.isEmpty()) {
            block = new QCheckBox(dialog.blockOffer, box);
            layout->addWidget(block);
        }
        layout->addWidget(buttons);
    } else {
        const bool confirm = dialog.kind == PageDialog::Kind::Confirm;
        auto *message = new QMessageBox(
            confirm ? QMessageBox::Question : QMessageBox::Information, QString(), QString(),
            confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::StandardButtons(QMessageBox::Ok),
            dialogParent());
        message->setTextFormat(Qt::PlainText);
        message->setText(dialog.text);
        if (!dialog.blockOffer.isEmpty()) {
            block = new QCheckBox(dialog.blockOffer, message);
            message->setCheckBox(block);
        }
        box = message;
    }
    box->setObjectName(QStringLiteral("pageDialog"));
    box->setWindowTitle(dialog.site);
    const int result = box->exec();
    // The box went down with its parent, and the check box and input line with it, so block and
    // value now dangle and must not be touched. The answer goes back as it was constructed.
    if (!box)
        return answer;
    // QMessageBox::exec() returns the value of a standard button, not QDialog::Accepted, so the
    // clicked button is compared instead.
    if (auto *message = qobject_cast<QMessageBox *>(box.data()))
        answer.accepted = message->clickedButton() == message->button(QMessageBox::Ok);
    else
        answer.accepted = result == QDialog::Accepted;
    if (value)
        answer.value = value->text();
    answer.blockFurther = block && block->isChecked();
    delete box;
    return answer;
}

// Cancelling the dialog gives an empty string, here and in saveFileName().
QString QtInteraction::openFileName(const QString &filter, const QString &directory)
{
    return QFileDialog::getOpenFileName(dialogParent(), QString(), directory, toQtFilter(filter));
}

QString QtInteraction::saveFileName(const QString &filter, const QString &proposedName,
                                    const QString &directory)
{
    // With "/home/me" and "a.dat" the dialog starts at "/home/me/a.dat"; without a directory the
    // bare name is passed and Qt picks the folder.
    const QString start = directory.isEmpty() ? proposedName : QDir(directory).filePath(proposedName);
    // The program asks its own overwrite question, so the dialog must not ask a second one.
    return QFileDialog::getSaveFileName(dialogParent(), QString(), start, toQtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// Qt keeps override cursors on a stack, so each call with true needs one with false. Two calls
// with true and one with false leave the wait cursor showing.
void QtInteraction::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
