#include "plugin/CMIDICCEvent.h"

#include <thread>

bool CMIDICCEvent::Store(std::atomic<int32_t>& field, int32_t value)
{
    return field.exchange(value, std::memory_order_seq_cst) != value;
}

// Every access to the counter and the fields is sequentially consistent, so all
// of them fall in one order: a reader that finds the same even count before
// and after its loads read no store of an unfinished message. No fence is
// needed (ThreadSanitizer does not model fences), and on x86 the exchanges are
// locked instructions and the loads plain moves either way.
void CMIDICCEvent::BeginStore()
{
    m_sequence.fetch_add(1, std::memory_order_seq_cst);
}

void CMIDICCEvent::EndStore()
{
    m_sequence.fetch_add(1, std::memory_order_seq_cst);
}

void CMIDICCEvent::ReadMessage(int32_t& channel, int32_t& number, int32_t& value) const
{
    for (;;)
    {
        const uint32_t before = m_sequence.load(std::memory_order_seq_cst);
        if ((before & 1u) != 0)
        {
            // The writer is between its stores; it never waits, so this ends.
            std::this_thread::yield();
            continue;
        }
        channel = m_channel.load(std::memory_order_seq_cst);
        number = m_number.load(std::memory_order_seq_cst);
        value = m_value.load(std::memory_order_seq_cst);
        if (m_sequence.load(std::memory_order_seq_cst) == before)
        {
            return;
        }
    }
}

void CMIDICCEvent::SetChannel(int32_t channel)
{
    BeginStore();
    const bool changed = Store(m_channel, channel);
    EndStore();
    if (changed)
    {
        m_listeners.Trigger();
    }
}

void CMIDICCEvent::SetNumber(int32_t number)
{
    BeginStore();
    const bool changed = Store(m_number, number);
    EndStore();
    if (changed)
    {
        m_listeners.Trigger();
    }
}

void CMIDICCEvent::SetValue(int32_t value)
{
    BeginStore();
    const bool changed = Store(m_value, value);
    EndStore();
    if (changed)
    {
        m_listeners.Trigger();
    }
}

bool CMIDICCEvent::StoreAll(const IMIDICCEvent& other)
{
    // Read the source first: it may be this very event.
    int32_t channel = 0;
    int32_t number = 0;
    int32_t value = 0;
    other.ReadMessage(channel, number, value);
    BeginStore();
    bool changed = Store(m_channel, channel);
    changed = Store(m_number, number) || changed;
    changed = Store(m_value, value) || changed;
    EndStore();
    return changed;
}

void CMIDICCEvent::Assign(const IMIDICCEvent& other)
{
    if (StoreAll(other))
    {
        m_listeners.Trigger();
    }
}

void CMIDICCEvent::AssignDeferred(const IMIDICCEvent& other)
{
    if (StoreAll(other))
    {
        m_listeners.Mark();
    }
}

bool CMIDICCEvent::DeliverChange()
{
    return m_listeners.Deliver();
}
