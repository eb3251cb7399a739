/*
 * Keeps two parameters in step by reacting to change callbacks from a watch on each. Both watches
 * lead to Propagate, which converts the moved side's value with Map, writes it to the other side
 * and refreshes the cached pair that relative mode measures from. SetListening attaches the
 * watches and makes the first push. Setters that alter the mapping push the first's value again
 * while the connection is enabled.
 */
#include "params/CParamConnection.h"

#include "params/CFunctionsLibrary.h"
#include "params/CRestoredValues.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

namespace
{
IParamFunction* IdentityFunction()
{
    return TParamFunction<CFunctionsLibrary::Identity>::GetInstance();
}

const IParamInfo* InfoOf(const IParam* parameter)
{
    return static_cast<const IParamValue*>(parameter)->GetInfo();
}
} // namespace

CParamConnection::CParamConnection(IParam* first, IParam* second)
    : m_first(first), m_second(second), m_function(IdentityFunction()), m_inverse(IdentityFunction())
{
}

CParamConnection::~CParamConnection()
{
    Attach(false);
}

void CParamConnection::SetFirst(IParam* first)
{
    // SetListening(false) clears m_enabled, so the flag is saved first. The watches must come off
    // before the pointer changes. With null the flag is not put back, so the connection stays
    // disabled.
    const bool enabled = m_enabled;
    SetListening(false);
    m_first = first;
    if (m_first != nullptr)
    {
        SetListening(enabled);
    }
}

void CParamConnection::SetSecond(IParam* second)
{
    const bool enabled = m_enabled;
    SetListening(false);
    m_second = second;
    if (m_second != nullptr)
    {
        SetListening(enabled);
    }
}

void CParamConnection::SetEnabled(bool enabled)
{
    const bool before = m_enabled;
    SetListening(enabled);
    if (m_enabled != before)
    {
        m_enabledListeners.Trigger();
    }
}

void CParamConnection::Attach(bool attach)
{
    if (attach == m_attached || m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    if (attach)
    {
        m_firstWatch.Attach(m_first);
        m_secondWatch.Attach(m_second);
    }
    else
    {
        m_firstWatch.Detach();
        m_secondWatch.Detach();
    }
    m_attached = attach;
}

void CParamConnection::SetListening(bool listening)
{
    if (m_first != nullptr && m_second != nullptr)
    {
        if (!listening)
        {
            Attach(false);
        }
        else if (!m_attached)
        {
            Attach(true);
            // The caches must be fresh before the push: in relative mode Map(current) minus
            // Map(cached) is then zero, so attaching leaves the second where it is.
            m_cachedFirst = m_first->GetValue();
            m_cachedSecond = m_second->GetValue();
            m_enabled = true;
            FirstToSecond();
        }
    }
    m_enabled = listening;
}

void CParamConnection::SetState(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    if (m_enabled)
    {
        FirstToSecond();
    }
    m_reverseListeners.Trigger();
}

void CParamConnection::SetDiffMode(bool diff)
{
    if (diff == m_diff)
    {
        return;
    }
    m_diff = diff;
    // Entering relative mode keeps whatever offset the two sides have; leaving it lines the second
    // up with the first again.
    if (m_enabled && !diff)
    {
        FirstToSecond();
    }
}

void CParamConnection::SetResponseFunctions(IParamFunction* function, IParamFunction* inverse)
{
    m_function = function != nullptr ? function : IdentityFunction();
    m_inverse = inverse != nullptr ? inverse : IdentityFunction();
    if (m_enabled)
    {
        FirstToSecond();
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
        FirstToSecond();
    }
}

void CParamConnection::ReleaseHold()
{
    ReleaseHoldBySwitching(*this, m_hold);
}

void CParamConnection::Detach()
{
    // Must come before the pointers are cleared, because Attach does nothing once either is null
    // and the watches would stay on.
    SetListening(false);
    m_first = nullptr;
    m_second = nullptr;
}

float CParamConnection::Map(bool forward, float x) const
{
    // The first-to-second chain is normalise, f, reverse, denormalise; the
    // other direction runs the inverse of each step in the opposite order.
    const IParamInfo* from = InfoOf(forward ? m_first : m_second);
    const IParamInfo* to = InfoOf(forward ? m_second : m_first);
    const IParamInfo* second = InfoOf(m_second);
    if (m_normalized)
    {
        // Example with Identity, reverse on, first 0..10 and second 0..100: forward, 3 gives u =
        // 0.3, y = 0.7 and the result 70; backward, 70 gives u = 0.7, mirrored to 0.3, and the
        // result 3. An empty source range skips the division.
        const float minS = from->GetMin();
        const float maxS = from->GetMax();
        float u = x - minS;
        if (maxS != minS)
        {
            u /= maxS - minS;
        }
        float y = 0.0f;
        if (forward)
        {
            y = m_function->GetValue(u);
            if (m_reverse)
            {
                y = 1.0f - y;
            }
        }
        else
        {
            y = m_inverse->GetValue(m_reverse ? 1.0f - u : u);
        }
        return to->GetMin() + (to->GetMax() - to->GetMin()) * y;
    }
    if (forward)
    {
        const float y = m_function->GetValue(x);
        return m_reverse ? second->GetMin() + second->GetMax() - y : y;
    }
    return m_inverse->GetValue(m_reverse ? second->GetMin() + second->GetMax() - x : x);
}

void CParamConnection::Propagate(bool forward)
{
    if (m_hold)
    {
        return;
    }
    // The SetValue calls below can come back here through the watches. A nested call writes only
    // with the constraint on in absolute mode; otherwise it just balances the counter.
    const int32_t nesting = m_counter++;
    if (m_first != nullptr && m_second != nullptr && (nesting <= 0 || (m_constraint && !m_diff)))
    {
        IParam* from = forward ? m_first : m_second;
        IParam* to = forward ? m_second : m_first;
        const float cached = forward ? m_cachedFirst : m_cachedSecond;
        if (m_restored != nullptr && m_restored->Holds(to))
        {
            // A value the ending restore holds stays; the caches below still follow.
        }
        else if (m_diff)
        {
            // Only the movement is carried over: under Identity, a first going from 2 to 5 takes a
            // second at 10 to 13.
            to->SetValue(to->GetValue() + Map(forward, from->GetValue()) - Map(forward, cached));
        }
        else
        {
            const float d = Map(forward, from->GetValue());
            to->SetValue(d);
            // With the constraint on, if the target stored 3 for a requested 3.4, the source is
            // rewritten from that 3. The counter test lets only the outermost call start this
            // correction.
            if (to->GetValue() != d && m_constraint && m_counter < 2)
            {
                Propagate(!forward);
            }
        }
        m_cachedFirst = m_first->GetValue();
        m_cachedSecond = m_second->GetValue();
    }
    --m_counter;
}

void CParamConnection::BeginOnSecond()
{
    m_second->BeginChange();
}

void CParamConnection::EndOnSecond()
{
    m_second->EndChange();
}

void CParamConnection::BeginOnFirst()
{
    m_first->BeginChange();
}

void CParamConnection::EndOnFirst()
{
    m_first->EndChange();
}
