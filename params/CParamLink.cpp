#include "params/CParamLink.h"

#include "params/CFunctionsLibrary.h"
#include "params/CRestoredValues.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

CParamLink::CParamLink(INonModifiableParam* source, IParam* target)
    : m_function(TParamFunction<CFunctionsLibrary::Identity>::GetInstance()), m_source(source),
      m_target(target)
{
}

CParamLink::~CParamLink()
{
    SetListening(false);
}

void CParamLink::SetSource(INonModifiableParam* source)
{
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
    if (m_watch.IsAttached())
    {
        return;
    }
    m_watch.Attach(m_source);
    m_justAttached = true;
    m_cached = m_source->GetValue();
    if (!m_triggerOnModify)
    {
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
    m_hold = false;
    if (m_enabled)
    {
        SetListening(false);
        SetListening(true);
    }
}

void CParamLink::Detach()
{
    m_target = nullptr;
    SetListening(false);
    m_source = nullptr;
}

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
            m_target->SetValue(m_target->GetValue() + Map(v) - Map(m_cached));
        }
        else
        {
            m_target->SetValue(Map(v));
        }
    }
    m_cached = v;
}

void CParamLink::OnSourceChanged()
{
    const bool firstSinceAttached = m_justAttached;
    m_justAttached = false;
    const bool compared =
        m_rules.sourceNotification == SLinkRules::ESourceNotification::ChangedValue || firstSinceAttached;
    if (compared && m_source != nullptr && m_source->GetValue() == m_cached)
    {
        return;
    }
    Update();
}

void CParamLink::OnBegin()
{
    if (m_target != nullptr)
    {
        m_target->BeginChange();
    }
}

void CParamLink::OnEnd()
{
    if (m_target != nullptr)
    {
        m_target->EndChange();
    }
}
