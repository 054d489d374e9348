#pragma once

#include <QStringView>
#include <optional>

// The group number of a contact: the value of the first three characters of its ID's decimal text, so a
// seven-digit DMR user ID gives its country code. Every path that creates a contact or changes its ID uses
// it.
class GroupRule
{
public:
    // The ID text as the source supplies it ("0230001" gives 23); no value when the piece is not a number.
    static std::optional<qint32> fromIdText(QStringView idText);
    static qint32 fromId(qint32 id);
};
