#pragma once

#include "core/transfer/MemoryImage.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ContactTable;
class OutputTransform;
class Progress;
struct Contact;
struct ContactView;
struct SelectedProfile;

// The contact memory of an AT-compatible radio as a write leaves it, built from the contact list before the
// first frame goes out.
//
// The record data is one run of variable-length records in the list's order: call type, the ID in packed
// decimal, call alert, then six texts each ended by a 00 byte (name, city, call sign, state, country,
// remarks). The ID index holds 8 bytes per record: the packed ID shifted left by one bit and the record's
// offset in the data run, both least significant byte first. The count row tells the radio how many records
// there are and where their data ends.
class AtCompatibleWriteImage
{
public:
    // Where the three areas lie, from the radio profile.
    struct Layout
    {
        quint32 indexAddress = 0;
        quint32 indexBlockRows = 0;
        quint32 countRowAddress = 0;
        quint32 dataAddress = 0;
        quint32 dataBlockRows = 0;
        quint32 blockStep = 0;

        static Layout fromProfile(const SelectedProfile &profile);
        // Blocks of no rows, or no distance between block starts, cannot be walked.
        bool isWalkable() const { return indexBlockRows > 0 && dataBlockRows > 0 && blockStep > 0; }
    };

    // Three further empty rows follow the record data.
    static constexpr qsizetype dataTrailingRows = 3;

    // Builds both images from the contacts in the table's order. A contact without an ID is left out (the
    // radio finds its contacts by ID); every other ID must lie in 0..99999999. `progress` steps once per
    // contact when given.
    static AtCompatibleWriteImage build(const ContactTable &table, const OutputTransform &transform,
                                        const Layout &layout, Progress *progress = nullptr);

    // One record as the data run holds it.
    static void appendRecord(QByteArray &data, const Contact &contact, const OutputTransform &transform);
    // The address just after the last data byte, the run of `dataLength` bytes being laid over the blocks.
    // A run that ends exactly at a block's end ends there, not at the next block's start.
    static quint32 endAddress(const Layout &layout, quint32 dataLength);

    quint32 recordCount() const { return m_recordCount; }
    int leftOut() const { return m_leftOut; }
    quint32 endAddress() const { return endAddress(m_layout, quint32(m_data.size())); }
    // The images before their fill bytes.
    const QByteArray &data() const { return m_data; }
    const QByteArray &index() const { return m_index; }
    // The count row: record count, end address, eight zero bytes.
    QByteArray countRow() const;

    // The rows in the order of writing: the ID index area (filled with FF to whole rows), the count row, the
    // record data area (filled with 00 to whole rows, then three empty rows).
    MemoryImage memoryImage() const &;
    // The same, taking the images over instead of copying them.
    MemoryImage memoryImage() &&;

private:
    static void appendRecord(QByteArray &data, const ContactView &contact, QByteArrayView packedId,
                             const OutputTransform &transform);

    Layout m_layout;
    QByteArray m_data;
    QByteArray m_index;
    quint32 m_recordCount = 0;
    int m_leftOut = 0;
};
