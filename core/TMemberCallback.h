#pragma once

#include "core/IListener.h"
#include "core/INotifier.h"

/** A listener that calls a member function (no arguments) of its target. */
template <class T> class TMemberCallback : public IListener
{
public:
    typedef void (T::*Method)();

    TMemberCallback(T* target, Method method) : m_target(target), m_method(method) {}
    void OnNotify() override { (m_target->*m_method)(); }

private:
    T* m_target;
    Method m_method;
};

/**
 * Makes a member callback and subscribes it to `notifier`. The caller owns the
 * result and later removes it with RemoveListener(callback, true). A null
 * target (or notifier) gives null and subscribes nothing.
 */
template <class T> IListener* BindMemberCallback(T* target, INotifier* notifier, void (T::*method)())
{
    if (target == nullptr || notifier == nullptr)
    {
        return nullptr;
    }
    IListener* callback = new TMemberCallback<T>(target, method);
    notifier->AddListener(callback);
    return callback;
}

/** The same for a member function reached through one of the target's interfaces `I`. */
template <class I, class T>
IListener* BindInterfaceMemberCallback(T* target, INotifier* notifier, void (I::*method)())
{
    if (target == nullptr || notifier == nullptr)
    {
        return nullptr;
    }
    IListener* callback = new TMemberCallback<I>(static_cast<I*>(target), method);
    notifier->AddListener(callback);
    return callback;
}

/**
 * Makes a member callback and registers it with a timer source (an
 * ITimerSource) so that the member function runs every `periodMs`. The caller
 * owns the result and removes it with RemoveTimer(callback, true).
 */
template <class T, class TimerSource>
IListener* SetMemberCallback(T* target, TimerSource* source, int periodMs, void (T::*method)())
{
    if (target == nullptr || source == nullptr)
    {
        return nullptr;
    }
    IListener* callback = new TMemberCallback<T>(target, method);
    source->AddTimer(periodMs, callback);
    return callback;
}

/** The same for a timer that runs only when `demand` (a CTimerDemand, not owned) was requested. */
template <class T, class TimerSource, class Demand>
IListener* SetMemberCallback(T* target, TimerSource* source, int periodMs, Demand* demand,
                             void (T::*method)())
{
    if (target == nullptr || source == nullptr)
    {
        return nullptr;
    }
    IListener* callback = new TMemberCallback<T>(target, method);
    source->AddDemandTimer(periodMs, callback, demand);
    return callback;
}
