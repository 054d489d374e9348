/*
 * Takes an ID apart by shifts into page, word and bit, with the missing ID kept in a flag of its
 * own.
 */
#include "core/model/IdBitmap.h"

#include <utility>

IdBitmap::IdBitmap() = default;
IdBitmap::~IdBitmap() = default;

bool IdBitmap::insert(std::optional<qint32> id)
{
    if (!id)
        return !std::exchange(m_withoutId, true);
    // The cast keeps the bit pattern, so a negative ID has a place too: -1 falls into the last
    // page, 65535.
    const quint32 bits = quint32(*id);
    if (m_pages.empty())
        m_pages.resize(size_t(1) << (32 - pageBits));
    std::unique_ptr<Page> &page = m_pages[bits >> pageBits];
    if (!page)
        page = std::make_unique<Page>(); // zeroed
    // ID 2300001 is page 35 with 6241 left over, which is word 97, bit 33.
    quint64 &word = (*page)[(bits & 0xFFFF) >> 6];
    const quint64 mask = quint64(1) << (bits & 63);
    const bool added = !(word & mask);
    word |= mask;
    return added;
}

bool IdBitmap::contains(std::optional<qint32> id) const
{
    if (!id)
        return m_withoutId;
    if (m_pages.empty())
        return false;
    const quint32 bits = quint32(*id);
    const std::unique_ptr<Page> &page = m_pages[bits >> pageBits];
    return page && ((*page)[(bits & 0xFFFF) >> 6] >> (bits & 63) & 1);
}

void IdBitmap::clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_withoutId = false;
}
