#pragma once

#include "core/memory/LargeMemory.h"

#include <cstddef>

// An allocator for containers that can grow large (the rows of a contact list), taking their memory from
// LargeMemory.
template <typename T>
class LargeAllocator
{
public:
    using value_type = T;

    LargeAllocator() noexcept = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t count) { return static_cast<T *>(LargeMemory::allocate(count * sizeof(T))); }
    void deallocate(T *memory, std::size_t) noexcept { LargeMemory::release(memory); }

    template <typename U>
    bool operator==(const LargeAllocator<U> &) const noexcept
    {
        return true;
    }
};
