#include "plugin/vst/CHostParamBinding.h"

#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/ParamRange.h"
#include "plugin/vst/CVSTEffect.h"

CHostParamBinding::CHostParamBinding(CVSTEffect* effect, IParamInfoList* list, int32_t listIndex,
                                     int32_t hostIndex)
    : m_hostIndex(hostIndex), m_listIndex(listIndex), m_effect(effect), m_list(list)
{
}

IParamInfo* CHostParamBinding::GetInfo()
{
    return m_list->GetAt(m_listIndex);
}

const IParamInfo* CHostParamBinding::GetInfo() const
{
    return static_cast<const IParamInfoList*>(m_list)->GetAt(m_listIndex);
}

float CHostParamBinding::GetValue() const
{
    const IParamInfo& info = *GetInfo();
    return DenormalizeFromRange(m_effect->getParameter(m_hostIndex), info.GetMin(), info.GetMax());
}

void CHostParamBinding::SetValue(float value)
{
    const IParamInfo& info = *GetInfo();
    const float normalized = NormalizeToRange(value, info.GetMin(), info.GetMax());
    if (!m_automationEnabled.load(std::memory_order_relaxed))
    {
        m_effect->setParameter(m_hostIndex, normalized);
    }
    else if (m_editing.load(std::memory_order_relaxed))
    {
        OpenHostEdit();
        m_effect->setParameterAutomated(m_hostIndex, normalized);
    }
    else
    {
        // Outside a gesture the host still records the value, as an edit of its own.
        m_effect->beginEdit(m_hostIndex);
        m_effect->setParameterAutomated(m_hostIndex, normalized);
        m_effect->endEdit(m_hostIndex);
    }
    // The effect only marked the change (setParameter may come from the audio thread); this caller is
    // not on it, so whoever set the value sees its listeners run before it goes on.
    DeliverValueChange();
}

void CHostParamBinding::ReportToHost()
{
    const bool framed = !m_editing.load(std::memory_order_relaxed);
    if (framed)
        m_effect->beginEdit(m_hostIndex);
    else
        OpenHostEdit();
    m_effect->AnnounceToHost(m_hostIndex);
    if (framed)
        m_effect->endEdit(m_hostIndex);
}

void CHostParamBinding::BeginChange()
{
    if (m_editing.exchange(true))
        return;
    m_beginNotifier.Trigger();
}

void CHostParamBinding::EndChange()
{
    if (!m_editing.exchange(false))
        return;
    if (m_hostEditOpen.exchange(false))
        m_effect->endEdit(m_hostIndex);
    m_endNotifier.Trigger();
}

void CHostParamBinding::OpenHostEdit()
{
    if (!m_hostEditOpen.exchange(true))
        m_effect->beginEdit(m_hostIndex);
}

CHostParamBindings::CHostParamBindings(IParamInfoList& list, CVSTEffect* effect, int32_t firstHostIndex)
{
    const int32_t count = list.GetCount();
    m_bindings.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        m_bindings.emplace_back(new CHostParamBinding(effect, &list, k, firstHostIndex + k));
}

CHostParamBinding* CHostParamBindings::GetBinding(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_bindings[static_cast<size_t>(index)].get();
}

void CHostParamBindings::SetAutomationEnabled(bool enabled)
{
    for (auto& binding : m_bindings)
        binding->SetAutomationEnabled(enabled);
}

void CHostParamBindings::SetDeliveryDemand(CTimerDemand* demand)
{
    for (const auto& binding : m_bindings)
        binding->SetDeliveryDemand(demand);
}

void CHostParamBindings::DeliverValueChanges()
{
    for (auto& binding : m_bindings)
        binding->DeliverValueChange();
}
