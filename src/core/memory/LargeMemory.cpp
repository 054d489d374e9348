#include "core/memory/LargeMemory.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void *LargeMemory::allocate(std::size_t bytes)
{
    void *memory = nullptr;
#ifdef Q_OS_LINUX
    if (bytes >= hugePageSize) {
        // Whole huge pages, so the last one is not shared with another allocation.
        const std::size_t size = (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
        memory = std::aligned_alloc(hugePageSize, size);
        // Only a hint: where the system has huge pages off, the memory is used as it is.
        if (memory)
            madvise(memory, size, MADV_HUGEPAGE);
    } else
#endif
    {
        memory = std::malloc(bytes > 0 ? bytes : 1);
    }
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void LargeMemory::release(void *memory) noexcept
{
    std::free(memory);
}

void LargeMemory::preferHugePages(void *memory, std::size_t bytes) noexcept
{
#ifdef Q_OS_LINUX
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
    const std::uintptr_t end = (start + bytes) / hugePageSize * hugePageSize;
    if (first < end)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(memory);
    Q_UNUSED(bytes);
#endif
}
