/*
 * Mirrors a parameter of the model's thread on the editor's thread. Listeners on the source store
 * the newest value and changing state in atomics of a shared record and post a command; the
 * command, run on the editor's thread, copies them into the cached members and triggers the
 * adapter's own listeners. The record is reference counted, so a command may outlive the adapter,
 * and its owner pointer tells whether the adapter still exists.
 */
#include "lang/model/CNonModifiableParamAdapter.h"

#include "core/CFunctionCommand.h"
#include "core/IInvoker.h"
#include "core/TMemberCallback.h"

/** What the worker's listeners and the queued commands share; `owner` is touched on the editor's thread only.
 */
struct CNonModifiableParamAdapter::SShared
{
    // A plain pointer suffices: the commands that read it and the destructor that clears it run on
    // the same thread.
    CNonModifiableParamAdapter* owner = nullptr;
    std::atomic<float> pendingValue{0.0f};
    std::atomic<bool> pendingChanging{false};
    // True from the posting of a command until its value is applied; while it is set, further
    // changes only overwrite pendingValue.
    std::atomic<bool> valueQueued{false};
    std::atomic<bool> changingQueued{false};
};

// One class serves both kinds of change: `m_value` selects the value, otherwise the changing
// state. It carries no data, so it applies whatever is pending when it runs.
class CNonModifiableParamAdapter::CApplyCommand : public ICommand
{
public:
    CApplyCommand(std::shared_ptr<SShared> shared, bool value) : m_shared(std::move(shared)), m_value(value)
    {
    }
    void Run() override
    {
        CNonModifiableParamAdapter* owner = m_shared->owner;
        if (owner == nullptr)
        {
            // The adapter is gone: the queued change has nobody left to tell.
            return;
        }
        if (m_value)
        {
            owner->ApplyValue();
        }
        else
        {
            owner->ApplyChanging();
        }
    }

private:
    std::shared_ptr<SShared> m_shared;
    bool m_value;
};

void CNonModifiableParamAdapter::SendToModel(const std::function<void()>& work)
{
    // Without a model invoker, model and editor share a thread and the work runs in place.
    if (m_modelInvoker == nullptr)
    {
        work();
        return;
    }
    CFunctionCommand command(work);
    m_modelInvoker->Send(&command, false);
}

// One source plays all three roles; a null source gives three null pointers and an adapter that
// stays at 0 and not changing.
CNonModifiableParamAdapter::CNonModifiableParamAdapter(INonModifiableParam* source, IInvoker* editorInvoker,
                                                       IInvoker* modelInvoker)
    : CNonModifiableParamAdapter(source, source, source, editorInvoker, modelInvoker)
{
}

CNonModifiableParamAdapter::CNonModifiableParamAdapter(IParamValue* value, IObservable* observable,
                                                       IChangeState* state, IInvoker* editorInvoker,
                                                       IInvoker* modelInvoker)
    : m_editorInvoker(editorInvoker), m_modelInvoker(modelInvoker), m_sourceValue(value),
      m_sourceObservable(observable), m_sourceState(state), m_shared(std::make_shared<SShared>())
{
    // Set before the hooks exist, so that no posted command can find the record without its owner.
    m_shared->owner = this;
    if (m_sourceValue != nullptr)
    {
        Attach();
    }
}

void CNonModifiableParamAdapter::Attach()
{
    bool changing = false;
    float value = 0.0f;
    // Hooks and first read go in one piece of work: a change on the model's thread cannot fall
    // between them and be lost.
    SendToModel(
        [&]()
        {
            m_valueHook = BindMemberCallback(this, m_sourceObservable->GetChangeNotifier(),
                                             &CNonModifiableParamAdapter::OnSourceValue);
            m_beginHook = BindMemberCallback(this, m_sourceState->GetBeginChangeNotifier(),
                                             &CNonModifiableParamAdapter::OnSourceBegin);
            m_endHook = BindMemberCallback(this, m_sourceState->GetEndChangeNotifier(),
                                           &CNonModifiableParamAdapter::OnSourceEnd);
            value = m_sourceValue->GetValue();
            changing = m_sourceState->IsChanging();
            // Seeds the record as well. With a source at 0.7, a Synchronize before the first
            // change would otherwise apply the initial 0.0 over the cached 0.7.
            m_shared->pendingValue.store(value);
            m_shared->pendingChanging.store(changing);
        });
    m_cachedValue = value;
    m_changing = changing;
    if (m_changing)
    {
        m_beginListeners.Trigger();
    }
}

CNonModifiableParamAdapter::~CNonModifiableParamAdapter()
{
    // Comes before the hooks are removed: commands queued already, and those the model's thread
    // may still post meanwhile, then find no owner.
    m_shared->owner = nullptr;
    if (m_sourceValue != nullptr)
    {
        // Waits for the model's thread, so once this returns no source callback can reach the
        // members about to be destroyed.
        SendToModel(
            [&]()
            {
                m_sourceObservable->GetChangeNotifier()->RemoveListener(m_valueHook, true);
                m_sourceState->GetBeginChangeNotifier()->RemoveListener(m_beginHook, true);
                m_sourceState->GetEndChangeNotifier()->RemoveListener(m_endHook, true);
            });
    }
}

IParamInfo* CNonModifiableParamAdapter::GetInfo()
{
    // The description is not copied as the value is: callers get the source's own object, or null
    // without a source.
    return m_sourceValue != nullptr ? m_sourceValue->GetInfo() : nullptr;
}

const IParamInfo* CNonModifiableParamAdapter::GetInfo() const
{
    return m_sourceValue != nullptr ? static_cast<const IParamValue*>(m_sourceValue)->GetInfo() : nullptr;
}

void CNonModifiableParamAdapter::OnSourceValue()
{
    // Stored before the flag is tested, so a command already queued picks up this value. A burst
    // of 0.2, 0.5 and 0.9 ahead of the editor's turn posts one command, which delivers 0.9.
    m_shared->pendingValue.store(m_sourceValue->GetValue());
    // Without an editor invoker nothing is posted; the value waits for Synchronize.
    if (m_editorInvoker != nullptr && !m_shared->valueQueued.exchange(true))
    {
        m_editorInvoker->Post(new CApplyCommand(m_shared, true), true);
    }
}

void CNonModifiableParamAdapter::OnSourceBegin()
{
    m_shared->pendingChanging.store(true);
    if (m_editorInvoker != nullptr && !m_shared->changingQueued.exchange(true))
    {
        m_editorInvoker->Post(new CApplyCommand(m_shared, false), true);
    }
}

void CNonModifiableParamAdapter::OnSourceEnd()
{
    m_shared->pendingChanging.store(false);
    // Begin and end share one flag and one command, so only the latest state reaches the editor.
    if (m_editorInvoker != nullptr && !m_shared->changingQueued.exchange(true))
    {
        m_editorInvoker->Post(new CApplyCommand(m_shared, false), true);
    }
}

void CNonModifiableParamAdapter::ApplyValue()
{
    // Cleared before the read: a change stored after it queues a new command.
    m_shared->valueQueued.store(false);
    const float value = m_shared->pendingValue.load();
    // A command still queued after Synchronize took the value finds it equal and notifies nobody.
    if (value != m_cachedValue)
    {
        // Updated before the trigger, so that listeners calling GetValue read the new value.
        m_cachedValue = value;
        m_valueListeners.Trigger();
    }
}

void CNonModifiableParamAdapter::ApplyChanging()
{
    // Cleared before the read for the same reason as in ApplyValue.
    m_shared->changingQueued.store(false);
    const bool changing = m_shared->pendingChanging.load();
    // A begin and an end that both arrive before this runs leave false against false, and neither
    // is announced.
    if (changing != m_changing)
    {
        m_changing = changing;
        (changing ? m_beginListeners : m_endListeners).Trigger();
    }
}
