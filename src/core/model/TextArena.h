#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// Storage for the texts of many contacts: large blocks that are filled one after another and never move,
// so a text stored once stays where it is until the arena is cleared. A list of a million contacts costs a
// few hundred allocations instead of a million, and reading the texts row by row walks memory in order.
//
// Nothing is freed piece by piece: a text that is replaced or removed is only counted as unused, and the
// owner rebuilds the arena (compact) once the unused part outweighs the used.
class TextArena
{
public:
    TextArena() = default;
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;
    TextArena(TextArena &&other) noexcept { swap(other); }
    TextArena &operator=(TextArena &&other) noexcept
    {
        TextArena taken(std::move(other));
        swap(taken);
        return *this;
    }

    // Room for `units` code units in one piece, left uninitialised; valid until clear().
    char16_t *allocate(qsizetype units);
    // Room for at least `units` units in one piece from the next allocate() on, in a block of its own.
    void reserve(qsizetype units);
    // Takes over the blocks of `other`, with what it counts as stored and unused; `other` is empty after.
    void adopt(TextArena &other);
    // Counts `units` stored units as no longer used.
    void release(qsizetype units) { m_unused += units; }
    // True once rebuilding would at least halve the memory the texts take.
    bool worthCompacting() const { return m_unused > largestBlockUnits && m_unused > m_stored / 2; }

    void clear();
    void swap(TextArena &other) noexcept;
    // The units handed out and not cleared, used or not.
    qsizetype storedUnits() const { return m_stored; }

    // Blocks grow from 64 KiB, so a short list costs little, to one huge page (see LargeMemory).
    static constexpr qsizetype firstBlockUnits = 32 * 1024;
    static constexpr qsizetype largestBlockUnits = 1024 * 1024;

private:
    struct Release
    {
        void operator()(char16_t *block) const noexcept;
    };

    std::vector<std::unique_ptr<char16_t[], Release>> m_blocks;
    char16_t *m_next = nullptr;
    qsizetype m_free = 0;
    qsizetype m_blockSize = 0;
    qsizetype m_stored = 0;
    qsizetype m_unused = 0;
};
