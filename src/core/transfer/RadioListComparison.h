#pragma once

#include "core/model/ContactField.h"
#include "core/transfer/RadioProtocol.h"

#include <QList>
#include <QString>
#include <QVariant>

class ContactTable;
class RadioWriteImage;

// A list beside the list a radio holds, contact by contact. The list is first taken as a write would leave
// it in the radio (the output transforms, the radio's single name field, its short call sign) by decoding
// its write image as a read decodes the radio's memory, so only what a write would really change shows.
// Contacts are matched by ID; those without one are never written and are not compared.
class RadioListComparison
{
public:
    struct FieldChange
    {
        ContactField field;
        QVariant expected;
        QVariant found;
    };
    struct Changed
    {
        qint32 id = 0;
        QList<FieldChange> fields;
    };

    // Appends the contacts `image` puts into a radio of `family` to `into`, decoded as a read of that
    // radio would decode them; false when the image holds no list a read could take.
    static bool appendWrittenContacts(const RadioWriteImage &image, RadioProtocol::Family family,
                                      ContactTable &into);
    // `expected` as a write would leave it, beside `radio` as read.
    static RadioListComparison compare(const ContactTable &expected, const ContactTable &radio);

    bool isEqual() const { return m_missing.isEmpty() && m_extra.isEmpty() && m_changed.isEmpty(); }
    // In ID order: in the list but not in the radio, in the radio but not in the list, in both but
    // different.
    const QList<qint32> &missing() const { return m_missing; }
    const QList<qint32> &extra() const { return m_extra; }
    const QList<Changed> &changed() const { return m_changed; }
    // Contacts in both and alike.
    int equalCount() const { return m_equal; }

private:
    QList<qint32> m_missing;
    QList<qint32> m_extra;
    QList<Changed> m_changed;
    int m_equal = 0;
};
