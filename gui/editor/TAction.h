#pragma once

#include "core/CListenerList.h"
#include "core/CLiveness.h"
#include "core/CNotifyingItem.h"
#include "core/ICommand.h"
#include "core/IInvoker.h"
#include "core/INotifier.h"
#include "core/ISourceListener.h"
#include "core/TMemberCallback.h"
#include "params/IAction.h"

#include <memory>

/** When an action runs its owner's operation. */
enum class EActionTiming
{
    /** At once, inside the call that triggered it. */
    Immediate,
    /**
     * Later, from the invoker's queue: the handler of the widget that
     * triggered it has returned by then, so the operation may rebuild the
     * skin or destroy that very widget.
     */
    Deferred,
};

/**
 * An editor operation (a member function of the owner, usually the editor)
 * as the skin and the context menu use it: the skin registry holds it as an
 * IAction under a name ("LoadPreset"), a widget greys itself through its
 * IBoolValue and reads its name and comment through GetNamedObject, and
 * Execute or OnNotify run it.
 *
 * The enabled getter (none: always enabled) answers GetValue; when a notifier
 * getter is given, the notifier it returns (asked once, in the constructor,
 * so it must already answer then) is watched and each of its notifications
 * is passed on to the action's own change notifier.
 *
 * A deferred action posts a new command to the invoker each time it runs
 * (the invoker owns and deletes it). The command holds a weak token of the
 * action: once the action is destroyed (with its owner), a command still
 * queued does nothing when its turn comes.
 *
 * GUI thread only. The owner outlives the action (it is normally a member of
 * the owner); the invoker and the watched notifier outlive it too.
 */
template <class Owner> class TAction : public IAction, public ISourceListener
{
public:
    typedef void (Owner::*Callback)();
    typedef bool (Owner::*EnabledGetter)();
    typedef INotifier* (Owner::*NotifierGetter)();

    /**
     * `invoker` is used only by a deferred action (which does nothing
     * without one); `enabled` and `watched` may be null.
     */
    TAction(Owner* owner, Callback callback, EActionTiming timing, IInvoker* invoker = nullptr,
            EnabledGetter enabled = nullptr, NotifierGetter watched = nullptr)
        : m_owner(owner), m_callback(callback), m_timing(timing), m_invoker(invoker), m_enabled(enabled)
    {
        m_watched = (watched != nullptr && owner != nullptr) ? (owner->*watched)() : nullptr;
        if (m_watched != nullptr)
        {
            m_watched->AddListener(&m_relay);
        }
    }
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;
    ~TAction() override
    {
        if (m_watched != nullptr)
        {
            m_watched->RemoveListener(&m_relay);
        }
    }

    /**
     * Runs the owner's operation now (immediate) or posts it (deferred).
     * False when there is nothing to run or, deferred, no invoker.
     */
    bool Execute() override
    {
        if (m_owner == nullptr || m_callback == nullptr)
        {
            return false;
        }
        if (m_timing == EActionTiming::Immediate)
        {
            (m_owner->*m_callback)();
            return true;
        }
        if (m_invoker == nullptr)
        {
            return false;
        }
        m_invoker->Post(new CGuardedCall(m_alive.Watch(), m_owner, m_callback), true);
        return true;
    }
    /** The trigger of widgets and menu entries: the same as Execute. */
    void OnNotify() override { Execute(); }

    /** Whether the action may run now: the enabled getter's answer, true without one. */
    bool GetValue() const override
    {
        return m_enabled == nullptr || m_owner == nullptr || (m_owner->*m_enabled)();
    }
    /** Notified when the enabled state may have changed. */
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    INamedObject* GetNamedObject() override { return &m_item; }

    /** The name and comment (set through it; each set notifies the item's own listeners). */
    CNotifyingItem& GetItem() { return m_item; }

private:
    class CGuardedCall : public ICommand
    {
    public:
        CGuardedCall(const CLivenessWatch& alive, Owner* owner, Callback callback)
            : m_alive(alive), m_owner(owner), m_callback(callback)
        {
        }
        void Run() override
        {
            if (m_alive.IsAlive())
            {
                (m_owner->*m_callback)();
            }
        }

    private:
        CLivenessWatch m_alive;
        Owner* m_owner;
        Callback m_callback;
    };

    void Relay() { m_listeners.Trigger(); }

    CNotifyingItem m_item;
    Owner* m_owner;
    Callback m_callback;
    EActionTiming m_timing;
    IInvoker* m_invoker;
    EnabledGetter m_enabled;
    INotifier* m_watched = nullptr;
    CListenerList m_listeners;
    TMemberCallback<TAction> m_relay{this, &TAction::Relay};
    // Last, so that it ends first: a post still queued then finds the action gone.
    CLiveness m_alive;
};
