#include "core/CWorkerThreadHolder.h"

#include "core/CTaskThread.h"
#include "core/ICommand.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace
{

struct SWorkerState
{
    std::mutex lock;
    /** Signalled when a stopped worker has been deleted. */
    std::condition_variable retired;
    CTaskThread* worker = nullptr;
    /** The worker the last holder is deleting now, outside the lock; null otherwise. */
    CTaskThread* retiring = nullptr;
    int32_t references = 0;
};

/** Set on the worker's own thread when it starts, so a Get there is known without touching the worker. */
thread_local bool t_onWorker = false;

class CMarkWorkerThread : public ICommand
{
public:
    void Run() override { t_onWorker = true; }
};

SWorkerState& State()
{
    // Never destroyed: a holder may be released by a static destructor. Built in static storage rather
    // than on the heap, so that a library that is unloaded and loaded again leaves nothing behind.
    alignas(SWorkerState) static unsigned char storage[sizeof(SWorkerState)];
    static SWorkerState* state = new (storage) SWorkerState;
    return *state;
}

} // namespace

CWorkerThreadHolder::~CWorkerThreadHolder()
{
    if (!m_holds)
    {
        return;
    }
    SWorkerState& state = State();
    CTaskThread* last = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (--state.references == 0)
        {
            last = state.worker;
            state.worker = nullptr;
            state.retiring = last;
        }
    }
    if (last == nullptr)
    {
        return;
    }
    // Stopped outside the lock: its remaining calls may still ask for the worker.
    delete last;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.retiring = nullptr;
    }
    state.retired.notify_all();
}

CTaskThread* CWorkerThreadHolder::Get()
{
    SWorkerState& state = State();
    std::unique_lock<std::mutex> lock(state.lock);
    if (m_holds)
    {
        return state.worker;
    }
    if (state.retiring != nullptr && t_onWorker)
    {
        // A command of the worker being stopped: waiting would wait for ourselves, and a new worker would
        // run beside the old one.
        return nullptr;
    }
    // A new worker is built only once the stopped one is gone: never two at a time.
    state.retired.wait(lock, [&state] { return state.retiring == nullptr; });
    m_holds = true;
    if (state.references++ == 0)
    {
        state.worker = new CTaskThread;
        CMarkWorkerThread mark;
        state.worker->Send(&mark, false);
    }
    return state.worker;
}

int32_t CWorkerThreadHolder::GetReferenceCount()
{
    SWorkerState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.references;
}
