#pragma once

#include <QString>
#include <optional>

// Every message box, question, input box, file dialog and busy cursor of a command goes through here, so the
// same command flow runs in the window, in the command-line tool and in tests that answer from a script.
class Interaction
{
public:
    enum class MessageKind
    {
        Information,
        Warning,
        Error
    };

    // The three ways out of a question before unsaved work would be lost.
    enum class SaveChoice
    {
        Save,
        Discard,
        Cancel
    };

    virtual ~Interaction() = default;

    virtual void showMessage(const QString &text, MessageKind kind = MessageKind::Information) = 0;
    // Confirmation before something is replaced or added; true for Yes.
    virtual bool askYesCancel(const QString &text) = 0;
    // Confirmation before something is overwritten, deleted or continued; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // Before unsaved work would be lost: save it first, let it go, or stay where the user was. Where nobody
    // can answer (the command-line tool has no window to close) the work is kept: Cancel.
    virtual SaveChoice askSaveDiscardCancel(const QString &text)
    {
        Q_UNUSED(text);
        return SaveChoice::Cancel;
    }
    // A one-line input box; no value when the user cancels.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &initial = {}) = 0;
    // File dialogs take a filter of "description|pattern|..." pairs; an empty result means cancelled.
    virtual QString openFileName(const QString &filter, const QString &directory = {}) = 0;
    virtual QString saveFileName(const QString &filter, const QString &proposedName,
                                 const QString &directory = {}) = 0;
    // Busy cursor; calls nest, so every true needs its false.
    virtual void setBusy(bool busy) = 0;

    // A box a web page asks for (alert, confirm, prompt). It is titled with the site the page came from, so
    // the user can tell the site's words from the program's, and shows the site's texts as plain text.
    struct PageDialog
    {
        enum class Kind
        {
            Alert,
            Confirm,
            Prompt
        };
        Kind kind = Kind::Alert;
        QString site; // the host
        QString text;
        QString initial; // a prompt's proposed answer
        // Not empty: a check box with this text, unticked, that stops the site's further boxes. A page can
        // ask for box after box; without it the user could never get back to the window.
        QString blockOffer;
    };
    struct PageAnswer
    {
        bool accepted = false; // OK, or Yes
        QString value;         // what was typed into a prompt
        bool blockFurther = false;
    };
    // The default puts the site before the text and asks the block offer as a Yes/No question after it.
    virtual PageAnswer askPage(const PageDialog &dialog);
};
