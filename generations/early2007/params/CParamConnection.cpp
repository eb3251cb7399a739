/*
 * Keeps two parameters in step by writing a mapped value to one end when the other changes, then
 * correcting the source if the target kept something else. Values move only while both ends are
 * set and no hold is on. Connecting starts the watches, sends the first end's value to the second
 * and records both results, against which Changed later compares notifications. The mapping is
 * either scaled over both ranges or applied to the plain values.
 */
#include "generations/early2007/params/CParamConnection.h"

#include "params/CFunctionsLibrary.h"
#include "params/CRestoredValues.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

namespace early2007
{
namespace
{
IParamFunction* Identity()
{
    return TParamFunction<CFunctionsLibrary::Identity>::GetInstance();
}

// The cast is unchecked, so both ends must be IParamValue objects.
const IParamInfo* InfoOf(const IParam* parameter)
{
    return static_cast<const IParamValue*>(parameter)->GetInfo();
}

float Limited(float value, const IParamInfo* info)
{
    if (value < info->GetMin())
    {
        return info->GetMin();
    }
    return value > info->GetMax() ? info->GetMax() : value;
}
} // namespace

CParamConnection::CParamConnection(IParam* first, IParam* second)
    : m_first(first), m_second(second), m_function(Identity()), m_inverse(Identity())
{
}

CParamConnection::~CParamConnection()
{
    Attach(false);
}

void CParamConnection::SetFirst(IParam* first)
{
    // The watches leave the old parameter before the pointer is replaced.
    Attach(false);
    m_first = first;
    if (m_enabled)
    {
        Connect();
    }
}

void CParamConnection::SetSecond(IParam* second)
{
    Attach(false);
    m_second = second;
    if (m_enabled)
    {
        // The transfer still runs from first to second, so a newly set second end takes the first
        // one's value.
        Connect();
    }
}

void CParamConnection::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (enabled)
    {
        Connect();
    }
    else
    {
        Attach(false);
    }
    // Listeners run last and so find the values already transferred.
    m_enabledListeners.Trigger();
}

// Moves no value by itself; the new setting takes effect at the next transfer.
void CParamConnection::SetState(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    m_reverseListeners.Trigger();
}

void CParamConnection::SetResponseFunctions(IParamFunction* function, IParamFunction* inverse)
{
    // Null stands for identity, so the transfers can call both functions unchecked.
    m_function = function != nullptr ? function : Identity();
    m_inverse = inverse != nullptr ? inverse : Identity();
    if (m_enabled)
    {
        Transfer(true, true);
    }
}

void CParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    if (m_enabled)
    {
        Transfer(true, true);
    }
}

void CParamConnection::ReleaseHold()
{
    if (!m_hold)
    {
        return;
    }
    m_hold = false;
    if (m_enabled)
    {
        m_heard[0] = m_heard[1] = true;
        Transfer(true, true);
        Settle();
    }
}

// Leaves m_enabled as it is, so an enabled connection resumes once both ends are set again.
void CParamConnection::Detach()
{
    Attach(false);
    m_first = nullptr;
    m_second = nullptr;
}

void CParamConnection::Connect()
{
    if (m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    Attach(true);
    // Marking both ends as heard keeps Changed from dropping notifications during the transfer;
    // Settle then clears the marks.
    m_heard[0] = m_heard[1] = true;
    Transfer(true, true);
    Settle();
}

void CParamConnection::Settle()
{
    if (m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    m_settled[0] = m_first->GetValue();
    m_settled[1] = m_second->GetValue();
    m_heard[0] = false;
    m_heard[1] = false;
}

void CParamConnection::Changed(bool first)
{
    const int end = first ? 0 : 1;
    const bool heard = m_heard[end];
    m_heard[end] = true;
    const float value = first ? m_first->GetValue() : m_second->GetValue();
    // Drops only the first notification after settling, and only if the value is unchanged. With
    // 0.5 settled, a first report of 0.5 is ignored and a second one transfers.
    if (!heard && value == m_settled[end])
    {
        return;
    }
    Transfer(first, true);
}

void CParamConnection::Attach(bool attach)
{
    if (!attach)
    {
        m_firstWatch.Detach();
        m_secondWatch.Detach();
        return;
    }
    if (m_first == nullptr || m_second == nullptr || m_firstWatch.IsAttached())
    {
        return;
    }
    m_firstWatch.Attach(m_first);
    // One parameter at both ends is heard once: a second watch would start a second chain for the same
    // change.
    if (m_second != m_first)
    {
        m_secondWatch.Attach(m_second);
    }
}

void CParamConnection::Write(IParam* parameter, float value) const
{
    // A parameter held by m_restored keeps its value, so the caller must read back what the target
    // really has.
    if (m_restored == nullptr || !m_restored->Holds(parameter))
    {
        parameter->SetValue(value);
    }
}

void CParamConnection::Transfer(bool forward, bool correct)
{
    if (m_hold || m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    if (m_normalized)
    {
        TransferNormalized(forward, correct);
    }
    else
    {
        TransferPlain(forward);
    }
}

void CParamConnection::TransferNormalized(bool forward, bool correct)
{
    IParam* source = forward ? m_first : m_second;
    IParam* target = forward ? m_second : m_first;
    const IParamInfo* from = InfoOf(source);
    const IParamInfo* to = InfoOf(target);
    float n = source->GetValue() - from->GetMin();
    // An empty range would divide by zero, so n stays the plain distance from the minimum.
    if (from->GetMax() != from->GetMin())
    {
        n /= from->GetMax() - from->GetMin();
    }
    // f in both directions, as the earlier design had it: a round trip from the first ends at f(f(x)) there.
    float e = m_function->GetValue(n);
    if (m_reverse)
    {
        e = 1.0f - e;
    }
    // With identity, 2.5 in 0..10 gives e = 0.25 and becomes 25 in 0..100, or 75 when reversed.
    const float value = to->GetMin() + e * (to->GetMax() - to->GetMin());
    Write(target, value);
    if (correct && target->GetValue() != value)
    {
        // Passing false allows one correction only; two ends that round differently could
        // otherwise answer each other endlessly.
        Transfer(!forward, false);
    }
}

float CParamConnection::Forward(float x) const
{
    // With both ranges 0..10 and identity, 3 maps to 10 - 3 = 7, and Backward returns 0 + (10 - 7)
    // = 3.
    if (m_reverse)
    {
        return InfoOf(m_second)->GetMax() - m_function->GetValue(x - InfoOf(m_first)->GetMin());
    }
    return m_function->GetValue(x);
}

float CParamConnection::Backward(float y) const
{
    if (m_reverse)
    {
        return InfoOf(m_first)->GetMin() + m_inverse->GetValue(InfoOf(m_second)->GetMax() - y);
    }
    return m_inverse->GetValue(y);
}

void CParamConnection::TransferPlain(bool forward)
{
    // The target takes the mapped value within its range; when what it kept maps back to another value than
    // the source's, the source is set to that (a plain set, not a transfer).
    if (forward)
    {
        // With identity, 15 sent to a range of 0..10 is limited to 10; that maps back to 10, so
        // the first end is set to 10 too.
        Write(m_second, Limited(Forward(m_first->GetValue()), InfoOf(m_second)));
        const float expected = Backward(m_second->GetValue());
        if (expected != m_first->GetValue())
        {
            Write(m_first, expected);
        }
    }
    else
    {
        Write(m_first, Limited(Backward(m_second->GetValue()), InfoOf(m_first)));
        const float expected = Forward(m_first->GetValue());
        if (expected != m_second->GetValue())
        {
            Write(m_second, expected);
        }
    }
}

// The begin and end of a change are passed across even during a hold. These four methods need both
// ends set, which Attach checks before it starts watching.
void CParamConnection::FirstBegan()
{
    m_second->BeginChange();
}

void CParamConnection::FirstEnded()
{
    m_second->EndChange();
}

void CParamConnection::SecondBegan()
{
    m_first->BeginChange();
}

void CParamConnection::SecondEnded()
{
    m_first->EndChange();
}
} // namespace early2007
