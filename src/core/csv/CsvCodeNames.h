#pragma once

#include "core/model/CodeNameTable.h"

// The names by which the AT format carries the call types and alerts: the data module's lookup tables, handed
// to the readers and writers as values.
struct CsvCodeNames
{
    CodeNameTable callTypes;
    CodeNameTable callAlerts;
};
