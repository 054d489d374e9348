#pragma once

#include "core/model/ContactField.h"
#include "core/model/ContactView.h"

#include <QStringView>
#include <array>

// The text a field of a stored contact shows in the grid, without copying: a text field is a view into the
// table, a number is written into the caller's buffer (a number without a value is the empty text). Filters
// and counts read 300,000 rows this way without one allocation per row. Looked-up names have no text here.
class FieldText
{
public:
    using Buffer = std::array<char16_t, 12>;

    static QStringView of(const ContactView &contact, ContactField field, Buffer &buffer);
};
