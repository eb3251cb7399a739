/*
 * Shares one timer of the source among several clients with periods of their own. The source ticks
 * at the greatest common divisor of the periods, and OnNotify adds that base to each entry's
 * elapsed time and calls the clients that are due. Adding or removing a client works the base out
 * again and, while running, registers anew if it changed. A removal during a tick only marks its
 * entry, which Compact erases when the outermost walk ends.
 */
#include "core/CGUITimer.h"

#include "core/CTimerDemand.h"
#include "core/FailureReports.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace
{

constexpr int32_t kStep = 10;
constexpr const char* kClientCall = "a timer's client";

/** Rounds up to a multiple of 10 ms, at least 10 ms (and at most the largest multiple that fits). */
int32_t RoundPeriod(int32_t periodMs)
{
    if (periodMs < kStep)
    {
        return kStep;
    }
    // 25 gives 34 / 10 * 10 = 30. The sum is 64 bits wide, so a period near the int32_t limit
    // cannot overflow.
    int64_t rounded = (static_cast<int64_t>(periodMs) + kStep - 1) / kStep * kStep;
    int64_t largest = std::numeric_limits<int32_t>::max() / kStep * kStep;
    return static_cast<int32_t>(std::min(rounded, largest));
}

} // namespace

CGUITimer::CGUITimer(ITimerSource* source) : m_source(source) {}

CGUITimer::~CGUITimer()
{
    // The flag lives on the stack of a running OnNotify and tells it to leave the members alone.
    if (m_destroyed != nullptr)
    {
        *m_destroyed = true;
    }
    if (m_registered && m_source != nullptr)
    {
        IListener* self = this;
        m_source->RemoveTimer(self, false);
    }
}

void CGUITimer::AddTimer(int32_t periodMs, IListener* listener)
{
    AddDemandTimer(periodMs, listener, nullptr);
}

void CGUITimer::AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand)
{
    int32_t period = RoundPeriod(periodMs);
    m_entries.push_back(Entry{listener, 0, period, false, demand});
    // With a base of 20, a new period of 30 lowers the base to 10, which divides both.
    int32_t base = m_base == -1 ? period : std::gcd(m_base, period);
    if (base == 0)
    {
        base = kStep;
    }
    if (base != m_base)
    {
        m_base = base;
        if (m_running)
        {
            Restart();
        }
    }
}

void CGUITimer::RemoveTimer(IListener*& listener, bool deleteIt)
{
    IListener* target = listener;
    auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [target](const Entry& entry) { return !entry.removed && entry.listener == target; });
    if (found != m_entries.end())
    {
        if (m_walks > 0)
        {
            found->removed = true;
        }
        else
        {
            m_entries.erase(found);
        }
    }
    if (deleteIt && target != nullptr)
    {
        delete target;
    }

    int32_t base = -1;
    for (const Entry& entry : m_entries)
    {
        if (!entry.removed)
        {
            base = base == -1 ? entry.period : std::gcd(base, entry.period);
        }
    }
    // m_running stays as it is, so the next client added to a running timer registers it again
    // through Restart.
    if (base == -1)
    {
        IListener* self = this;
        m_source->RemoveTimer(self, false);
        m_registered = false;
        m_base = -1;
        return;
    }
    base = std::max(base, kStep);
    if (base != m_base)
    {
        m_base = base;
        if (m_running)
        {
            Restart();
        }
    }
}

void CGUITimer::OnNotify()
{
    // A client may cause a nested tick. The destructor sets only the innermost flag, and each walk
    // passes it to the one outside.
    bool destroyed = false;
    bool* outer = m_destroyed;
    m_destroyed = &destroyed;
    ++m_walks;
    // Clients added during the tick wait for the next one; the base is the one that ticked.
    const size_t count = m_entries.size();
    const int32_t base = m_base;
    for (size_t i = 0; i < count; ++i)
    {
        Entry& entry = m_entries[i];
        if (entry.removed)
        {
            continue;
        }
        entry.elapsed += base;
        if (entry.elapsed < entry.period)
        {
            continue;
        }
        // Cleared before the call, so that a nested tick does not find the same client due again.
        entry.elapsed = 0;
        // A client with a demand keeps its beat and skips the beats nothing asked for.
        if (entry.demand != nullptr && !entry.demand->Take())
        {
            continue;
        }
        try
        {
            entry.listener->OnNotify();
        }
        catch (...)
        {
            // A client that throws gives up its tick; the others still get theirs. One that destroyed the
            // timer before it threw is reported all the same.
            if (destroyed)
            {
                // m_failures went with the timer, so the report cannot go through it.
                FailureReports::Report(kClientCall, FailureReports::CurrentMessage());
            }
            else
            {
                m_failures.ReportCurrent(0, kClientCall);
            }
        }
        if (destroyed)
        {
            if (outer != nullptr)
            {
                *outer = true;
            }
            return;
        }
    }
    --m_walks;
    m_destroyed = outer;
    if (m_walks == 0)
    {
        Compact();
    }
}

bool CGUITimer::GetValue() const
{
    return m_running;
}

INotifier* CGUITimer::GetChangeNotifier()
{
    return &m_runningListeners;
}

void CGUITimer::SetValue(bool running)
{
    if (running == m_running)
    {
        return;
    }
    m_running = running;
    IListener* self = this;
    if (running)
    {
        // Without clients there is no period to register; only the running state is kept.
        if (m_base != -1)
        {
            m_source->AddTimer(m_base, self);
            m_registered = true;
        }
    }
    else
    {
        m_source->RemoveTimer(self, false);
        m_registered = false;
    }
    m_runningListeners.Trigger();
}

// SetValue ignores an unchanged value, hence off and then on; the running listeners are triggered
// both times.
void CGUITimer::Restart()
{
    SetValue(false);
    SetValue(true);
}

void CGUITimer::Compact()
{
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.removed; }),
        m_entries.end());
}
