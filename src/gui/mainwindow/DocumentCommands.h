#pragma once

#include "core/csv/CsvFileCommands.h"

#include <QKeySequence>
#include <QObject>
#include <QUndoStack>
#include <functional>

class DataModule;
class QAction;
class QMainWindow;

// The contact list as a document of the main window: one undo stack of its changes, Undo and Redo named
// after the step, Save into the file the list came from and Save As, the title with the file's name and
// the mark of unsaved changes, and a CSV file dropped on the window opened as "Open csv File" opens one.
//
// The table records every change; after each command the window calls settle(), which makes what the
// command changed one step. The list matching its file (just opened or saved) is the stack's clean state,
// and the data module's "modified" follows the clean state back, so undoing to a saved list closes without
// a question.
class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    // `openAction` is "Open csv File", whose words name the step of a dropped file.
    DocumentCommands(QMainWindow &window, DataModule &dm, CsvFileCommands &csv, const QAction *openAction,
                     std::function<bool()> commandsAvailable);
    ~DocumentCommands() override;

    // What the table recorded since the last call becomes one step, named by the command (a load or an
    // import) unless the change names itself (a bulk write, a delete, an insert, an edit).
    void settle(const QAction *command = nullptr);
    void undo();
    void redo();
    void save();
    void saveAs();
    // Opens a dropped file as "Open csv File" does; `commandName` names the step.
    void openDropped(const QString &path);

    // The texts of the actions and the title in the current language.
    void applyTexts();
    void updateTitle();

    QUndoStack &stack() { return m_stack; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *saveAction() const { return m_save; }
    QAction *saveAsAction() const { return m_saveAs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(const char *name, QKeySequence::StandardKey key, void (DocumentCommands::*handler)());

    QMainWindow &m_window;
    DataModule &m_dm;
    CsvFileCommands &m_csv;
    const QAction *m_openAction;
    std::function<bool()> m_available;
    QUndoStack m_stack;
    // The list's file when the last step was settled: the one an undo of the next step goes back to.
    std::optional<CsvFileCommands::SourceFile> m_settledSource;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
};
