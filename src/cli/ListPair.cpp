/*
 * Reads the two lists of a comparison through one data module, and derives from their formats
 * which fields may be compared.
 */
#include "cli/ListPair.h"

#include "cli/CommandInput.h"
#include "core/model/DataModule.h"

bool ListPair::read(CsvFileCommands &csv, DataModule &dm, Interaction &ui, const QString &oldInput,
                    const QString &newInput, QIODevice *standardInput)
{
    // NEW goes first: its contacts must be handed to m_newer before OLD's read fills dm.contacts.
    m_newFamily = CommandInput::readCsv(csv, ui, dm.texts, newInput, standardInput);
    if (!m_newFamily)
        return false;
    m_newer.takeContactsOf(dm.contacts);
    m_oldFamily = CommandInput::readCsv(csv, ui, dm.texts, oldInput, standardInput);
    return m_oldFamily.has_value();
}

// Only to be called after read returned true, since both families are dereferenced.
ListDifference::Options ListPair::comparison() const
{
    return ListDifference::Options::forFamilies(*m_oldFamily, *m_newFamily);
}

QString ListPair::standardInputSentence()
{
    return QStringLiteral("One of OLD and NEW may be -, read from standard input.");
}
