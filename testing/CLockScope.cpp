#include "testing/CLockScope.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

namespace
{
thread_local int32_t t_depth = 0;
thread_local int64_t t_locks = 0;

void Count()
{
    if (t_depth > 0)
        ++t_locks;
}

/**
 * The definition this program's own replaces: the next one in the lookup
 * order, found once. Without it the program cannot go on.
 */
template <class F> F Next(F& cached, const char* name)
{
    if (cached == nullptr)
    {
        cached = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        if (cached == nullptr)
            std::abort();
    }
    return cached;
}

using MutexFunction = int (*)(pthread_mutex_t*);
using TimedMutexFunction = int (*)(pthread_mutex_t*, const struct timespec*);
using RWLockFunction = int (*)(pthread_rwlock_t*);

MutexFunction s_mutexLock = nullptr;
TimedMutexFunction s_mutexTimedLock = nullptr;
RWLockFunction s_readLock = nullptr;
RWLockFunction s_writeLock = nullptr;
} // namespace

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        Count();
        return Next(s_mutexLock, "pthread_mutex_lock")(mutex);
    }
    int pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* until)
    {
        Count();
        return Next(s_mutexTimedLock, "pthread_mutex_timedlock")(mutex, until);
    }
    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        Count();
        return Next(s_readLock, "pthread_rwlock_rdlock")(lock);
    }
    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        Count();
        return Next(s_writeLock, "pthread_rwlock_wrlock")(lock);
    }
}

CLockScope::CLockScope() : m_locksAtStart(t_locks)
{
    ++t_depth;
}

CLockScope::~CLockScope()
{
    --t_depth;
}

int64_t CLockScope::GetCount() const
{
    return t_locks - m_locksAtStart;
}
