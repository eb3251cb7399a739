#pragma once

#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "params/IChangeState.h"
#include "params/IObservable.h"

/**
 * An owner's three callbacks on one parameter: on its value changes and on
 * the begin and the end of its edit gestures. Attach subscribes them (after
 * leaving the parameter watched before), Detach unsubscribes them; the
 * parameter is not owned and must outlive its watch or be left first.
 */
template <class T> class TParamWatch
{
public:
    typedef void (T::*Method)();

    TParamWatch(T* owner, Method changed, Method began, Method ended)
        : m_changed(owner, changed), m_began(owner, began), m_ended(owner, ended)
    {
    }
    TParamWatch(const TParamWatch&) = delete;
    TParamWatch& operator=(const TParamWatch&) = delete;
    ~TParamWatch() { Detach(); }

    /** P: a parameter interface with value changes and gestures (IParam, INonModifiableParam). */
    template <class P> void Attach(P* parameter)
    {
        Detach();
        if (parameter == nullptr)
        {
            return;
        }
        m_change = static_cast<IObservable*>(parameter)->GetChangeNotifier();
        m_begin = static_cast<IChangeState*>(parameter)->GetBeginChangeNotifier();
        m_end = static_cast<IChangeState*>(parameter)->GetEndChangeNotifier();
        m_change->AddListener(&m_changed);
        m_begin->AddListener(&m_began);
        m_end->AddListener(&m_ended);
    }

    void Detach()
    {
        if (m_change == nullptr)
        {
            return;
        }
        m_change->RemoveListener(&m_changed);
        m_begin->RemoveListener(&m_began);
        m_end->RemoveListener(&m_ended);
        m_change = m_begin = m_end = nullptr;
    }

    bool IsAttached() const { return m_change != nullptr; }
    /** The watched parameter's notifiers; null while detached. */
    INotifier* GetChangeNotifier() const { return m_change; }
    INotifier* GetBeginNotifier() const { return m_begin; }
    INotifier* GetEndNotifier() const { return m_end; }

private:
    TMemberCallback<T> m_changed;
    TMemberCallback<T> m_began;
    TMemberCallback<T> m_ended;
    INotifier* m_change = nullptr;
    INotifier* m_begin = nullptr;
    INotifier* m_end = nullptr;
};
