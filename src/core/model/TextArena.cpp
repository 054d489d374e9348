#include "core/model/TextArena.h"

#include "core/memory/LargeMemory.h"

#include <algorithm>
#include <utility>

void TextArena::reserve(qsizetype units)
{
    if (units <= m_free)
        return;
    m_blockSize = std::max(std::min(units, largestBlockUnits), m_blockSize);
    const qsizetype size = std::max(units, m_blockSize);
    m_blocks.emplace_back(static_cast<char16_t *>(LargeMemory::allocate(size_t(size) * sizeof(char16_t))));
    m_next = m_blocks.back().get();
    m_free = size;
}

void TextArena::adopt(TextArena &other)
{
    // Where this arena allocates next stays as it is: the other's blocks only join the list of what is
    // freed together.
    m_blocks.reserve(m_blocks.size() + other.m_blocks.size());
    for (auto &block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_stored += other.m_stored;
    m_unused += other.m_unused;
    // Later blocks grow on from the larger of the two sizes, not from nothing.
    m_blockSize = std::max(m_blockSize, other.m_blockSize);
    other.clear();
}

char16_t *TextArena::allocate(qsizetype units)
{
    if (units > m_free)
        reserve(std::max(units,
                         m_blocks.empty() ? firstBlockUnits : std::min(2 * m_blockSize, largestBlockUnits)));
    char16_t *const start = m_next;
    m_next += units;
    m_free -= units;
    m_stored += units;
    return start;
}

void TextArena::Release::operator()(char16_t *block) const noexcept
{
    LargeMemory::release(block);
}

void TextArena::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_next = nullptr;
    m_free = 0;
    m_blockSize = 0;
    m_stored = 0;
    m_unused = 0;
}

void TextArena::swap(TextArena &other) noexcept
{
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_next, other.m_next);
    std::swap(m_free, other.m_free);
    std::swap(m_blockSize, other.m_blockSize);
    std::swap(m_stored, other.m_stored);
    std::swap(m_unused, other.m_unused);
}
