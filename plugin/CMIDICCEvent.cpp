#include "plugin/CMIDICCEvent.h"

bool CMIDICCEvent::Store(std::atomic<int32_t>& field, int32_t value)
{
    return field.exchange(value, std::memory_order_acq_rel) != value;
}

void CMIDICCEvent::SetChannel(int32_t channel)
{
    if (Store(m_channel, channel))
    {
        m_listeners.Trigger();
    }
}

void CMIDICCEvent::SetNumber(int32_t number)
{
    if (Store(m_number, number))
    {
        m_listeners.Trigger();
    }
}

void CMIDICCEvent::SetValue(int32_t value)
{
    if (Store(m_value, value))
    {
        m_listeners.Trigger();
    }
}

bool CMIDICCEvent::StoreAll(const IMIDICCEvent& other)
{
    // Read the source first: it may be this very event.
    const int32_t channel = other.GetChannel();
    const int32_t number = other.GetNumber();
    const int32_t value = other.GetValue();
    bool changed = Store(m_channel, channel);
    changed = Store(m_number, number) || changed;
    changed = Store(m_value, value) || changed;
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
