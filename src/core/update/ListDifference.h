#pragma once

#include "core/csv/CsvFamily.h"
#include "core/model/ContactField.h"

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <vector>

class ContactTable;
struct ContactView;

// What sets a newer list apart from the current one, contact by contact, matched by ID: the contacts only
// in the newer list, those only in the current one, and those in both whose fields differ, with a mark per
// differing field. The rows point into the two tables and hold while neither changes.
class ListDifference
{
public:
    // One bit per stored field, (1 << field).
    using FieldMask = quint32;
    static constexpr FieldMask bit(ContactField field) { return FieldMask(1) << int(field); }
    static FieldMask maskOf(std::initializer_list<ContactField> fields);
    // Every stored field but the ID, which is what matches the contacts.
    static FieldMask comparableFields();
    // The stored fields but the ID in table order.
    static const std::vector<ContactField> &fields();

    struct Changed
    {
        int currentRow = 0;
        int newRow = 0;
        FieldMask fields = 0;
        // The call sign under this ID is another one: the ID may have passed to another person.
        bool reassigned = false;
    };

    // How two lists are held side by side.
    struct Options
    {
        // Only these fields are compared: a field a file's format does not carry cannot differ.
        FieldMask compared = comparableFields();
        // One of the lists comes from a format with a single name column, read whole into the first name:
        // the names are compared as they would be written there (first and last joined by a blank), and a
        // difference marks both fields.
        bool joinedNames = false;

        // For a list of `current`'s format beside one of `newer`'s: the fields both carry, the names joined
        // when either has a single name column (and the last name compared with the first, as part of it).
        static Options forFamilies(CsvFamily current, CsvFamily newer);
    };

    static ListDifference compare(const ContactTable &current, const ContactTable &newer,
                                  const Options &options);
    static ListDifference compare(const ContactTable &current, const ContactTable &newer)
    {
        return compare(current, newer, Options{});
    }
    // The first and the last name as a single name column holds them.
    static QString joinedName(const ContactView &contact);

    bool isEqual() const { return m_added.empty() && m_removed.empty() && m_changed.empty(); }
    // Rows of the newer list, ascending.
    const std::vector<int> &added() const { return m_added; }
    // Rows of the current list, ascending.
    const std::vector<int> &removed() const { return m_removed; }
    const std::vector<Changed> &changed() const { return m_changed; }
    qsizetype unchangedCount() const { return m_unchanged; }
    qsizetype reassignedCount() const { return m_reassigned; }

private:
    std::vector<int> m_added;
    std::vector<int> m_removed;
    std::vector<Changed> m_changed;
    qsizetype m_unchanged = 0;
    qsizetype m_reassigned = 0;
};
