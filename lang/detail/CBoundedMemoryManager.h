#pragma once

#include <cstddef>
#include <xercesc/framework/MemoryManager.hpp>

/**
 * The memory manager of the Xerces readers of one parse. It counts the bytes
 * they hold and refuses (with Xerces' OutOfMemoryException, which the reader
 * passes up) any allocation that would take the total past the limit, so
 * that no document, entity expansions included, can make a parse grow
 * without bound. One thread at a time.
 */
class CBoundedMemoryManager : public xercesc::MemoryManager
{
public:
    explicit CBoundedMemoryManager(size_t limit) : m_limit(limit) {}
    ~CBoundedMemoryManager() override = default;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;

    size_t GetBytesInUse() const { return m_inUse; }

private:
    size_t m_limit;
    size_t m_inUse = 0;
};
