#pragma once

#include <cstddef>

// Memory for the few large buffers of a big list: the file being read, the contacts' texts, the rows.
//
// Fresh memory costs a page fault per 4 KiB page, and on virtual machines a fault costs several
// microseconds: touching 64 MB of new memory took 270 ms on the build machines, mostly in the kernel. So
// on Linux a buffer of 2 MiB or more is aligned to 2 MiB and marked for transparent huge pages, which the
// kernel then maps 2 MiB at a time (the same 64 MB in about 6 ms). Elsewhere, and for smaller buffers,
// this is plain malloc.
//
// Even in huge pages, memory that the system hands out anew is cleared page by page first, and a virtual
// machine that has taken the pages back makes that several times slower again. So a large block given back
// is kept, up to keptLimit in all, for the next large request that it fits: the second list opened, a sort's
// working arrays after a load, reuse memory the program already has.
class LargeMemory
{
public:
    static constexpr std::size_t hugePageSize = std::size_t(2) * 1024 * 1024;
    static constexpr std::size_t keptLimit = std::size_t(256) * 1024 * 1024;

    // Throws std::bad_alloc when there is no memory; never returns null.
    static void *allocate(std::size_t bytes);
    static void release(void *memory) noexcept;
    // The same hint for a large buffer that another allocator made (a reserved QByteArray, say): the whole
    // huge pages inside it. Nothing for a small one or elsewhere than on Linux.
    static void preferHugePages(void *memory, std::size_t bytes) noexcept;
    // Bytes of released large blocks held for reuse.
    static std::size_t keptBytes() noexcept;
};
