#include "core/memory/LargeMemory.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
#ifdef Q_OS_LINUX
// The large blocks in use with their sizes, and the released ones kept for reuse. A list of a million
// contacts has a few hundred large blocks, so a lock and a map per block cost nothing that shows.
class KeptBlocks
{
public:
    // A kept block of at least `size` bytes, and not so much larger that most of it would lie idle.
    void *take(std::size_t size)
    {
        const std::lock_guard lock(m_mutex);
        const auto kept = m_kept.lower_bound(size);
        if (kept == m_kept.end() || kept->first > size + size / 2)
            return nullptr;
        void *const block = kept->second;
        m_keptBytes -= kept->first;
        m_inUse.emplace(block, kept->first);
        m_kept.erase(kept);
        return block;
    }

    void inUse(void *block, std::size_t size)
    {
        const std::lock_guard lock(m_mutex);
        m_inUse.emplace(block, size);
    }

    // False when `block` is not a large block, or there is no room to keep it: the caller frees it then.
    bool keep(void *block)
    {
        const std::lock_guard lock(m_mutex);
        const auto used = m_inUse.find(block);
        if (used == m_inUse.end())
            return false;
        const std::size_t size = used->second;
        m_inUse.erase(used);
        if (m_keptBytes + size > LargeMemory::keptLimit)
            return false;
        try {
            m_kept.emplace(size, block);
        } catch (const std::bad_alloc &) {
            return false;
        }
        m_keptBytes += size;
        return true;
    }

    std::size_t keptBytes()
    {
        const std::lock_guard lock(m_mutex);
        return m_keptBytes;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<void *, std::size_t> m_inUse;
    std::multimap<std::size_t, void *> m_kept;
    std::size_t m_keptBytes = 0;
};

KeptBlocks &keptBlocks()
{
    // Never destroyed: a block may still be released while static objects are torn down at exit.
    static KeptBlocks *const blocks = new KeptBlocks;
    return *blocks;
}
#endif
} // namespace

void *LargeMemory::allocate(std::size_t bytes)
{
    void *memory = nullptr;
#ifdef Q_OS_LINUX
    if (bytes >= hugePageSize) {
        // Whole huge pages, so the last one is not shared with another allocation.
        const std::size_t size = (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
        if (void *const kept = keptBlocks().take(size))
            return kept;
        memory = std::aligned_alloc(hugePageSize, size);
        if (!memory)
            throw std::bad_alloc();
        // Only a hint: where the system has huge pages off, the memory is used as it is.
        madvise(memory, size, MADV_HUGEPAGE);
        try {
            keptBlocks().inUse(memory, size);
        } catch (...) {
            std::free(memory);
            throw;
        }
        return memory;
    }
#endif
    memory = std::malloc(bytes > 0 ? bytes : 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void LargeMemory::release(void *memory) noexcept
{
#ifdef Q_OS_LINUX
    if (memory && keptBlocks().keep(memory))
        return;
#endif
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

std::size_t LargeMemory::keptBytes() noexcept
{
#ifdef Q_OS_LINUX
    return keptBlocks().keptBytes();
#else
    return 0;
#endif
}
