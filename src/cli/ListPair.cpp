#include "cli/ListPair.h"

#include "cli/CommandInput.h"
#include "core/model/DataModule.h"

bool ListPair::read(CsvFileCommands &csv, DataModule &dm, Interaction &ui, const QString &oldInput,
                    const QString &newInput, QIODevice *standardInput)
{
    m_newFamily = CommandInput::readCsv(csv, ui, dm.texts, newInput, standardInput);
    if (!m_newFamily)
        return false;
    m_newer.takeContactsOf(dm.contacts);
    m_oldFamily = CommandInput::readCsv(csv, ui, dm.texts, oldInput, standardInput);
    return m_oldFamily.has_value();
}

namespace {

bool joinsNames(CsvFamily family)
{
    for (const CsvColumn &column : CsvFamilies::layout(family).columns) {
        if (column.value == CsvValue::Name || column.value == CsvValue::TrimmedName)
            return true;
    }
    return false;
}

} // namespace

ListDifference::Options ListPair::comparison() const
{
    ListDifference::Options options;
    options.compared = 0;
    for (const ContactField field : ListDifference::fields()) {
        if (CsvFamilies::carries(*m_oldFamily, field) && CsvFamilies::carries(*m_newFamily, field))
            options.compared |= ListDifference::bit(field);
    }
    options.joinedNames = joinsNames(*m_oldFamily) || joinsNames(*m_newFamily);
    // The last name is part of the one name then, and goes with it.
    if (options.joinedNames && (options.compared & ListDifference::bit(ContactField::FirstName)))
        options.compared |= ListDifference::bit(ContactField::LastName);
    return options;
}

QString ListPair::standardInputSentence()
{
    return QStringLiteral("One of OLD and NEW may be -, read from standard input.");
}
