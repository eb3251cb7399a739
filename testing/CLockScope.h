#pragma once

#include <cstdint>

/**
 * Counts the waits for a lock (pthread mutex and read-write lock
 * acquisitions; a condition wait takes its mutex first) made on the calling
 * thread while a scope is open on it, for the tests of the rule that the audio thread never waits
 * for a lock another thread may hold. A test program that links this
 * replaces those pthread functions with counting ones that forward to the
 * next definition (the C library's, or a sanitizer's), so a lock taken by
 * any code of the program counts, also through std::mutex. Attempts that
 * cannot wait (trylock) are not counted.
 */
class CLockScope
{
public:
    CLockScope();
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;
    ~CLockScope();

    /** Waits for a lock on this thread since the scope opened. */
    int64_t GetCount() const;

private:
    int64_t m_locksAtStart;
};
