/*
 * Replaces the global operator new and delete with malloc and free, and counts the allocations
 * made while a scope is open. Depth and total are kept per thread, so other threads do not disturb
 * a count.
 */
#include "plugin/tests/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int32_t t_depth = 0;
thread_local int64_t t_allocations = 0;

void* Allocate(std::size_t size)
{
    if (t_depth > 0)
    {
        ++t_allocations;
    }
    // malloc(0) may return null, while operator new has to return a valid pointer, so an empty
    // request takes one byte.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

CAllocationScope::CAllocationScope() : m_start(t_allocations)
{
    ++t_depth;
}

CAllocationScope::~CAllocationScope()
{
    --t_depth;
}

int64_t CAllocationScope::GetCount() const
{
    // The total is never reset; an outer scope therefore includes what an inner one counted.
    return t_allocations - m_start;
}
