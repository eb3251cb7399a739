#pragma once

#include <cstdint>

class CTaskThread;

/**
 * One plug-in instance's share of the process's worker thread. The first Get
 * of any holder creates and starts the worker; a holder counts once however
 * often it asks; when the last holder that took a reference is destroyed,
 * the worker is stopped and deleted. Holders on different threads create
 * one worker and delete it once (one process-wide lock). A Get while the
 * last holder is stopping the worker waits until it is gone, so at most one
 * worker exists at any time; a Get from a command of that stopping worker
 * answers null.
 */
class CWorkerThreadHolder
{
public:
    CWorkerThreadHolder() = default;
    CWorkerThreadHolder(const CWorkerThreadHolder&) = delete;
    CWorkerThreadHolder& operator=(const CWorkerThreadHolder&) = delete;
    ~CWorkerThreadHolder();

    /** The process's worker, taking this holder's reference on the first call. */
    CTaskThread* Get();

    /** How many holders hold a reference now. */
    static int32_t GetReferenceCount();

private:
    bool m_holds = false;
};
