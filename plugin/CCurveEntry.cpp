/*
 * Keeps two copies of a curve function and exchanges their pointers under a lock, so a reader
 * cloning the current one holds up the writer, or is held up, only briefly. Publish fills the
 * spare outside the lock and SwapIn exchanges it; SetFunction bypasses the spare and replaces the
 * current copy directly. Notification follows once the lock is free.
 */
#include "plugin/CCurveEntry.h"

#include "params/FunctionValueCopy.h"
#include "params/IParamFunction.h"

#include <utility>

CCurveEntry::CCurveEntry(ICurveInfo* info) : m_info(info) {}

CCurveEntry::CCurveEntry(const CCurveEntry& other)
    : IObservable(), ICurveEntryValue(), IChangeState(), INonModifiableCurveEntry(), IChangeControl(),
      ICurveEntry(), ICurveEntryValueSetter(), m_info(other.m_info)
{
    // Going through GetFunction takes the other entry's lock for the clone, and also counts as an
    // ask there.
    m_current = other.GetFunction();
    if (m_current != nullptr)
    {
        m_spare = m_current->Clone();
    }
}

CCurveEntry::~CCurveEntry()
{
    delete m_current;
    delete m_spare;
}

void CCurveEntry::BeginChange()
{
    // The exchange lets just one of several simultaneous callers see false, so one opening
    // notifies once.
    if (!m_changing.exchange(true, std::memory_order_acq_rel))
    {
        m_beginNotifier.Trigger();
    }
}

void CCurveEntry::EndChange()
{
    if (m_changing.exchange(false, std::memory_order_acq_rel))
    {
        m_endNotifier.Trigger();
    }
}

void CCurveEntry::CCountedListenerList::AddListener(IListener* listener)
{
    CDeferredListenerList::AddListener(listener);
    m_count.store(GetCount(), std::memory_order_relaxed);
}

void CCurveEntry::CCountedListenerList::RemoveListener(IListener* listener)
{
    CDeferredListenerList::RemoveListener(listener);
    m_count.store(GetCount(), std::memory_order_relaxed);
}

void CCurveEntry::CCountedListenerList::RemoveListener(IListener*& listener, bool destroy)
{
    CDeferredListenerList::RemoveListener(listener, destroy);
    m_count.store(GetCount(), std::memory_order_relaxed);
}

IParamFunction* CCurveEntry::GetFunction() const
{
    m_asked.store(true, std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(m_lock);
    return m_current != nullptr ? m_current->Clone() : nullptr;
}

void CCurveEntry::SetFunction(const IParamFunction* function)
{
    if (function == nullptr)
    {
        return;
    }
    IParamFunction* copy = function->Clone();
    IParamFunction* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = m_current;
        m_current = copy;
    }
    delete old;
    // Otherwise a later RetryPublish would swap the older spare over this function.
    m_pending = false;
    m_valueNotifier.Trigger();
}

void CCurveEntry::PrepareSpare(const IParamFunction& function)
{
    // Overwriting a spare that is still pending drops its function: readers never see it.
    if (m_spare == nullptr || !CopyFunctionValues(*m_spare, function))
    {
        delete m_spare;
        m_spare = function.Clone();
    }
}

bool CCurveEntry::Publish(const IParamFunction& function, ECurvePublishMode mode)
{
    PrepareSpare(function);
    m_pending = true;
    return SwapIn(mode);
}

bool CCurveEntry::RetryPublish(ECurvePublishMode mode)
{
    return SwapIn(mode);
}

bool CCurveEntry::SwapIn(ECurvePublishMode mode)
{
    // After a swap the spare holds the previous function. With A current and B published, a second
    // RetryPublish stops here instead of bringing A back.
    if (!m_pending)
    {
        return true;
    }
    std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
    if (mode == ECurvePublishMode::Wait)
    {
        guard.lock();
    }
    else if (!guard.try_lock())
    {
        return false;
    }
    std::swap(m_current, m_spare);
    // A listener may call GetFunction, which locks this same non-recursive mutex.
    guard.unlock();
    m_pending = false;
    if (mode == ECurvePublishMode::NeverWait)
    {
        // The audio thread neither takes the listeners' lock nor runs them: DeliverChange does, later.
        m_valueNotifier.Mark();
        return true;
    }
    m_valueNotifier.Trigger();
    return true;
}

bool CCurveEntry::DeliverChange()
{
    return m_valueNotifier.Deliver();
}
