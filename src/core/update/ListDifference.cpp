/*
 * Compares two contact lists and sorts their rows into added, removed and changed, counting the
 * unchanged. compare() walks both tables at once, pairs rows by ID and hands each pair to
 * differingFields(), which returns a mask of the fields that differ. Which fields count, and
 * whether the two names are read as one, comes from the options, which forFamilies() derives from
 * the two CSV layouts. The result holds row numbers, so it means something only beside the same
 * two tables.
 */
#include "core/update/ListDifference.h"

#include "core/model/ContactTable.h"
#include "core/model/ContactView.h"

namespace {

// A contact without an ID sorts first in a table, as here.
bool before(const std::optional<qint32> &a, const std::optional<qint32> &b)
{
    // Two contacts without an ID are neither before the other, so compare() takes them as a pair.
    if (!a)
        return bool(b);
    return b && *a < *b;
}

// Whether first and last name, joined by a blank when there is a last name, read the same; nothing is
// copied.
bool sameJoinedName(const ContactView &a, const ContactView &b)
{
    // The blank counts only with a last name: "Ann" and "Lee" make 7, "Ann" alone 3.
    const auto length = [](const ContactView &c) {
        return c.firstName.size() + (c.lastName.isEmpty() ? 0 : 1 + c.lastName.size());
    };
    const auto at = [](const ContactView &c, qsizetype i) {
        if (i < c.firstName.size())
            return c.firstName[i];
        // For "Ann" and "Lee", place 3 is the blank and place 4 the first letter of "Lee".
        return i == c.firstName.size() ? QChar(u' ') : c.lastName[i - c.firstName.size() - 1];
    };
    const qsizetype size = length(a);
    if (size != length(b))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (at(a, i) != at(b, i))
            return false;
    }
    return true;
}

ListDifference::FieldMask differingFields(const ContactView &a, const ContactView &b,
                                          const ListDifference::Options &options)
{
    const ListDifference::FieldMask compared = options.compared;
    using D = ListDifference;
    D::FieldMask found = 0;
    const auto text = [&](ContactField field, QStringView x, QStringView y) {
        if ((compared & D::bit(field)) && x != y)
            found |= D::bit(field);
    };
    // A missing number differs from 0, but two missing ones are equal.
    const auto number = [&](ContactField field, std::optional<qint32> x, std::optional<qint32> y) {
        if ((compared & D::bit(field)) && x != y)
            found |= D::bit(field);
    };
    number(ContactField::Group, a.group, b.group);
    number(ContactField::CallAlert, a.callAlert, b.callAlert);
    number(ContactField::CallType, a.callType, b.callType);
    // When names are joined, "Ann Marie" + "Lee" equals "Ann" + "Marie Lee". The halves are
    // compared first, which spares most equal pairs the walk by characters.
    const D::FieldMask names = D::bit(ContactField::FirstName) | D::bit(ContactField::LastName);
    if (!options.joinedNames) {
        text(ContactField::FirstName, a.firstName, b.firstName);
        text(ContactField::LastName, a.lastName, b.lastName);
    } else if ((compared & names) && !(a.firstName == b.firstName && a.lastName == b.lastName) &&
               !sameJoinedName(a, b)) {
        // Both bits are set, since the joined text does not tell which half changed.
        found |= names;
    }
    text(ContactField::City, a.city, b.city);
    text(ContactField::State, a.state, b.state);
    text(ContactField::CallSign, a.callSign, b.callSign);
    text(ContactField::Country, a.country, b.country);
    text(ContactField::Remarks, a.remarks, b.remarks);
    return found;
}

// A family counts as joining as soon as one of its columns holds the whole name.
bool joinsNames(CsvFamily family)
{
    for (const CsvColumn &column : CsvFamilies::layout(family).columns) {
        if (column.value == CsvValue::Name || column.value == CsvValue::TrimmedName)
            return true;
    }
    return false;
}

} // namespace

// A field counts only if both families carry it; otherwise the side lacking it would show a change
// wherever the other has a value.
ListDifference::Options ListDifference::Options::forFamilies(CsvFamily current, CsvFamily newer)
{
    Options options;
    options.compared = 0;
    for (const ContactField field : fields()) {
        if (CsvFamilies::carries(current, field) && CsvFamilies::carries(newer, field))
            options.compared |= bit(field);
    }
    options.joinedNames = joinsNames(current) || joinsNames(newer);
    // A family with a single name column may not carry LastName, and the loop then leaves it out.
    // Adding it keeps this mask in step with differingFields(), which reports both name bits.
    if (options.joinedNames && (options.compared & bit(ContactField::FirstName)))
        options.compared |= bit(ContactField::LastName);
    return options;
}

ListDifference::FieldMask ListDifference::maskOf(std::initializer_list<ContactField> fields)
{
    FieldMask mask = 0;
    for (const ContactField field : fields)
        mask |= bit(field);
    return mask;
}

const std::vector<ContactField> &ListDifference::fields()
{
    // Built once, on the first call. The ID is left out because it is what pairs the rows.
    static const std::vector<ContactField> stored = [] {
        std::vector<ContactField> list;
        for (int i = 0; i < ContactFields::Count; ++i) {
            const auto field = ContactField(i);
            if (field != ContactField::Id && !ContactFields::isDerived(field))
                list.push_back(field);
        }
        return list;
    }();
    return stored;
}

ListDifference::FieldMask ListDifference::comparableFields()
{
    FieldMask mask = 0;
    for (const ContactField field : fields())
        mask |= bit(field);
    return mask;
}

// Must join by the same rule as sameJoinedName(), or names shown alike could be reported as
// different.
QString ListDifference::joinedName(const ContactView &contact)
{
    return contact.lastName.isEmpty() ? contact.firstName.toString()
                                      : contact.firstName + u' ' + contact.lastName;
}

ListDifference ListDifference::compare(const ContactTable &current, const ContactTable &newer,
                                       const Options &options)
{
    ListDifference result;
    const int currentCount = current.count();
    const int newCount = newer.count();
    int c = 0;
    int n = 0;
    // Both tables are in ID order: one walk through both.
    while (c < currentCount || n < newCount) {
        // Once one table is used up, the rest of the other is all removed or all added; these two
        // tests also keep view() within the rows.
        if (n == newCount) {
            result.m_removed.push_back(c++);
            continue;
        }
        if (c == currentCount) {
            result.m_added.push_back(n++);
            continue;
        }
        const ContactView was = current.view(c);
        const ContactView now = newer.view(n);
        // Current 1, 3, 4 against newer 1, 2, 4: 1 pairs, 2 is added, 3 is removed, 4 pairs.
        if (before(was.id, now.id)) {
            result.m_removed.push_back(c++);
            continue;
        }
        if (before(now.id, was.id)) {
            result.m_added.push_back(n++);
            continue;
        }
        // Reached with equal IDs or with none on either side. Repeated IDs pair one to one in row
        // order, and any surplus ends up as added or removed.
        const FieldMask differing = differingFields(was, now, options);
        if (differing == 0) {
            ++result.m_unchanged;
        } else {
            // A call sign filled in or spelt in other case is the same station; another one is not.
            const bool reassigned = (differing & bit(ContactField::CallSign)) && !was.callSign.isEmpty() &&
                                    !now.callSign.isEmpty() &&
                                    was.callSign.compare(now.callSign, Qt::CaseInsensitive) != 0;
            // A reassigned contact is also listed as changed, so this count is a share of
            // m_changed and not a group beside it.
            result.m_reassigned += reassigned ? 1 : 0;
            result.m_changed.push_back({c, n, differing, reassigned});
        }
        ++c;
        ++n;
    }
    return result;
}
