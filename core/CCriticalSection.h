#pragma once

#include "core/ILock.h"

#include <mutex>

/**
 * The framework's lock: re-entrant, waits without time limit. A member of its
 * owner, never shared by pointer between owners; it must not be held by any
 * thread when it is destroyed.
 */
class CCriticalSection : public ILock
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() override = default;

    void Enter() override { m_mutex.lock(); }
    void Leave() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
