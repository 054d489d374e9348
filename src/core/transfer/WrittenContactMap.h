#pragma once

#include "core/transfer/MemoryImage.h"
#include "core/transfer/RadioProtocol.h"

#include <QList>
#include <QtGlobal>

#include <optional>
#include <vector>

// Which contact each byte of a write image belongs to, read from the image itself: an AT-compatible radio's
// ID index entry and data record, an RT-4D's text line. A difference found in the radio's memory is then
// named by the contact it spoils. The count row, the RT-4D's length field and the fill belong to none.
class WrittenContactMap
{
public:
    static WrittenContactMap of(const MemoryImage &image, RadioProtocol::Family family);

    int contactCount() const { return int(m_ids.size()); }
    // The contact, by its place in the image, that byte `offset` of area `area` belongs to.
    std::optional<int> contactAt(qsizetype area, qsizetype offset) const;
    // The ID the image gives the contact; none when its bytes hold no readable ID.
    std::optional<qint32> idOf(int contact) const { return m_ids[size_t(contact)]; }

private:
    // Per area the start of each contact's bytes and, last, the end of the last contact's; empty for an area
    // without contacts.
    QList<std::vector<qsizetype>> m_starts;
    std::vector<std::optional<qint32>> m_ids;
};
