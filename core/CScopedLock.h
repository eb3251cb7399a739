#pragma once

#include "core/ILock.h"

/** Enters the lock when made and leaves it when the scope ends, also through an exception. */
class CScopedLock
{
public:
    explicit CScopedLock(ILock& lock) : m_lock(lock) { m_lock.Enter(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;
    virtual ~CScopedLock() { m_lock.Leave(); }

private:
    ILock& m_lock;
};
