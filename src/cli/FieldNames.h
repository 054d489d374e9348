#pragma once

#include "core/update/ListDifference.h"

#include <QString>

#include <optional>

// The contact fields as the command line names them, in lower case with hyphens ("call-sign"), for the
// reports of a comparison and for the options that list fields.
class FieldNames
{
public:
    static QString name(ContactField field);
    // The fields of a comma-separated list, "none" for no field; no value when a name is unknown, which
    // `unknown` is then set to.
    static std::optional<ListDifference::FieldMask> parse(const QString &list, QString *unknown = nullptr);
    // Every name, comma-separated, for a help text.
    static QString all();
};
