#pragma once

#include <cstdint>

/**
 * Counts the heap allocations (operator new) made on the calling thread
 * while a CAllocationScope is open on it, as the audio thread's
 * no-allocation rule is checked in tests. The test program replaces the
 * global operator new for this (AllocationCounter.cpp).
 */
class CAllocationScope
{
public:
    CAllocationScope();
    CAllocationScope(const CAllocationScope&) = delete;
    CAllocationScope& operator=(const CAllocationScope&) = delete;
    ~CAllocationScope();

    /** Allocations on this thread since the scope opened. */
    int64_t GetCount() const;

private:
    int64_t m_start;
};
