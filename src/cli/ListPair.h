#pragma once

#include "core/csv/CsvFamily.h"
#include "core/model/ContactTable.h"
#include "core/update/ListDifference.h"

#include <QString>

#include <optional>

class CsvFileCommands;
class DataModule;
class Interaction;
class QIODevice;

// The two lists a comparison takes, OLD and NEW, each read as the program reads every file (its family from
// the header line, "-" for standard input, which only one of them can be). OLD ends in the data module's
// list, so it can be changed and written; NEW is held beside it.
class ListPair
{
public:
    // Whether both were read; a failure (a file that cannot be read, a duplicate ID) has been told through
    // `ui`.
    bool read(CsvFileCommands &csv, DataModule &dm, Interaction &ui, const QString &oldInput,
              const QString &newInput, QIODevice *standardInput);

    CsvFamily oldFamily() const { return *m_oldFamily; }
    const ContactTable &newer() const { return m_newer; }
    // The fields both files' formats carry (a field only one of them has cannot be said to differ), the
    // names joined when either format has a single name column.
    ListDifference::Options comparison() const;

    // The sentence of the help texts about "-".
    static QString standardInputSentence();

private:
    ContactTable m_newer;
    std::optional<CsvFamily> m_oldFamily;
    std::optional<CsvFamily> m_newFamily;
};
