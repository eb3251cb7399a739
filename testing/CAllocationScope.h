#pragma once

#include <cstdint>

/**
 * Counts the heap allocations and releases (operator new and delete) made on
 * the calling thread while a scope is open on it, for the tests of the rule
 * that the audio thread allocates nothing in steady state. A test program
 * that links this replaces the global allocation functions with counting ones.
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
    /** Releases on this thread since the scope opened. */
    int64_t GetReleaseCount() const;

private:
    int64_t m_allocationsAtStart;
    int64_t m_releasesAtStart;
};
