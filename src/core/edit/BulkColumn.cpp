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
    case CType:
        return ContactField::CType;
    case CAlert:
        return ContactField::CAlert;
    }
    return ContactField::Remarks;
}

bool BulkColumn::isChoice(Column column)
{
    return column == CType || column == CAlert;
}

QString BulkColumn::name(Column column, const Lang &lang)
{
    switch (column) {
    case City:
        return lang.inqDclCity;
    case State:
        return lang.inqDclState;
    case Country:
        return lang.inqDclCountry;
    case Remarks:
        return lang.inqDclRemarks;
    case CType:
        return lang.inqDclCType;
    case CAlert:
        return lang.inqDclCAlert;
    }
    return {};
}
