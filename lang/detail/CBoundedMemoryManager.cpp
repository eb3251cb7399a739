/*
 * Gives out heap blocks while keeping a running total of their sizes; each block's hidden header
 * tells deallocate how much to subtract.
 */
#include "lang/detail/CBoundedMemoryManager.h"

#include <cstddef>
#include <new>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace
{
// Each block carries its size in front of it, padded to keep the block aligned.
constexpr size_t kHeader = alignof(std::max_align_t);
} // namespace

xercesc::MemoryManager* CBoundedMemoryManager::getExceptionMemoryManager()
{
    // Exceptions take their memory from the global manager, outside this total.
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* CBoundedMemoryManager::allocate(XMLSize_t size)
{
    // The total never exceeds the limit, so this subtraction cannot wrap, whereas adding `size` to
    // the total could.
    if (size > m_limit - m_inUse)
    {
        throw xercesc::OutOfMemoryException();
    }
    void* raw = ::operator new(size + kHeader, std::nothrow);
    if (raw == nullptr)
    {
        throw xercesc::OutOfMemoryException();
    }
    *static_cast<size_t*>(raw) = size;
    m_inUse += size;
    return static_cast<char*>(raw) + kHeader;
}

void CBoundedMemoryManager::deallocate(void* block)
{
    if (block == nullptr)
    {
        return;
    }
    void* raw = static_cast<char*>(block) - kHeader;
    m_inUse -= *static_cast<size_t*>(raw);
    ::operator delete(raw);
}
