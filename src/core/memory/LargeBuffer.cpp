/*
 * Takes its block from LargeMemory and gives it back there through the pointer's deleter.
 */
#include "core/memory/LargeBuffer.h"

#include "core/memory/LargeMemory.h"

LargeBuffer::LargeBuffer(std::size_t size)
    : m_data(static_cast<char *>(LargeMemory::allocate(size))), m_size(size)
{
}

void LargeBuffer::Release::operator()(char *memory) const noexcept
{
    LargeMemory::release(memory);
}
