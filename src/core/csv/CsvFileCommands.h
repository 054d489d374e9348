#pragma once

#include "core/csv/CsvCodeNames.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReadResult.h"
#include "core/csv/TextEncoding.h"
#include "core/files/FileProblem.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class Interaction;
class OutputTransform;
class Progress;
class ContactTable;
class DataModule;
class ContactTable;
class QFile;
class QIODevice;
struct CsvWriteResult;

// Opening and saving the contact list as a radio CSV file: the questions before a list is replaced or a file
// overwritten, the recognition of a file's radio family from its header line, the choice of reader and
// writer by family, and the messages that say what went wrong and where. The window, the command-line tool
// and the tests run the same flows.
class CsvFileCommands
{
public:
    // Which headers a file's header line is compared with, in this order; the first that matches names the
    // family.
    enum class HeaderOrder
    {
        // The window: the selected radio profile's header, then the other profiles' headers in the order of
        // Config.xml; a file of another profile is opened only when the user agrees.
        SelectedProfileFirst,
        // The command line, where no radio is selected: the four formats' own headers, then the profiles'
        // headers in the order of Config.xml; nothing is asked.
        FormatHeadersFirst,
    };

    CsvFileCommands(DataModule &dm, Interaction &ui, Progress &progress);

    // "Open csv File": asks before replacing a non-empty list, then the file dialog, then openFile().
    void openCsv();
    // The file named on the command line: opened without the question and without the dialog.
    void startupOpen(const QString &path);
    // A file chosen from the recently used ones: the question before the list is replaced, no dialog. A file
    // that is no longer there is reported instead, before any question, and false returned so that the list
    // of recent files drops it.
    bool openNamed(const QString &path);
    // "Save as csv File" in the selected radio's format. True once the list is in its file; false when the
    // user cancelled or the save was refused or failed (the user has been told why).
    bool saveCsv();
    // "Save": into the file the list came from, in its format and without a dialog, when that file is of
    // the selected radio's family; otherwise saveAs(). True once the list is in its file.
    bool save();
    // "Save As": the dialog proposes the selected profile's name and today's date in the last folder.
    bool saveAs();
    QString saveAsProposal() const;
    // `table` (such as a part of the list) through the Save As dialog in the selected radio's format; the
    // list, its file and whether it is saved stay as they were.
    bool saveCopyAs(const ContactTable &table);
    // Before the window closes: a list with changes not saved asks Save / Discard / Cancel, and its Save is
    // save(). True when the window may close: nothing to lose, Discard, or Save that saved. Cancel, and a
    // Save whose dialog was cancelled or whose write failed, keep the window and the list.
    bool saveBeforeClose();

    // The readers and writers by family; what stops them is told to the user, and so are contacts left out
    // of a format that requires an ID they lack. The writers give the number of contacts written, no value
    // when the write failed, or when no contact would be written because the format requires an ID none has.
    // A complete read or write of a file leaves the list unmodified.
    bool readFile(CsvFamily family, const QString &path);
    std::optional<int> writeFile(CsvFamily family, const QString &path);
    // Writes to an open device, such as standard output; `name` stands for it in messages.
    std::optional<int> writeTo(CsvFamily family, QIODevice &out, const QString &name);

    // Reads a file in the family its header names, trying the headers in `order`; the file is checked and
    // opened once for both. The family, or no value when the file cannot be read, the user declined, or the
    // header is unknown (the user has been told).
    std::optional<CsvFamily> readRecognised(const QString &path,
                                            HeaderOrder order = HeaderOrder::SelectedProfileFirst);
    // The same into another table than the list, such as a newer list to compare it with; the list and its
    // saved state stay as they are.
    std::optional<CsvFamily> readRecognisedInto(const QString &path, ContactTable &table,
                                                HeaderOrder order = HeaderOrder::SelectedProfileFirst);
    // The same for a file's bytes read elsewhere, such as standard input; `name` stands for them in
    // messages.
    bool readBytes(CsvFamily family, QByteArrayView bytes, const QString &name);
    std::optional<CsvFamily> readRecognised(QByteArrayView bytes, const QString &name, HeaderOrder order);

    // Why a file of `family` is not what its header says, in the current language: the header names no
    // format or another one (named). No value when the header is that of `family` (its own or a profile's of
    // that family), and when no header can be read (the read says why).
    std::optional<QString> familyMismatchText(CsvFamily family, const QString &path);

    // The messages in the current language: a failed read with its line and reason, and a file that cannot
    // be read or written, named, with the reason.
    QString readFailureText(const CsvReadResult &result, const QString &path) const;
    QString fileFailureText(bool writing, const QString &path, const FileFailure &failure) const;

    // What the readers and writers take from the data module.
    CsvCodeNames codeNames() const;
    OutputTransform outputTransform() const;

    // The encoding files are read in. None, as in the window: UTF-8, and a file that is not is offered to be
    // read as windows-1250 or ISO-8859-1 (asked, No by default). The command line sets it and asks nothing.
    std::optional<TextEncoding> encoding;

    // Where the file dialogs start (empty: wherever the dialog likes); the window keeps it between runs.
    QString startFolder;
    // Told of every file opened or saved, so the window can offer an opened file again and start its dialogs
    // in the last folder next time.
    std::function<void(const QString &path, bool opened)> fileUsed;

    // The file the list was last opened from or saved to, and its family; cleared when the list is replaced
    // from elsewhere (a radio).
    struct SourceFile
    {
        QString path;
        CsvFamily family;
    };
    std::optional<SourceFile> sourceFile;

    // The date of the proposed file name; tests set their own.
    std::function<QDate()> today = [] {
        return QDate::currentDate();
    };

private:
    void openFile(const QString &path);
    // The file opened for reading, or null once the user has been told why it cannot be.
    std::unique_ptr<QFile> openForReading(const QString &path);
    std::optional<CsvFamily> recogniseFamily(QIODevice &in, const QString &name, HeaderOrder order);
    // Tells the user what stopped a read; whether it went through.
    bool takeRead(const CsvReadResult &result, const QString &path);
    // Says in the status how many contacts a save wrote, and into which file.
    void showSaved(int written, const QString &path);
    // What a save writes: the list, or the table saveCopyAs() was given.
    const ContactTable &writtenTable() const;
    // The encoding `path` is read in: the one the user chose for it, else `encoding`, else UTF-8.
    TextEncoding encodingOf(const QString &path) const;
    // Asks whether the file, not UTF-8 from line `line` on, is read in another encoding; true once the user
    // chose one (kept for the path). Never asked when `encoding` is set or an encoding was chosen already.
    bool offerEncoding(const QString &path, qsizetype line);
    // The header line, asking for another encoding when it is not UTF-8; the user has been told when none.
    std::optional<QString> headerOf(QIODevice &file, const QString &path);
    // A read in the encoding of `path`, and once more in the one the user chose when it stopped at a line
    // that is not UTF-8.
    CsvReadResult readTryingEncodings(const QString &path,
                                      const std::function<CsvReadResult(TextEncoding)> &read);
    // The family of the four formats' own headers and the profiles' that `values` name; no question, no
    // message. The outer value is empty when nothing matches, the inner when a profile without a CSV
    // format matches.
    std::optional<std::optional<CsvFamily>> formatOfHeader(const QStringList &values) const;
    // The known headers, briefly, for the message about a header that is none of them.
    QString knownHeadersText() const;
    std::optional<CsvFamily> familyOfTag(qint32 tag);
    // Whether every contact of the list would be left out of the family's format for want of an ID (the user
    // has been told, with their count): nothing is written then.
    bool refuseWithoutIds(CsvFamily family);
    // Whether the list may be saved in the selected radio's format (the user has been told why not).
    bool canSave();
    // The save dialog with this proposal, the checks of the chosen name, then the write.
    bool saveChosen(const QString &proposed);
    // Tells the user how a write ended when it did not simply succeed.
    std::optional<int> reportWrite(const CsvWriteResult &result, const QString &name);

    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
    QString m_chosenPath;
    TextEncoding m_chosenEncoding = TextEncoding::Utf8;
    const ContactTable *m_copy = nullptr; // while saveCopyAs() writes it
};
