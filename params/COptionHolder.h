#pragma once

#include "core/CListenerList.h"
#include "core/CNotifyingItem.h"
#include "core/IBoolValue.h"
#include "core/ICommand.h"
#include "core/IInvoker.h"
#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "params/IAction.h"

#include <memory>

/**
 * An editor command with an observable state (the editor's undo and redo
 * entries): Execute runs the owner's command later on the executor's thread;
 * GetValue is the owner's state; the owner's source notifier is relayed.
 *
 * A posted command carries a weak token of its holder: when the holder is
 * destroyed before the executor gets to it, the command does nothing.
 */
template <class T> class COptionHolder : public IAction, public IBoolValue
{
public:
    typedef void (T::*Command)();
    typedef bool (T::*State)();
    typedef INotifier* (T::*Source)();

    /** `state` and `source` may be null (the state then reads true; nothing is relayed). */
    COptionHolder(IInvoker* executor, T* owner, Command command, State state, Source source)
        : m_executor(executor), m_owner(owner), m_command(command), m_state(state),
          m_alive(std::make_shared<bool>(true))
    {
        m_source = (source != nullptr && owner != nullptr) ? (owner->*source)() : nullptr;
        if (m_source != nullptr)
        {
            m_source->AddListener(&m_relay);
        }
    }
    COptionHolder(const COptionHolder&) = delete;
    COptionHolder& operator=(const COptionHolder&) = delete;
    ~COptionHolder() override
    {
        if (m_source != nullptr)
        {
            m_source->RemoveListener(&m_relay);
        }
    }

    /** Posts the command; false when there is no executor, owner or command. */
    bool Execute() override
    {
        if (m_executor == nullptr || m_owner == nullptr || m_command == nullptr)
        {
            return false;
        }
        m_executor->Post(new CGuardedCommand(m_alive, m_owner, m_command), true);
        return true;
    }

    bool GetValue() const override
    {
        return m_state == nullptr || m_owner == nullptr || (m_owner->*m_state)();
    }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    CNotifyingItem& GetItem() { return m_item; }

private:
    class CGuardedCommand : public ICommand
    {
    public:
        CGuardedCommand(const std::shared_ptr<bool>& alive, T* owner, Command command)
            : m_alive(alive), m_owner(owner), m_command(command)
        {
        }
        void Run() override
        {
            if (m_alive.lock() != nullptr)
            {
                (m_owner->*m_command)();
            }
        }

    private:
        std::weak_ptr<bool> m_alive;
        T* m_owner;
        Command m_command;
    };

    void Relay() { m_listeners.Trigger(); }

    CNotifyingItem m_item;
    IInvoker* m_executor;
    T* m_owner;
    Command m_command;
    State m_state;
    INotifier* m_source = nullptr;
    CListenerList m_listeners;
    TMemberCallback<COptionHolder> m_relay{this, &COptionHolder::Relay};
    std::shared_ptr<bool> m_alive;
};
