/*
 * Turns what the table records into undo steps and ties the stack's clean state to the data
 * module's modified flag and the window's title. Undo, redo, the saves and a dropped file all
 * begin with settle(), so changes still in the recording get a step of their own first. The saves
 * and the drop settle again to take in their own result, while undo and redo only note which
 * source file is now current.
 */
#include "gui/mainwindow/DocumentCommands.h"

#include "core/csv/CsvFileCommands.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/ContactUndoCommand.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>

namespace {
// The one local CSV file a drag carries; empty for anything else.
QString droppedCsv(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    const QString path = mime->urls().first().toLocalFile();
    // Only the part after the last dot counts, in either case: "list.CSV" is taken, "list.csv.bak"
    // is not.
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ? path
                                                                                            : QString();
}

} // namespace

DocumentCommands::DocumentCommands(QMainWindow &window, DataModule &dm, CsvFileCommands &csv,
                                   const QAction *openAction, std::function<bool()> commandsAvailable)
    : QObject(&window), m_window(window), m_dm(dm), m_csv(csv), m_openAction(openAction),
      m_available(std::move(commandsAvailable))
{
    m_dm.contacts.setRecording(true);
    m_undo = addAction("actEditUndo", QKeySequence::Undo, &DocumentCommands::undo);
    m_redo = addAction("actEditRedo", QKeySequence::Redo, &DocumentCommands::redo);
    m_save = addAction("actFileSave", QKeySequence::Save, &DocumentCommands::save);
    m_saveAs = addAction("actFileSaveAs", QKeySequence::SaveAs, &DocumentCommands::saveAs);
    connect(&m_stack, &QUndoStack::indexChanged, this, &DocumentCommands::applyTexts);
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean)
            m_dm.markContactsSaved();
        else
            m_dm.markContactsUnsaved();
        updateTitle();
    });
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
    applyTexts();
}

DocumentCommands::~DocumentCommands()
{
    // The stack tells of its clearing while the window is half gone.
    m_stack.disconnect(this);
    // The table belongs to the data module and outlives this object, so recording stops and what
    // was gathered last is dropped.
    m_dm.contacts.setRecording(false);
    m_dm.contacts.takeRecordedStep();
}

QAction *DocumentCommands::addAction(const char *name, QKeySequence::StandardKey key,
                                     void (DocumentCommands::*handler)())
{
    auto *action = new QAction(&m_window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] {
        // As the window's commands: never inside an operation that lets events run.
        if (m_available())
            (this->*handler)();
    });
    m_window.addAction(action);
    return action;
}

void DocumentCommands::settle(const QAction *command)
{
    // Read before the push: a load or a save has just said that the list matches its file.
    const bool inItsFile = !m_dm.contactsModified();
    ContactTable &table = m_dm.contacts;
    if (table.hasRecordedChanges()) {
        ContactStep step = table.takeRecordedStep();
        auto *undoCommand = new ContactUndoCommand(table, std::move(step), command, m_csv, m_settledSource);
        undoCommand->applyTexts(m_dm.texts);
        // The stack now owns the command. If it was clean, this push emits cleanChanged(false) and
        // the handler marks the contacts unsaved, which is why the flag was read earlier.
        m_stack.push(undoCommand);
    } else {
        table.takeRecordedStep();
    }
    // A load at index 3 pushes its step, and index 4 becomes the clean one; undoing back to 3 then
    // marks the list unsaved. After a save without new changes, the current index becomes clean.
    if (inItsFile)
        m_stack.setClean();
    m_settledSource = m_csv.sourceFile;
    updateTitle();
}

void DocumentCommands::undo()
{
    // Changes not settled yet become a step here, and it is that step which is then undone.
    settle();
    m_stack.undo();
    // The step has put its own file back, and the next step must start from that one, or undoing
    // it later would restore the wrong file.
    m_settledSource = m_csv.sourceFile;
    updateTitle();
}

void DocumentCommands::redo()
{
    // If this pushes a new step, the stack drops those waiting to be redone, and the redo below
    // does nothing.
    settle();
    m_stack.redo();
    m_settledSource = m_csv.sourceFile;
    updateTitle();
}

void DocumentCommands::save()
{
    settle();
    m_csv.save();
    // Moves the clean state to the current step if the save marked the list as matching its file;
    // otherwise the clean state stays where it was.
    settle();
}

void DocumentCommands::saveAs()
{
    settle();
    m_csv.saveAs();
    settle();
}

void DocumentCommands::openDropped(const QString &path)
{
    // Settled without a name, so that earlier changes are not labelled as part of opening the
    // file.
    settle();
    m_csv.openNamed(path);
    settle(m_openAction);
}

void DocumentCommands::applyTexts()
{
    const InterfaceTexts &texts = m_dm.texts;
    // The cast relies on every command in this stack being a ContactUndoCommand; a command of
    // another type must not be pushed through stack().
    for (int i = 0; i < m_stack.count(); ++i)
        static_cast<ContactUndoCommand *>(const_cast<QUndoCommand *>(m_stack.command(i)))->applyTexts(texts);
    m_undo->setText(m_stack.canUndo() ? texts.undoStepText.arg(m_stack.undoText()) : texts.undoText);
    m_redo->setText(m_stack.canRedo() ? texts.redoStepText.arg(m_stack.redoText()) : texts.redoText);
    m_undo->setEnabled(m_stack.canUndo());
    m_redo->setEnabled(m_stack.canRedo());
    m_save->setText(texts.saveText);
    m_saveAs->setText(texts.saveAsText);
    updateTitle();
}

void DocumentCommands::updateTitle()
{
    const QString &title = m_dm.texts.mainWindowTitle;
    // Either one is enough, since a change not settled yet has no step on the stack to make it
    // unclean.
    const bool modified = !m_stack.isClean() || m_dm.contactsModified();
    // An empty list that never had a file has no name to show.
    if (!m_csv.sourceFile && m_dm.contacts.isEmpty() && m_stack.count() == 0) {
        m_window.setWindowTitle(title);
        return;
    }
    const QString name =
        m_csv.sourceFile ? QFileInfo(m_csv.sourceFile->path).fileName() : m_dm.texts.untitledText;
    // Qt replaces [*] with the mark of a modified window, or with nothing, so the placeholder has
    // to be in the title before setWindowModified is called.
    m_window.setWindowTitle(name + QStringLiteral("[*] - ") + title);
    m_window.setWindowModified(modified);
}

bool DocumentCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (m_available() && !droppedCsv(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedCsv(drop->mimeData());
        // Asked again at the drop, because a command may have become unavailable since the drag
        // entered.
        if (m_available() && !path.isEmpty()) {
            drop->acceptProposedAction();
            openDropped(path);
            return true;
        }
    }
    return false;
}
