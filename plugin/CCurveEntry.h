#pragma once

#include "core/CDeferredListenerList.h"
#include "core/CLockedListenerList.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryValueSetter.h"

#include <atomic>
#include <mutex>

/** Whether a writer may wait for the readers of a curve entry. */
enum class ECurvePublishMode
{
    /** The audio thread: when a reader holds the entry, the switch is postponed. */
    NeverWait,
    /** Any other thread: waits until the readers let go. */
    Wait
};

/**
 * One published curve of the plug-in: the curve's description (not owned)
 * and its current function, which readers on any thread copy under the
 * entry's lock (GetFunction). Readers never see the function itself, so the
 * writer can replace it at any time.
 *
 * The writer (one thread at a time: the audio thread, or the thread that
 * changes parameters while the plug-in is suspended) publishes a module's
 * curve function with Publish: it copies the function's values into a spare
 * copy that it alone owns (FunctionValueCopy.h), then swaps the spare with
 * the current copy under the lock. Both copies are made outside the audio
 * thread beforehand (the constructor of CCurveEntryArray, PrepareSpare), so
 * publishing allocates nothing while the curve keeps its class and shape;
 * when the shape changes (a product with another number of factors), the
 * spare is replaced by a clone once, which allocates on the writer's thread.
 * Modules therefore keep the shape of their curve functions fixed while
 * processing (the equalizer's response keeps one factor per slot, a flat one
 * for an inactive stage). With ECurvePublishMode::NeverWait the
 * writer never waits: if a reader is copying at that moment, the switch is
 * left pending until the next Publish or RetryPublish.
 *
 * Value listeners run after the lock is released: on the writer's thread
 * for SetFunction and a Wait publication; a NeverWait publication (the audio
 * thread) only marks the change, without a lock, and DeliverChange, called
 * off the audio thread, hands it to the listeners later, once however often
 * the function changed meanwhile.
 *
 * The entry knows whether anything reads it: a value listener (an editor or
 * a model mirroring the curve) or a copy asked for since the writer last
 * looked (IsWanted). The writer computes and publishes only wanted curves.
 */
class CCurveEntry : public virtual ICurveEntry, public virtual ICurveEntryValueSetter
{
public:
    explicit CCurveEntry(ICurveInfo* info = nullptr);
    /** The same description and copies of the other's current function; listener lists of its own. */
    CCurveEntry(const CCurveEntry& other);
    CCurveEntry& operator=(const CCurveEntry&) = delete;
    ~CCurveEntry() override;

    ICurveInfo* GetInfo() override { return m_info; }
    const ICurveInfo* GetInfo() const override { return m_info; }
    IParamFunction* GetValue() const override { return GetFunction(); }
    void SetValue(const IParamFunction* function) override { SetFunction(function); }
    /** Value listeners count as readers of the curve while they are registered. */
    INotifier* GetChangeNotifier() override { return &m_valueNotifier; }

    INotifier* GetBeginChangeNotifier() override { return &m_beginNotifier; }
    INotifier* GetEndChangeNotifier() override { return &m_endNotifier; }
    bool IsChanging() const override { return m_changing.load(std::memory_order_acquire); }
    /** Any thread; nothing while a change is open, else opens it and notifies. */
    void BeginChange() override;
    /** Any thread; nothing while no change is open, else closes it and notifies. */
    void EndChange() override;

    /**
     * Any thread: a new copy of the current function, owned by the caller;
     * null when there is none. Asking marks the curve wanted, so the writer
     * brings it up to date at its next refresh.
     */
    IParamFunction* GetFunction() const;
    /**
     * Writer side, without a lock (the audio thread): whether the curve has
     * value listeners or was asked for since the last call, which takes the ask.
     */
    bool IsWanted() const
    {
        return m_valueNotifier.HasListeners() || m_asked.exchange(false, std::memory_order_relaxed);
    }
    /**
     * Writer side, not the audio thread (it allocates): the current function
     * becomes a clone of `function` (null is ignored), then the value
     * listeners are notified. A pending publication is dropped.
     */
    void SetFunction(const IParamFunction* function);

    /**
     * Writer side: `function` (the module's own, read on this thread only)
     * becomes the current function, as a copy. True when it is current now;
     * false when the switch is pending (NeverWait and a reader held the lock).
     */
    bool Publish(const IParamFunction& function, ECurvePublishMode mode);
    /** Writer side: completes a pending switch; true when nothing is pending any more. */
    bool RetryPublish(ECurvePublishMode mode);
    /** Writer side. */
    bool IsPublishPending() const { return m_pending; }
    /**
     * Any thread but the audio thread: notifies the value listeners of a
     * switch that a NeverWait publication made; true when there was one.
     */
    bool DeliverChange();
    /** The demand (not owned) of the timer that delivers: a NeverWait publication requests it. */
    void SetDeliveryDemand(CTimerDemand* demand) { m_valueNotifier.SetDemand(demand); }
    /** Writer side, outside the audio thread: prepares the spare copy for functions shaped like `function`.
     */
    void PrepareSpare(const IParamFunction& function);

private:
    /** The value listeners, counted so that the writer can tell without the list's lock whether any are
     * there. */
    class CCountedListenerList : public CDeferredListenerList
    {
    public:
        void AddListener(IListener* listener) override;
        void RemoveListener(IListener* listener) override;
        void RemoveListener(IListener*& listener, bool destroy) override;
        bool HasListeners() const { return m_count.load(std::memory_order_relaxed) > 0; }

    private:
        std::atomic<int32_t> m_count{0};
    };

    /** Makes the spare current when a switch is pending. */
    bool SwapIn(ECurvePublishMode mode);

    mutable std::mutex m_lock;
    /** What readers copy; guarded by m_lock. */
    IParamFunction* m_current = nullptr;
    /** The writer's copy; never touched by readers. */
    IParamFunction* m_spare = nullptr;
    /** The spare holds a newer function than the current one (writer side). */
    bool m_pending = false;
    ICurveInfo* m_info;
    CCountedListenerList m_valueNotifier;
    mutable std::atomic<bool> m_asked{false};
    CLockedListenerList m_beginNotifier;
    CLockedListenerList m_endNotifier;
    std::atomic<bool> m_changing{false};
};
