/*
 * Drives a set of targets from the combined value of a set of sources. Each joined source has
 * three callbacks, which pass its notifications on to OnBegin, OnEnd or Propagate and name the
 * source that spoke. Propagate reduces the source values to one through the mux function and the
 * response function, then writes the result to the targets. A null source there means that no
 * single source caused the pass, as on enabling. The flags m_propagating, m_passingBegin and
 * m_passingEnd stop a pass from starting again inside itself when a target feeds back into a
 * source.
 */
#include "params/CParamMultiLink.h"

#include "core/IListener.h"
#include "core/INotifier.h"
#include "params/CFunctionsLibrary.h"
#include "params/CRestoredValues.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

#include <cstring>

namespace
{
/** Whether a source and a target are one object, whichever of its interfaces each is seen through. */
bool IsSameObject(const INonModifiableParam* source, const IParam* target)
{
    // A dynamic_cast to void gives the address of the complete object, so pointers to different
    // bases of one parameter compare equal. A null source matches no target.
    return source != nullptr && dynamic_cast<const void*>(source) == dynamic_cast<const void*>(target);
}
} // namespace

/** One of a source's three subscriptions: tells the link which source spoke. */
class CParamMultiLink::CSourceCallback : public IListener
{
public:
    enum EKind
    {
        Begin,
        End,
        Value
    };

    CSourceCallback(CParamMultiLink* link, INonModifiableParam* source, EKind kind)
        : m_link(link), m_source(source), m_kind(kind), m_seen(source->GetValue())
    {
    }

    void OnNotify() override
    {
        switch (m_kind)
        {
        case Begin:
            m_link->OnBegin(m_source);
            break;
        case End:
            m_link->OnEnd(m_source);
            break;
        case Value:
        {
            // By the rules, only a change since the source last spoke (or joined), or any notification but
            // a first one that repeats the value the source joined with: a notification that comes late or
            // twice for one change writes nothing over a value set since.
            const float value = m_source->GetValue();
            const bool compared =
                m_link->m_rules.sourceNotification == SLinkRules::ESourceNotification::ChangedValue ||
                m_first;
            m_first = false;
            if (compared && value == m_seen)
            {
                break;
            }
            // Stored before the targets are written, so a notification that comes back during the
            // write is compared with the new value.
            m_seen = value;
            m_link->Propagate(m_source);
            break;
        }
        }
    }

private:
    CParamMultiLink* m_link;
    INonModifiableParam* m_source;
    EKind m_kind;
    float m_seen;
    /** No value notification was heard since the source joined. */
    bool m_first = true;
};

float CParamMultiLink::MuxMax(const float* values, int32_t count)
{
    if (count <= 0)
    {
        return 0.0f;
    }
    // Starting from the first value instead of 0 keeps negative inputs right: -3 and -1 give -1.
    // An empty input gives 0.
    float result = values[0];
    for (int32_t i = 1; i < count; ++i)
    {
        if (values[i] > result)
        {
            result = values[i];
        }
    }
    return result;
}

float CParamMultiLink::MuxMin(const float* values, int32_t count)
{
    if (count <= 0)
    {
        return 0.0f;
    }
    float result = values[0];
    for (int32_t i = 1; i < count; ++i)
    {
        if (values[i] < result)
        {
            result = values[i];
        }
    }
    return result;
}

// Values 1, 2 and 6 give 3; the early return for an empty input avoids dividing by zero.
float CParamMultiLink::MuxMean(const float* values, int32_t count)
{
    if (count <= 0)
    {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        sum += values[i];
    }
    return sum / static_cast<float>(count);
}

float CParamMultiLink::MuxNegMax(const float* values, int32_t count)
{
    // The maximum is negated, not the inputs: 1 and 3 give -3, whereas the maximum of -1 and -3
    // would be -1.
    return -MuxMax(values, count);
}

float CParamMultiLink::MuxNegMin(const float* values, int32_t count)
{
    return -MuxMin(values, count);
}

float CParamMultiLink::MuxNegMean(const float* values, int32_t count)
{
    return -MuxMean(values, count);
}

CParamMultiLink::MuxFunction CParamMultiLink::FindMuxFunction(const char* keyword)
{
    // A null or unknown keyword stands for the mean.
    return FindMuxFunction(keyword, &MuxMean);
}

// Keywords must match exactly, including case. The fallback is returned as given, so a caller can
// pass null to detect an unknown keyword.
CParamMultiLink::MuxFunction CParamMultiLink::FindMuxFunction(const char* keyword, MuxFunction otherwise)
{
    static const struct
    {
        const char* keyword;
        MuxFunction function;
    } s_table[] = {{"max", &MuxMax},     {"min", &MuxMin},       {"-max", &MuxNegMax},
                   {"-min", &MuxNegMin}, {"-mean", &MuxNegMean}, {"mean", &MuxMean}};
    if (keyword != nullptr)
    {
        for (const auto& entry : s_table)
        {
            if (std::strcmp(entry.keyword, keyword) == 0)
            {
                return entry.function;
            }
        }
    }
    return otherwise;
}

CParamMultiLink::CParamMultiLink() : m_function(TParamFunction<CFunctionsLibrary::Identity>::GetInstance()) {}

CParamMultiLink::~CParamMultiLink()
{
    SetEnabled(false);
    RemoveAllSources();
}

// New callbacks are made on each joining, so the value last seen and the first-notification flag
// start afresh. Their pointers are kept in the Source because Leave needs them to unsubscribe.
void CParamMultiLink::Join(Source& source)
{
    source.begin = new CSourceCallback(this, source.parameter, CSourceCallback::Begin);
    source.end = new CSourceCallback(this, source.parameter, CSourceCallback::End);
    source.value = new CSourceCallback(this, source.parameter, CSourceCallback::Value);
    source.parameter->GetBeginChangeNotifier()->AddListener(source.begin);
    source.parameter->GetEndChangeNotifier()->AddListener(source.end);
    source.parameter->GetChangeNotifier()->AddListener(source.value);
}

void CParamMultiLink::Leave(Source& source)
{
    source.parameter->GetBeginChangeNotifier()->RemoveListener(source.begin, true);
    source.parameter->GetEndChangeNotifier()->RemoveListener(source.end, true);
    source.parameter->GetChangeNotifier()->RemoveListener(source.value, true);
}

void CParamMultiLink::AddSource(INonModifiableParam* parameter)
{
    if (parameter == nullptr)
    {
        return;
    }
    Source source{parameter, nullptr, nullptr, nullptr};
    if (m_enabled)
    {
        // Joining comes before the push_back, since the vector stores a copy and that copy must
        // hold the callback pointers.
        Join(source);
    }
    m_sources.push_back(source);
    if (m_enabled && !m_triggerOnModify)
    {
        // Naming the new source subjects the pass to its trigger range and skips a target that is
        // the same object.
        Propagate(parameter);
    }
}

void CParamMultiLink::AddTarget(IParam* parameter)
{
    if (parameter == nullptr)
    {
        return;
    }
    m_targets.push_back(parameter);
    if (m_enabled && !m_triggerOnModify)
    {
        // Every target is considered again here, not just the new one.
        Propagate(nullptr);
    }
}

void CParamMultiLink::RemoveAllSources()
{
    for (Source& source : m_sources)
    {
        Leave(source);
    }
    m_sources.clear();
}

void CParamMultiLink::RemoveAllTargets()
{
    m_targets.clear();
}

void CParamMultiLink::ReleaseHold()
{
    ReleaseHoldBySwitching(*this, m_hold);
}

void CParamMultiLink::Detach()
{
    RemoveAllSources();
    RemoveAllTargets();
}

void CParamMultiLink::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    for (Source& source : m_sources)
    {
        if (enabled)
        {
            Join(source);
        }
        else
        {
            Leave(source);
        }
    }
    if (enabled && !m_triggerOnModify)
    {
        Propagate(nullptr);
    }
    // Sent last, when the callbacks are in place and the targets have been written.
    m_enabledListeners.Trigger();
}

void CParamMultiLink::SetState(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    // Only stored: unlike SetNormalized this starts no pass, so the targets follow with the next
    // one. The response function behaves the same way.
    m_reverse = reverse;
    m_reverseListeners.Trigger();
}

void CParamMultiLink::SetResponseFunction(IParamFunction* function)
{
    m_function = function != nullptr ? function : TParamFunction<CFunctionsLibrary::Identity>::GetInstance();
}

void CParamMultiLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    if (m_enabled && !m_triggerOnModify)
    {
        Propagate(nullptr);
    }
}

void CParamMultiLink::SetTriggerMin(float value)
{
    // Until a bound is set, its side of the trigger range stays open.
    m_triggerMin = value;
    m_hasTriggerMin = true;
}

void CParamMultiLink::SetTriggerMax(float value)
{
    m_triggerMax = value;
    m_hasTriggerMax = true;
}

// With a range of 20 to 40, 25 gives 0.25. An empty range gives the plain offset from the minimum,
// which avoids dividing by zero.
float CParamMultiLink::Normalised(const IParamValue* parameter) const
{
    const IParamInfo* info = parameter->GetInfo();
    const float min = info->GetMin();
    const float range = info->GetMax() - min;
    const float v = parameter->GetValue() - min;
    return range != 0.0f ? v / range : v;
}

// Both bounds are inclusive, and null passes because there is no value to test. When normalising,
// the bounds are compared with the position within the parameter's range: bounds 0.2 and 0.8 let
// 25 in a range of 20 to 40 pass, but not 38.
bool CParamMultiLink::PassesTrigger(const IParamValue* parameter) const
{
    if (parameter == nullptr)
    {
        return true;
    }
    const float v = m_normalized ? Normalised(parameter) : parameter->GetValue();
    return !((m_hasTriggerMin && v < m_triggerMin) || (m_hasTriggerMax && v > m_triggerMax));
}

float CParamMultiLink::Aggregate()
{
    // A member buffer is reused, as clearing a vector keeps its capacity and later passes seldom
    // need to allocate.
    m_values.clear();
    for (const Source& source : m_sources)
    {
        m_values.push_back(m_normalized ? Normalised(source.parameter) : source.parameter->GetValue());
    }
    // The sources are combined first and the response function sees only the result: 0.2 and 0.6
    // under the mean reach it as 0.4.
    float r = m_function->GetValue(m_mux(m_values.data(), static_cast<int32_t>(m_values.size())));
    if (m_normalized)
    {
        // Clamped before the reversal, so that 1 - r also stays between 0 and 1.
        r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    }
    return m_reverse ? 1.0f - r : r;
}

void CParamMultiLink::Propagate(INonModifiableParam* source)
{
    // Checked before m_propagating is set, so a nested call returns without clearing the flag of
    // the pass under way.
    if (m_hold || !PassesTrigger(source) || m_propagating)
    {
        return;
    }
    m_propagating = true;
    // With no sources or no mux function nothing is written, but control still reaches the line
    // that clears the flag.
    if (!m_sources.empty() && m_mux != nullptr)
    {
        const float r = Aggregate();
        // When no source is named and a trigger bound is set, only targets whose own value lies
        // outside the trigger range are written.
        const bool onlyOutside = source == nullptr && (m_hasTriggerMin || m_hasTriggerMax);
        // A target written below may add or remove targets through its listeners; walk a copy.
        const std::vector<IParam*> targets(m_targets);
        for (IParam* target : targets)
        {
            // Passes over a target that is the speaking source itself, one already inside the
            // trigger range in that case, and one whose value a restore holds.
            if (IsSameObject(source, target) || (onlyOutside && PassesTrigger(target)) ||
                (m_restored != nullptr && m_restored->Holds(target)))
            {
                continue;
            }
            if (m_normalized)
            {
                const IParamInfo* info = static_cast<const IParamValue*>(target)->GetInfo();
                // Spreads r over each target's own range: with 10 to 30, 0.25 becomes 15.
                target->SetValue(info->GetMin() + (info->GetMax() - info->GetMin()) * r);
            }
            else
            {
                target->SetValue(r);
            }
        }
    }
    m_propagating = false;
}

void CParamMultiLink::OnBegin(INonModifiableParam* source)
{
    // Begin and end have separate flags, so an end raised while a begin is being passed on still
    // gets through. Neither the hold nor the trigger range is consulted for gestures.
    if (m_passingBegin)
    {
        return;
    }
    m_passingBegin = true;
    for (IParam* target : m_targets)
    {
        if (!IsSameObject(source, target))
        {
            target->BeginChange();
        }
    }
    m_passingBegin = false;
}

void CParamMultiLink::OnEnd(INonModifiableParam* source)
{
    if (m_passingEnd)
    {
        return;
    }
    m_passingEnd = true;
    for (IParam* target : m_targets)
    {
        // The same test as in OnBegin, so a target that was spared the begin as the source itself
        // gets no unmatched end.
        if (!IsSameObject(source, target))
        {
            target->EndChange();
        }
    }
    m_passingEnd = false;
}
