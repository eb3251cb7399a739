#include "testing/CLockScope.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>

namespace
{
thread_local int32_t t_lockScopeDepth = 0;
thread_local int64_t t_locks = 0;

void Count()
{
    if (t_lockScopeDepth > 0)
        ++t_locks;
}

/**
 * The definition this program's own replaces: the next one in the lookup
 * order, found by the first thread that needs it (threads that race to it
 * find the same one). Without it the program cannot go on.
 */
template <class F> F Next(std::atomic<F>& cached, const char* name)
{
    F function = cached.load(std::memory_order_relaxed);
    if (function == nullptr)
    {
        function = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        if (function == nullptr)
            std::abort();
        cached.store(function, std::memory_order_relaxed);
    }
    return function;
}

using MutexFunction = int (*)(pthread_mutex_t*);
using TimedMutexFunction = int (*)(pthread_mutex_t*, const struct timespec*);
using RWLockFunction = int (*)(pthread_rwlock_t*);

std::atomic<MutexFunction> s_mutexLock{nullptr};
std::atomic<TimedMutexFunction> s_mutexTimedLock{nullptr};
std::atomic<RWLockFunction> s_readLock{nullptr};
std::atomic<RWLockFunction> s_writeLock{nullptr};
} // namespace

// Visible outside the program (its build exports them): a plug-in library it loads takes its locks through
// them too.
extern "C"
{
    __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        Count();
        return Next(s_mutexLock, "pthread_mutex_lock")(mutex);
    }
    __attribute__((visibility("default"))) int pthread_mutex_timedlock(pthread_mutex_t* mutex,
                                                                       const struct timespec* until)
    {
        Count();
        return Next(s_mutexTimedLock, "pthread_mutex_timedlock")(mutex, until);
    }
    __attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        Count();
        return Next(s_readLock, "pthread_rwlock_rdlock")(lock);
    }
    __attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        Count();
        return Next(s_writeLock, "pthread_rwlock_wrlock")(lock);
    }
}

CLockScope::CLockScope() : m_locksAtStart(t_locks)
{
    ++t_lockScopeDepth;
}

CLockScope::~CLockScope()
{
    --t_lockScopeDepth;
}

int64_t CLockScope::GetCount() const
{
    return t_locks - m_locksAtStart;
}
