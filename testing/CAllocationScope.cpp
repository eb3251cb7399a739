/*
 * Replaces the global operator new and delete with forms over malloc and free that keep per-thread
 * totals. The replaced forms lead to Allocate and Release, which count only while the calling
 * thread's scope depth is above zero. A scope notes the totals when it opens and reports the
 * difference, so nested scopes each see their own span.
 */
#include "testing/CAllocationScope.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int32_t t_depth = 0;
thread_local int64_t t_allocations = 0;
thread_local int64_t t_releases = 0;

void* Allocate(std::size_t size)
{
    if (t_depth > 0)
        ++t_allocations;
    // malloc(0) may return null, which operator new must not do for a successful request, so zero
    // bytes become one.
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void Release(void* memory) noexcept
{
    // Deleting null releases nothing, so it is not counted.
    if (t_depth > 0 && memory != nullptr)
        ++t_releases;
    std::free(memory);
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept
{
    Release(memory);
}
void operator delete[](void* memory) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    Release(memory);
}

CAllocationScope::CAllocationScope() : m_allocationsAtStart(t_allocations), m_releasesAtStart(t_releases)
{
    ++t_depth;
}

CAllocationScope::~CAllocationScope()
{
    --t_depth;
}

int64_t CAllocationScope::GetCount() const
{
    return t_allocations - m_allocationsAtStart;
}

int64_t CAllocationScope::GetReleaseCount() const
{
    return t_releases - m_releasesAtStart;
}
