#pragma once
#include "core/CDeferredListenerList.h"
#include "core/CLockedListenerList.h"
#include "params/IParam.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IHostParamPort.h"

#include <atomic>
#include <memory>
#include <vector>

class IParamInfoList;

/**
 * One host parameter seen as a parameter object in the description's own
 * units, over the host parameter port: reading it gives the unit value the
 * port holds; setting it goes through the port as automation, so the host
 * follows every value the plug-in side sets:
 * inside an edit gesture as one of its values, outside one (a pad, a key)
 * framed by a begin and an end edit of its own. The host's begin edit of a
 * gesture comes with its first value, so a gesture that sets none (the
 * first click of a double click, a press without a drag) tells the host
 * nothing. While a state is read the values reach the port only.
 *
 * Value listeners never run on the audio thread: a change made there (or on
 * any thread the host may automate from) is only marked, without a lock,
 * and reaches the listeners when the effect delivers its pending changes (on
 * the host's idle calls and from the worker thread every few milliseconds),
 * once however often the value changed meanwhile; GetValue then reads the
 * latest value. A value set through SetValue (the editor's or the model's
 * side, never the audio thread) notifies at once.
 */
class CHostParamBinding : public IParam
{
public:
    /** Host parameter `hostIndex` of `port`, described by entry `listIndex` of `list`; neither is owned. */
    CHostParamBinding(IHostParamPort* port, IParamInfoList* list, int32_t listIndex, int32_t hostIndex);
    CHostParamBinding(const CHostParamBinding&) = delete;
    CHostParamBinding& operator=(const CHostParamBinding&) = delete;
    ~CHostParamBinding() override = default;

    IParamInfo* GetInfo() override;
    const IParamInfo* GetInfo() const override;
    float GetValue() const override;
    void SetValue(float value) override;
    void BeginChange() override;
    void EndChange() override;
    bool IsChanging() const override { return m_editing.load(std::memory_order_relaxed); }
    INotifier* GetChangeNotifier() override { return &m_valueNotifier; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginNotifier; }
    INotifier* GetEndChangeNotifier() override { return &m_endNotifier; }

    /**
     * Tells the host the current value as automation, framed by a begin and
     * an end edit unless a gesture is open: for a change the plug-in side
     * made without going through SetValue (a state it read).
     */
    void ReportToHost();
    /** Off while a state document is read, so restored values are not recorded as automation. */
    void SetAutomationEnabled(bool enabled) { m_automationEnabled = enabled; }
    /** Not on the audio thread: tells the value's listeners now that it changed (a marked change with it). */
    void NotifyValueChanged() { m_valueNotifier.Trigger(); }
    /** Any thread, the audio thread included: marks the value changed; never locks, allocates or notifies. */
    void MarkValueChanged() { m_valueNotifier.Mark(); }
    /** Not on the audio thread: notifies the value's listeners of a marked change; true when there was one.
     */
    bool DeliverValueChange() { return m_valueNotifier.Deliver(); }
    /** The demand (not owned) of the timer that delivers: each mark requests it. */
    void SetDeliveryDemand(CTimerDemand* demand) { m_valueNotifier.SetDemand(demand); }

private:
    std::atomic<bool> m_automationEnabled{true};
    int32_t m_hostIndex;
    int32_t m_listIndex;
    IHostParamPort* m_port;
    IParamInfoList* m_list;
    CDeferredListenerList m_valueNotifier;
    CLockedListenerList m_beginNotifier;
    CLockedListenerList m_endNotifier;
    /** Tells the host the gesture began, once, before its first value. */
    void OpenHostEdit();

    /** A gesture is open: set on the editor's thread, read by a model's links on the worker too. */
    std::atomic<bool> m_editing{false};
    /** The host was told the open gesture began. */
    std::atomic<bool> m_hostEditOpen{false};
};

/** One binding per description of a list; binding k has host index first + k. */
class CHostParamBindings : public IHostParamBindingArray
{
public:
    CHostParamBindings(IParamInfoList& list, IHostParamPort* port, int32_t firstHostIndex);
    int32_t GetCount() const override { return static_cast<int32_t>(m_bindings.size()); }
    IParam* GetAt(int32_t index) override { return GetBinding(index); }
    /** Binding i; null outside 0..count-1. */
    CHostParamBinding* GetBinding(int32_t index) const;
    void SetAutomationEnabled(bool enabled);
    /** Not on the audio thread: delivers the marked change of every binding, in binding order. */
    void DeliverValueChanges();
    void SetDeliveryDemand(CTimerDemand* demand);

private:
    std::vector<std::unique_ptr<CHostParamBinding>> m_bindings;
};
