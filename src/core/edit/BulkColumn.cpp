/*
 * Maps each column a bulk write can fill to its contact field, its kind of input and its prompt
 * text; the functions keep no state, so a new column needs a case in both switches and, if it is
 * chosen, a place in isChoice.
 */
#include "core/edit/BulkColumn.h"

#include "core/lang/InterfaceTexts.h"

ContactField BulkColumn::field(Column column)
{
    switch (column) {
    case City:
        return ContactField::City;
    case State:
        return ContactField::State;
    case Country:
        return ContactField::Country;
    case Remarks:
        return ContactField::Remarks;
    case CallType:
        return ContactField::CallType;
    case CallAlert:
        return ContactField::CallAlert;
    }
    // Reached only by a value outside the enum, since each listed column returns above; name()
    // gives a null string for such a value.
    return ContactField::Remarks;
}

bool BulkColumn::isChoice(Column column)
{
    return column == CallType || column == CallAlert;
}

QString BulkColumn::name(Column column, const InterfaceTexts &texts)
{
    switch (column) {
    case City:
        return texts.cityPrompt;
    case State:
        return texts.statePrompt;
    case Country:
        return texts.countryPrompt;
    case Remarks:
        return texts.remarksPrompt;
    case CallType:
        return texts.callTypePrompt;
    case CallAlert:
        return texts.callAlertPrompt;
    }
    return {};
}
