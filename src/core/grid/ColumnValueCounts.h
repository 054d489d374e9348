#pragma once

#include "core/model/ContactField.h"
#include "core/model/ContactView.h"

#include <QList>
#include <QString>
#include <functional>

class ContactTable;

// The distinct values of one column with how many contacts hold each: what a column's header filter offers
// to choose from. One pass over the table; the values come in the grid's order (numbers ascending, texts
// in TextOrder), an empty value first.
class ColumnValueCounts
{
public:
    struct Value
    {
        QString text; // as the grid shows it; empty for an empty cell
        int count = 0;

        bool operator==(const Value &other) const = default;
    };

    // Only the contacts that `counted` lets through are counted (all without it).
    static QList<Value> compute(const ContactTable &table, ContactField field,
                                const std::function<bool(const ContactView &)> &counted = {});
};
