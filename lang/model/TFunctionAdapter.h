#pragma once

#include "core/CCriticalSection.h"
#include "core/CListenerList.h"
#include "core/CScopedLock.h"
#include "core/ICommand.h"
#include "core/IInvoker.h"
#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "core/TMethodCommand.h"
#include "params/IChangeState.h"
#include "params/ISynchronizable.h"

#include <atomic>
#include <functional>

/**
 * A model object whose value is a function (a curve or a surface, named by
 * `Kind`: its interfaces and its function type), living on the model's
 * thread, seen from the editor's thread. Reads come from a clone kept on
 * the editor's side. A change on the model's thread leaves a clone of the
 * new value pending and posts the synchronize command to the editor's
 * invoker only when none was pending: a burst of changes costs the editor
 * one synchronisation, which takes the last value and notifies once. Edit
 * gestures travel the same way through the change-state command. Both
 * commands are members, posted without handing them over; the destructor
 * revokes what is still queued of them, so the editor's invoker must
 * outlive the adapter.
 *
 * Constructed, used and destroyed on the editor's thread; the source is
 * touched only on the model's thread (attach, detach, its callbacks and
 * the sent commands). The lock guards only the pending value.
 */
template <class Kind>
class TNonModifiableFunctionAdapter : public virtual Kind::NonModifiable, public virtual ISynchronizable
{
public:
    typedef typename Kind::Function Function;
    typedef typename Kind::Info Info;
    typedef typename Kind::Value Value;

    TNonModifiableFunctionAdapter(typename Kind::NonModifiable* source, IInvoker* editorInvoker,
                                  IInvoker* modelInvoker)
        : TNonModifiableFunctionAdapter(source, source, editorInvoker, modelInvoker)
    {
    }
    TNonModifiableFunctionAdapter(const TNonModifiableFunctionAdapter&) = delete;
    TNonModifiableFunctionAdapter& operator=(const TNonModifiableFunctionAdapter&) = delete;
    ~TNonModifiableFunctionAdapter() override
    {
        if (m_source != nullptr)
        {
            SendToModel([this]() { Detach(); });
        }
        // Detached, the source posts no more; what it posted before must not reach a deleted adapter.
        if (m_editorInvoker != nullptr)
        {
            m_editorInvoker->Revoke(&m_synchronizeCommand);
            m_editorInvoker->Revoke(&m_changeStateCommand);
        }
        delete m_pending;
        delete m_current;
    }

    /** The description, read from the source (which does not change it once built). */
    Info* GetInfo() override { return m_source != nullptr ? m_source->GetInfo() : nullptr; }
    const Info* GetInfo() const override
    {
        return m_source != nullptr ? static_cast<const Value*>(m_source)->GetInfo() : nullptr;
    }
    Function* GetValue() const override { return m_current; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_changing.load(); }

    /** Takes over the pending value, when there is one, and then notifies the value listeners. */
    void Synchronize() override
    {
        Function* taken = nullptr;
        {
            CScopedLock lock(m_lock);
            taken = m_pending;
            m_pending = nullptr;
        }
        if (taken == nullptr)
        {
            return;
        }
        delete m_current;
        m_current = taken;
        m_valueListeners.Trigger();
    }

protected:
    /** For the modifiable adapters, whose interfaces reach the value and the state apart. */
    TNonModifiableFunctionAdapter(Value* source, IChangeState* state, IInvoker* editorInvoker,
                                  IInvoker* modelInvoker)
        : m_editorInvoker(editorInvoker), m_modelInvoker(modelInvoker), m_source(source), m_state(state)
    {
        if (m_source == nullptr)
        {
            return;
        }
        SendToModel([this]() { Attach(); });
        if (m_changing.load())
        {
            m_beginListeners.Trigger();
        }
    }

    /** Runs `work` on the model's thread and waits for it (at once without model invoker). */
    void SendToModel(const std::function<void()>& work)
    {
        if (m_modelInvoker == nullptr)
        {
            work();
            return;
        }
        struct SWork : ICommand
        {
            explicit SWork(const std::function<void()>& work) : work(work) {}
            void Run() override { work(); }
            const std::function<void()>& work;
        } command(work);
        m_modelInvoker->Send(&command, false);
    }

    /** The editor's side of a gesture: the previous state. */
    bool ExchangeChanging(bool changing) { return m_changing.exchange(changing); }
    /** The editor's copy becomes a clone of `function` at once. */
    void ReplaceCurrent(const Function* function)
    {
        Function* clone = function->Clone();
        delete m_current;
        m_current = clone;
    }

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;

private:
    typedef TNonModifiableFunctionAdapter<Kind> Self;

    void Attach()
    {
        m_valueHook = BindMemberCallback(this, m_source->GetChangeNotifier(), &Self::OnSourceChanged);
        m_beginHook = BindMemberCallback(this, m_state->GetBeginChangeNotifier(), &Self::OnSourceChangeBegun);
        m_endHook = BindMemberCallback(this, m_state->GetEndChangeNotifier(), &Self::OnSourceChangeEnded);
        const Function* value = m_source->GetValue();
        m_current = value != nullptr ? value->Clone() : nullptr;
        const bool changing = m_state->IsChanging();
        m_changing.store(changing);
        m_pendingChanging.store(changing);
    }

    void Detach()
    {
        m_source->GetChangeNotifier()->RemoveListener(m_valueHook, true);
        m_state->GetBeginChangeNotifier()->RemoveListener(m_beginHook, true);
        m_state->GetEndChangeNotifier()->RemoveListener(m_endHook, true);
    }

    void OnSourceChanged()
    {
        const Function* value = m_source->GetValue();
        if (value == nullptr)
        {
            return;
        }
        Function* clone = value->Clone();
        Function* replaced = nullptr;
        {
            CScopedLock lock(m_lock);
            replaced = m_pending;
            m_pending = clone;
        }
        delete replaced;
        if (replaced == nullptr && m_editorInvoker != nullptr)
        {
            m_editorInvoker->Post(&m_synchronizeCommand, false);
        }
    }

    void OnSourceChangeBegun() { OnSourceChangeState(true); }
    void OnSourceChangeEnded() { OnSourceChangeState(false); }
    void OnSourceChangeState(bool changing)
    {
        m_pendingChanging.store(changing);
        if (changing != m_changing.load() && m_editorInvoker != nullptr)
        {
            m_editorInvoker->Post(&m_changeStateCommand, false);
        }
    }

    void ApplyChangeState()
    {
        const bool changing = m_pendingChanging.load();
        if (changing == m_changing.load())
        {
            return;
        }
        m_changing.store(changing);
        (changing ? m_beginListeners : m_endListeners).Trigger();
    }

    IInvoker* m_editorInvoker;
    IInvoker* m_modelInvoker;
    CCriticalSection m_lock;
    /** Editor's thread (set by attach while the editor waits for it). */
    Function* m_current = nullptr;
    /** Under the lock. */
    Function* m_pending = nullptr;
    /** The gesture as the editor sees it, and as the source last reported it. */
    std::atomic<bool> m_changing{false};
    std::atomic<bool> m_pendingChanging{false};
    Value* m_source;
    IChangeState* m_state;
    IListener* m_valueHook = nullptr;
    IListener* m_beginHook = nullptr;
    IListener* m_endHook = nullptr;
    TMethodCommand<Self> m_synchronizeCommand{this, &Self::Synchronize};
    TMethodCommand<Self> m_changeStateCommand{this, &Self::ApplyChangeState};
};

/**
 * The modifiable adapter over `Base` (the non modifiable adapter of the same
 * kind): a gesture's begin and end and a new value are sent to the source
 * and waited for. A new value is read back through GetValue at once; the
 * listeners hear of it when the source's change comes back as a
 * synchronisation.
 */
template <class Kind, class Base> class TFunctionAdapter : public Base, public virtual Kind::Modifiable
{
public:
    typedef typename Kind::Function Function;

    TFunctionAdapter(typename Kind::Modifiable* source, IInvoker* editorInvoker, IInvoker* modelInvoker)
        : Base(source, source, editorInvoker, modelInvoker), m_modifiable(source)
    {
    }

    void BeginChange() override
    {
        const bool was = this->ExchangeChanging(true);
        if (m_modifiable != nullptr)
        {
            this->SendToModel([this]() { m_modifiable->BeginChange(); });
        }
        if (!was)
        {
            this->m_beginListeners.Trigger();
        }
    }

    void EndChange() override
    {
        const bool was = this->ExchangeChanging(false);
        if (m_modifiable != nullptr)
        {
            this->SendToModel([this]() { m_modifiable->EndChange(); });
        }
        if (was)
        {
            this->m_endListeners.Trigger();
        }
    }

    void SetValue(const Function* function) override
    {
        if (function == nullptr)
        {
            return;
        }
        this->ReplaceCurrent(function);
        if (m_modifiable != nullptr)
        {
            this->SendToModel([this, function]() { m_modifiable->SetValue(function); });
        }
    }

private:
    typename Kind::Modifiable* m_modifiable;
};
