/*
 * In-memory test doubles for parameters, curves, a plug-in context, a timer source and a command
 * queue. CFakePlugin builds a fixed set of bindings and curve entries and hands them out as
 * interface pointers, while a test drives the same objects through its public members. A write to
 * a binding or curve stores an atomic value and then triggers a listener list. Commands posted to
 * CQueueInvoker wait until Drain runs them on the draining thread, so the test decides when
 * deferred work happens.
 */
#pragma once
// Small stand-ins for a plug-in instance as the model layer sees it, safe to
// change from any thread as the effect's own bindings are.

#include "core/CLockedListenerList.h"
#include "core/CObjectRegistry.h"
#include "core/ICommand.h"
#include "core/IInvoker.h"
#include "core/ITimerSource.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "params/IParam.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CFakeBinding : public IParam
{
public:
    // The value starts at `min`. The range only goes into the info object and nothing clamps to
    // it: SetValue(100) on a -24 to 24 binding reads back as 100.
    CFakeBinding(const char* name, int32_t type, float min, float max)
        : m_info(name, type, min, max, min), m_value(min)
    {
    }
    IParamInfo* GetInfo() override { return &m_info; }
    const IParamInfo* GetInfo() const override { return &m_info; }
    float GetValue() const override { return m_value.load(); }
    void SetValue(float value) override
    {
        // Stored before the trigger, so a listener that calls GetValue sees the new value. Writing
        // an equal value notifies as well.
        m_value.store(value);
        m_valueListeners.Trigger();
    }
    void BeginChange() override
    {
        // exchange returns the previous state, so only the call that turns false into true
        // notifies, even if two threads begin together. Calls are not counted: after two begins, a
        // single EndChange closes the gesture.
        if (!m_changing.exchange(true))
            m_beginListeners.Trigger();
    }
    void EndChange() override
    {
        // Silent when no gesture is open.
        if (m_changing.exchange(false))
            m_endListeners.Trigger();
    }
    bool IsChanging() const override { return m_changing.load(); }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

private:
    CParamInfo m_info;
    std::atomic<float> m_value;
    std::atomic<bool> m_changing{false};
    CLockedListenerList m_valueListeners;
    CLockedListenerList m_beginListeners;
    CLockedListenerList m_endListeners;
};

class CFakeCurveEntry : public ICurveEntry
{
public:
    ICurveInfo* GetInfo() override { return &m_info; }
    const ICurveInfo* GetInfo() const override { return &m_info; }
    // Allocates a new function on each call and keeps no pointer to it, so releasing it is up to
    // the caller. It holds the level of that moment; a later SetLevel needs another GetValue to be
    // seen.
    IParamFunction* GetValue() const override { return new CConstantParamFunction(m_level.load()); }
    void SetLevel(float level)
    {
        m_level.store(level);
        m_valueListeners.Trigger();
    }
    // Unlike CFakeBinding there is no gesture flag: repeated begins or ends each notify, and
    // IsChanging stays false throughout.
    void BeginChange() override { m_beginListeners.Trigger(); }
    void EndChange() override { m_endListeners.Trigger(); }
    bool IsChanging() const override { return false; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

private:
    CCurveInfo m_info;
    std::atomic<float> m_level{0.0f};
    CLockedListenerList m_valueListeners;
    CLockedListenerList m_beginListeners;
    CLockedListenerList m_endListeners;
};

class CFakeBindings : public IHostParamBindingArray
{
public:
    int32_t GetCount() const override { return static_cast<int32_t>(m_bindings.size()); }
    IParam* GetAt(int32_t index) override
    {
        // The range check comes before the cast, as a negative index would become a huge size_t.
        // With three bindings, -1 and 3 both give nullptr.
        return index >= 0 && index < GetCount() ? m_bindings[static_cast<size_t>(index)].get() : nullptr;
    }
    // The reference stays valid as more bindings are added, because the vector moves only the
    // owning pointers. The vector itself has no lock, so add everything before other threads read
    // it.
    CFakeBinding& Add(const char* name, int32_t type, float min, float max)
    {
        m_bindings.emplace_back(new CFakeBinding(name, type, min, max));
        return *m_bindings.back();
    }

private:
    std::vector<std::unique_ptr<CFakeBinding>> m_bindings;
};

class CFakeCurveEntries : public ICurveEntryArray
{
public:
    int32_t GetCount() const override { return static_cast<int32_t>(m_entries.size()); }
    ICurveEntry* GetAt(int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].get() : nullptr;
    }
    // Owned by the array; the reference survives later additions, as in CFakeBindings.
    CFakeCurveEntry& Add()
    {
        m_entries.emplace_back(new CFakeCurveEntry);
        return *m_entries.back();
    }

private:
    std::vector<std::unique_ptr<CFakeCurveEntry>> m_entries;
};

/** Three inputs (the last a trigger), two outputs and one curve. */
class CFakePlugin : public IPluginContext
{
public:
    CFakePlugin()
    {
        // The order of the calls fixes the indexes: Gain is input 0, Frequency 1 and Reset 2. Each
        // binding starts at its minimum, so Gain reads -24 and Frequency 20.
        inputs.Add("Gain", 2, -24.0f, 24.0f);
        inputs.Add("Frequency", 2, 20.0f, 20000.0f);
        inputs.Add("Reset", 3, 0.0f, 1.0f);
        outputs.Add("Level", 2, -96.0f, 0.0f);
        outputs.Add("Clip", 0, 0.0f, 1.0f);
        curves.Add();
    }
    // Apart from the bindings and curve entries, every getter returns nullptr, so code given this
    // context must not dereference those results.
    IModuleInfo* GetProductInfo() const override { return nullptr; }
    const IPinsInfo* GetPins() const override { return nullptr; }
    IHostParamBindingArray* GetHostInputBindings() const override { return &inputs; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return &outputs; }
    ICurveEntryArray* GetCurveEntries() const override { return &curves; }
    IModelLoader* GetModelLoader() const override { return nullptr; }
    ISerializable* GetEffectState() const override { return nullptr; }
    IUndoHistory* GetUndoHistory() const override { return nullptr; }
    IMIDIMappingSet* GetMIDIMappings() const override { return nullptr; }
    IGlobalSettings* GetGlobalSettings() const override { return nullptr; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return nullptr; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return nullptr; }
    IProductPaths* GetProductPaths() const override { return nullptr; }

    // Mutable because the const getters hand out non-const pointers to these members.
    mutable CFakeBindings inputs;
    mutable CFakeBindings outputs;
    mutable CFakeCurveEntries curves;
};

/** A timer source that never fires: tests refresh by hand. */
class CManualTimer : public ITimerSource
{
public:
    // The listener is not kept; only the period is recorded for a test to check.
    void AddTimer(int32_t periodMs, IListener*) override { lastPeriod = periodMs; }
    void RemoveTimer(IListener*& listener, bool deleteIt) override
    {
        // The pointer is passed by reference, so after the delete the caller's own copy becomes
        // null. Without `deleteIt` both listener and pointer stay as they were.
        if (deleteIt)
        {
            delete listener;
            listener = nullptr;
        }
    }
    int32_t lastPeriod = 0;
};

/** The editor's thread as a queue that the test drains. */
class CQueueInvoker : public IInvoker
{
public:
    // Commands still queued run here, so whatever they use must outlive the invoker.
    ~CQueueInvoker() override { Drain(); }
    void Send(ICommand* command, bool deleteIt) override
    {
        // Runs at once on the calling thread, ahead of anything already queued.
        command->Run();
        if (deleteIt)
            delete command;
    }
    void Post(ICommand* command, bool deleteIt) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A command posted without `deleteIt` must stay alive until it has run or been revoked.
        m_queue.push_back({command, deleteIt});
    }
    void Revoke(ICommand* command) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Removes every queued entry of this command that the caller still owns. Entries posted
        // with `deleteIt` stay, since the queue is what deletes them after their run.
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [command](const std::pair<ICommand*, bool>& item)
                                     { return item.first == command && !item.second; }),
                      m_queue.end());
    }
    /** Runs every queued command; the number run. */
    int Drain()
    {
        int count = 0;
        for (;;)
        {
            std::pair<ICommand*, bool> next;
            {
                // The lock covers only taking the entry out. The command then runs with the mutex
                // free, so it may call Post or Revoke without deadlock. What it posts is run by
                // the same Drain, so a command that always reposts itself would keep the loop from
                // ending.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return count;
                next = m_queue.front();
                m_queue.pop_front();
            }
            next.first->Run();
            if (next.second)
                delete next.first;
            ++count;
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::pair<ICommand*, bool>> m_queue;
};

// Copies the ids into a sorted set, so tests can compare them whatever the iteration order.
inline std::set<std::string> RegisteredIds(const CObjectRegistry& registry)
{
    std::set<std::string> ids;
    std::unique_ptr<TIterator<const char*>> it(registry.CreateIdIterator());
    for (it->First(); !it->IsAtEnd(); it->Next())
        ids.insert(it->Current());
    return ids;
}

/** Counts notifications. */
class CCountingListener : public IListener
{
public:
    void OnNotify() override { ++count; }
    // Atomic, so notifications may arrive from several threads.
    std::atomic<int> count{0};
};
