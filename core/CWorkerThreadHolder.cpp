#include "core/CWorkerThreadHolder.h"

#include "core/CCriticalSection.h"
#include "core/CScopedLock.h"
#include "core/CTaskThread.h"

namespace
{

CCriticalSection& WorkerLock()
{
    // Never destroyed: a holder may be released by a static destructor.
    static CCriticalSection* lock = new CCriticalSection;
    return *lock;
}

CTaskThread* s_worker = nullptr;
int32_t s_references = 0;

} // namespace

CWorkerThreadHolder::~CWorkerThreadHolder()
{
    if (!m_holds)
    {
        return;
    }
    CTaskThread* last = nullptr;
    {
        CScopedLock lock(WorkerLock());
        if (--s_references == 0)
        {
            last = s_worker;
            s_worker = nullptr;
        }
    }
    // Stopped outside the lock: its remaining calls may still ask for the worker.
    delete last;
}

CTaskThread* CWorkerThreadHolder::Get()
{
    CScopedLock lock(WorkerLock());
    if (!m_holds)
    {
        m_holds = true;
        if (s_references++ == 0)
        {
            s_worker = new CTaskThread;
        }
    }
    return s_worker;
}

int32_t CWorkerThreadHolder::GetReferenceCount()
{
    CScopedLock lock(WorkerLock());
    return s_references;
}
