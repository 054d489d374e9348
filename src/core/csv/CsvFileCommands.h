#pragma once

#include "core/csv/CsvFamily.h"

#include <QDate>
#include <QString>
#include <functional>

class Interaction;
class Progress;
class DataModule;

// Opening and saving the contact list as a radio CSV file: the questions before a list is replaced or a file
// overwritten, the recognition of a file's radio family from its header line, and the choice of reader and
// writer by family. The window, the command-line tool and the tests run the same flows.
class CsvFileCommands
{
public:
    CsvFileCommands(DataModule &dm, Interaction &ui, Progress &progress);

    // "Open csv File": asks before replacing a non-empty list, then the file dialog, then openFile().
    void openCsv();
    // The file named on the command line: opened without the question and without the dialog.
    void startupOpen(const QString &path);
    // "Save as csv File" in the selected radio's format.
    void saveCsv();

    // The readers and writers by family; a reader that stops early reports it to the user.
    bool readFile(CsvFamily family, const QString &path);
    bool writeFile(CsvFamily family, const QString &path);

    // The family a file's header names: the selected profile's without a question, another profile's after
    // the user agreed. No value when the user declined or the header is unknown (the user has been told).
    std::optional<qint32> recogniseFamily(const QString &path);

    // The date of the proposed file name; tests set their own.
    std::function<QDate()> today = [] {
        return QDate::currentDate();
    };

private:
    void openFile(const QString &path);

    DataModule &m_dm;
    Interaction &m_ui;
    Progress &m_progress;
};
