#pragma once

#include "core/model/ContactField.h"

#include <QString>

class InterfaceTexts;

// The columns a bulk write can fill, with what the write needs to know about each: the field, whether the
// value is typed or chosen from the three codes, and the column name the question quotes.
class BulkColumn
{
public:
    enum Column
    {
        City,
        State,
        Country,
        Remarks,
        CallType,
        CallAlert
    };

    static ContactField field(Column column);
    // The call type and call alert are chosen in a dialog; the others are typed.
    static bool isChoice(Column column);
    // The column's name in the current language.
    static QString name(Column column, const InterfaceTexts &texts);
};
