#pragma once

#include "core/CDeferredListenerList.h"
#include "plugin/IMIDICCEvent.h"

#include <atomic>
#include <cstdint>

/**
 * A control-change event that notifies its listeners when it changes.
 *
 * One writer thread at a time (the audio thread in the effect); the fields
 * are atomics so other threads read them without a lock, each field whole
 * (a reader on another thread may see a later message's channel beside an
 * earlier message's number; listeners, which run after the stores, see one
 * message). ReadMessage reads all three of one message: the writer counts
 * its stores (odd while it writes) and the reader reads again when the count
 * moved, so the writer never waits. Listeners may be added and removed on any thread. The setters
 * and Assign run them on the writer's thread; AssignDeferred (the audio
 * thread's form) only marks the change, and DeliverChange runs them later
 * on a thread that may wait. Listeners must be short (they post, they do
 * not draw).
 */
class CMIDICCEvent : public IMIDICCEvent
{
public:
    CMIDICCEvent() = default;
    CMIDICCEvent(const CMIDICCEvent&) = delete;
    CMIDICCEvent& operator=(const CMIDICCEvent&) = delete;
    ~CMIDICCEvent() override = default;

    int32_t GetChannel() const override { return m_channel.load(std::memory_order_acquire); }
    int32_t GetNumber() const override { return m_number.load(std::memory_order_acquire); }
    int32_t GetValue() const override { return m_value.load(std::memory_order_acquire); }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    void ReadMessage(int32_t& channel, int32_t& number, int32_t& value) const override;

    /** Each setter stores and notifies only when the value differs from the stored one. */
    void SetChannel(int32_t channel);
    void SetNumber(int32_t number);
    void SetValue(int32_t value);
    /** Copies channel, number and value; notifies once when any of them differed. */
    void Assign(const IMIDICCEvent& other);
    /**
     * Audio thread: copies like Assign, but notifies nobody; a difference is
     * marked for DeliverChange. Never locks or allocates.
     */
    void AssignDeferred(const IMIDICCEvent& other);
    /** Not on the audio thread: notifies once of the changes marked since the last call; true when any. */
    bool DeliverChange();
    /** The demand (not owned) of the timer that delivers: AssignDeferred requests it. */
    void SetDeliveryDemand(CTimerDemand* demand) { m_listeners.SetDemand(demand); }

private:
    /** Stores the value; true when it differed. */
    static bool Store(std::atomic<int32_t>& field, int32_t value);
    /** Bracket every store, so that ReadMessage can tell a message it read whole. */
    void BeginStore();
    void EndStore();
    /** Stores all three fields; true when any differed. */
    bool StoreAll(const IMIDICCEvent& other);

    /** Odd while a store runs. */
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<int32_t> m_channel{0};
    std::atomic<int32_t> m_number{0};
    std::atomic<int32_t> m_value{0};
    CDeferredListenerList m_listeners;
};
