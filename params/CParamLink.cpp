/*
 * Carries a source parameter's value changes and edit gestures over to a target. The watch's
 * callbacks enter at Arrive, which either queues the step on a per-thread chain or runs it through
 * Perform and RunStep. A value step ends in Update, where Map turns the source value into a target
 * value. Links in a row are thus worked off by one loop in the first Arrive instead of nesting.
 * m_cached, the source value last taken over, is both the base for relative mode and the reference
 * for recognising repeated notifications.
 */
#include "params/CParamLink.h"

#include "params/CFunctionsLibrary.h"
#include "params/CRestoredValues.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

#include <algorithm>
#include <cstddef>
#include <vector>

/**
 * The queue of a thread's chain: steps that wait for the step under way to
 * return, and marks that end a step once everything it queued has run.
 * `writing` is the notifier through which the step under way reaches the
 * links that follow it.
 */
struct CParamLink::SChain
{
    struct SEntry
    {
        /** Null once the link is gone. */
        CParamLink* link;
        EStep step;
        /** The end of the link's step, rather than a step to run. */
        bool ends;
    };

    static SChain& OfThisThread()
    {
        thread_local SChain chain;
        return chain;
    }

    void Push(CParamLink* link, EStep step, bool ends)
    {
        entries.push_back(SEntry{link, step, ends});
        // The count lets the destructor skip the search when no entry names the link.
        ++link->m_queued;
    }

    std::vector<SEntry> entries;
    const INotifier* writing = nullptr;
};

CParamLink::CParamLink(INonModifiableParam* source, IParam* target)
    : m_function(TParamFunction<CFunctionsLibrary::Identity>::GetInstance()), m_source(source),
      m_target(target)
{
}

CParamLink::~CParamLink()
{
    SetListening(false);
    // Entries are blanked rather than erased, because the loop in Arrive compares the number of
    // entries with its base and must still pop them.
    if (m_queued > 0)
    {
        for (SChain::SEntry& entry : SChain::OfThisThread().entries)
        {
            if (entry.link == this)
            {
                entry.link = nullptr;
            }
        }
    }
}

void CParamLink::SetSource(INonModifiableParam* source)
{
    // Switching off has to come while the old source is still set: without a source SetListening
    // only stores the flag and would leave the watch attached.
    const bool enabled = m_enabled;
    SetEnabled(false);
    m_source = source;
    if (m_source != nullptr)
    {
        SetEnabled(enabled);
    }
}

void CParamLink::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    SetListening(enabled);
    m_enabledListeners.Trigger();
}

void CParamLink::SetListening(bool listening)
{
    if (m_source == nullptr)
    {
        m_enabled = listening;
        return;
    }
    if (!listening)
    {
        m_watch.Detach();
        m_enabled = false;
        return;
    }
    m_enabled = true;
    // A repeated call with true keeps the attachment and the cached value.
    if (m_watch.IsAttached())
    {
        return;
    }
    m_watch.Attach(m_source);
    // Makes RunStep compare the first value notification with the value cached below, whatever the
    // rules say.
    m_justAttached = true;
    m_cached = m_source->GetValue();
    if (!m_triggerOnModify)
    {
        // In relative mode the cache already holds the current source value, so this moves the
        // target by no more than rounding.
        Update();
    }
}

void CParamLink::SetState(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    if (m_enabled && !m_triggerOnModify)
    {
        Update();
    }
    m_reverseListeners.Trigger();
}

void CParamLink::SetDiffMode(bool diff)
{
    if (diff == m_diff)
    {
        return;
    }
    m_diff = diff;
    if (m_enabled && !diff)
    {
        Update();
    }
}

void CParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    if (m_enabled && !m_triggerOnModify)
    {
        Update();
    }
}

void CParamLink::SetResponseFunction(IParamFunction* function)
{
    m_function = function != nullptr ? function : TParamFunction<CFunctionsLibrary::Identity>::GetInstance();
    if (m_enabled && !m_triggerOnModify)
    {
        Update();
    }
}

void CParamLink::ReleaseHold()
{
    if (!m_hold)
    {
        return;
    }
    // Must be cleared before listening again, since Update returns at once while the hold is set.
    m_hold = false;
    if (m_enabled)
    {
        // SetListening rather than SetEnabled, so the listeners of the enabled state hear nothing
        // of the switch.
        SetListening(false);
        SetListening(true);
    }
}

void CParamLink::Detach()
{
    m_target = nullptr;
    SetListening(false);
    // Cleared last, because SetListening detaches the watch only while a source is set.
    m_source = nullptr;
}

// Needs a target, and when normalising a source too; Update checks both first. With a source range
// of 0 to 10, a target range of 100 to 200 and Identity, 2.5 becomes 0.25 and then 125, or 175
// when reversed.
float CParamLink::Map(float x) const
{
    const IParamInfo* to = static_cast<const IParamValue*>(m_target)->GetInfo();
    const float minT = to->GetMin();
    const float maxT = to->GetMax();
    if (m_normalized)
    {
        const IParamInfo* from = m_source->GetInfo();
        const float minS = from->GetMin();
        const float maxS = from->GetMax();
        float u = x - minS;
        // An empty source range would divide by zero; the plain offset from its minimum is used
        // instead.
        if (maxS != minS)
        {
            u /= maxS - minS;
        }
        float y = m_function->GetValue(u);
        if (m_reverse)
        {
            y = 1.0f - y;
        }
        return minT + (maxT - minT) * y;
    }
    const float y = m_function->GetValue(x);
    // Reversal here mirrors the value within the target range: with 0 to 10, 3 becomes 7.
    return m_reverse ? minT + maxT - y : y;
}

void CParamLink::Update()
{
    if (m_hold || m_source == nullptr)
    {
        return;
    }
    const float v = m_source->GetValue();
    if (m_target != nullptr && (m_restored == nullptr || !m_restored->Holds(m_target)))
    {
        if (m_diff)
        {
            // With Identity and no normalisation, a target at 10 moves to 13 when the source goes
            // from 2 to 5. A change made to the target by others is kept.
            m_target->SetValue(m_target->GetValue() + Map(v) - Map(m_cached));
        }
        else
        {
            m_target->SetValue(Map(v));
        }
    }
    // The cache follows even when no target was written, so the next relative step does not make
    // up for this change.
    m_cached = v;
}

INotifier* CParamLink::GetTargetNotifier(EStep step) const
{
    if (m_target == nullptr)
    {
        return nullptr;
    }
    switch (step)
    {
    case kValueStep:
        return static_cast<IObservable*>(m_target)->GetChangeNotifier();
    case kBeginStep:
        return static_cast<IChangeState*>(m_target)->GetBeginChangeNotifier();
    default:
        return static_cast<IChangeState*>(m_target)->GetEndChangeNotifier();
    }
}

INotifier* CParamLink::GetSourceNotifier(EStep step) const
{
    switch (step)
    {
    case kValueStep:
        return m_watch.GetChangeNotifier();
    case kBeginStep:
        return m_watch.GetBeginNotifier();
    default:
        return m_watch.GetEndNotifier();
    }
}

void CParamLink::Arrive(EStep step)
{
    if (m_running[step] > 0)
    {
        return;
    }
    SChain& chain = SChain::OfThisThread();
    // The source speaks through the very notifier that the step under way writes to, so this call
    // comes from inside that write and has to wait.
    if (chain.writing != nullptr && chain.writing == GetSourceNotifier(step))
    {
        chain.Push(this, step, false);
        return;
    }
    // A nested call that was not queued works off only the entries above this mark and leaves the
    // rest to the outer loop.
    const size_t base = chain.entries.size();
    Perform(step, chain);
    while (chain.entries.size() > base)
    {
        // Taken by value, because later pushes may reallocate the vector.
        const SChain::SEntry entry = chain.entries.back();
        chain.entries.pop_back();
        if (entry.link == nullptr)
        {
            continue;
        }
        --entry.link->m_queued;
        if (entry.ends)
        {
            --entry.link->m_running[entry.step];
            continue;
        }
        // Under way until what it queues has run, as a nested call would be.
        ++entry.link->m_running[entry.step];
        // The end mark goes in below whatever Perform queues, so it is popped after those steps.
        // If this link queues a second one, the second runs through to its own mark before this
        // link's count drops.
        chain.Push(entry.link, entry.step, true);
        entry.link->Perform(entry.step, chain);
    }
}

void CParamLink::Perform(EStep step, SChain& chain)
{
    // The destructor puts the outer notifier back on every way out, so an enclosing step goes on
    // recognising its own followers.
    struct SWriting
    {
        SChain& chain;
        const INotifier* outer;
        ~SWriting() { chain.writing = outer; }
    } writing{chain, chain.writing};
    const size_t first = chain.entries.size();
    chain.writing = GetTargetNotifier(step);
    RunStep(step);
    // The queue runs from its end: the step the notifier reached first goes last into it.
    std::reverse(chain.entries.begin() + static_cast<std::ptrdiff_t>(first), chain.entries.end());
}

void CParamLink::RunStep(EStep step)
{
    if (!m_watch.IsAttached())
    {
        return;
    }
    if (step == kBeginStep || step == kEndStep)
    {
        if (m_target != nullptr)
        {
            if (step == kBeginStep)
            {
                m_target->BeginChange();
            }
            else
            {
                m_target->EndChange();
            }
        }
        return;
    }
    const bool firstSinceAttached = m_justAttached;
    // Cleared by the first value notification even if the comparison below then drops it.
    m_justAttached = false;
    const bool compared =
        m_rules.sourceNotification == SLinkRules::ESourceNotification::ChangedValue || firstSinceAttached;
    if (compared && m_source != nullptr && m_source->GetValue() == m_cached)
    {
        return;
    }
    Update();
}
