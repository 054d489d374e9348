#pragma once

#include "core/transfer/MemoryImage.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class ContactTable;
class InterfaceTexts;
class OutputTransform;
class Progress;
struct SelectedProfile;

// What a write to the selected radio would send, built from the contact list with the output transforms:
// for an AT-compatible radio the ID index, the count row and the record data, for an RT-4D the contact text
// in its blocks. The write sends it and the image command prints it, so both go through the same checks:
// a profile whose memory blocks cannot be walked, an ID that the radio cannot store, an RT-4D text too long
// for the radio. Contacts without an ID are left out and counted.
class RadioWriteImage
{
public:
    enum class Problem
    {
        None,
        NoTransfer,      // the profile's family is not written to a radio
        UnusableProfile, // a block size or step of 0
        IdOutOfRange,    // an ID outside 0..99999999
        TooLarge         // an RT-4D text beyond the radio's room
    };

    static constexpr qint32 maxId = 99999999;

    // `progress` steps once per contact when given.
    static RadioWriteImage build(const ContactTable &table, const SelectedProfile &profile,
                                 const OutputTransform &transform, Progress *progress = nullptr);

    // What stops a write of `count` contacts before anything is built: an empty list, or more contacts than
    // the profile's radio holds (the message names the limit, the profile and how many are too many). Empty
    // when neither.
    static QString listProblemText(int count, const InterfaceTexts &texts, const SelectedProfile &profile);

    // The first ID of the table outside 0..99999999, in the table's order.
    static std::optional<qint32> firstIdOutOfRange(const ContactTable &table);

    Problem problem() const { return m_problem; }
    bool isValid() const { return m_problem == Problem::None; }
    // What is wrong, in the current language; empty when nothing is.
    QString problemText(const InterfaceTexts &texts, const SelectedProfile &profile) const;

    const MemoryImage &image() const { return m_image; }
    int recordCount() const { return m_recordCount; }
    int leftOut() const { return m_leftOut; }

private:
    Problem m_problem = Problem::None;
    qint32 m_badId = 0;
    MemoryImage m_image;
    int m_recordCount = 0;
    int m_leftOut = 0;
};
