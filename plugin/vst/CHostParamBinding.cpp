/*
 * Turns edits made on the plug-in side into port calls in the order begin edit, values, end edit.
 * SetValue chooses between a silent write, a value inside the open gesture and an edit with its
 * own frame, then delivers the change to the listeners. Two flags carry a gesture: one says that
 * it is open, the other that the host was told so, which lets EndChange send an end edit that
 * matches.
 */
#include "plugin/vst/CHostParamBinding.h"

#include "params/IParamInfoList.h"

CHostParamBinding::CHostParamBinding(IHostParamPort* port, IParamInfoList* list, int32_t listIndex,
                                     int32_t hostIndex)
    : m_hostIndex(hostIndex), m_listIndex(listIndex), m_port(port), m_list(list)
{
}

IParamInfo* CHostParamBinding::GetInfo()
{
    return m_list->GetAt(m_listIndex);
}

const IParamInfo* CHostParamBinding::GetInfo() const
{
    // m_list points to a non-const list even in this const method, so the cast is what selects the
    // const GetAt.
    return static_cast<const IParamInfoList*>(m_list)->GetAt(m_listIndex);
}

float CHostParamBinding::GetValue() const
{
    return m_port->GetUnitValue(m_hostIndex);
}

void CHostParamBinding::SetValue(float value)
{
    if (!m_automationEnabled.load(std::memory_order_relaxed))
    {
        m_port->SetUnitValue(m_hostIndex, value);
    }
    else if (m_editing.load(std::memory_order_relaxed))
    {
        OpenHostEdit();
        m_port->AutomateUnitValue(m_hostIndex, value);
    }
    else
    {
        // Outside a gesture the host still records the value, as an edit of its own.
        m_port->BeginEdit(m_hostIndex);
        m_port->AutomateUnitValue(m_hostIndex, value);
        m_port->EndEdit(m_hostIndex);
    }
    // The port only marked the change (a host may set values from the audio thread); this caller is
    // not on it, so whoever set the value sees its listeners run before it goes on.
    DeliverValueChange();
}

void CHostParamBinding::ReportToHost()
{
    // Read once, so that the end edit below matches the begin edit even if a gesture opens or
    // closes in between.
    const bool framed = !m_editing.load(std::memory_order_relaxed);
    if (framed)
    {
        m_port->BeginEdit(m_hostIndex);
    }
    else
    {
        OpenHostEdit();
    }
    m_port->Announce(m_hostIndex);
    if (framed)
    {
        m_port->EndEdit(m_hostIndex);
    }
}

void CHostParamBinding::BeginChange()
{
    // Gestures are not counted: a second BeginChange is ignored, and the first EndChange closes
    // the gesture.
    if (m_editing.exchange(true))
    {
        return;
    }
    m_beginNotifier.Trigger();
}

void CHostParamBinding::EndChange()
{
    if (!m_editing.exchange(false))
    {
        return;
    }
    // Set once a value has opened the host's edit; a gesture without a value sends no end edit.
    if (m_hostEditOpen.exchange(false))
    {
        m_port->EndEdit(m_hostIndex);
    }
    m_endNotifier.Trigger();
}

void CHostParamBinding::OpenHostEdit()
{
    if (!m_hostEditOpen.exchange(true))
    {
        m_port->BeginEdit(m_hostIndex);
    }
}

CHostParamBindings::CHostParamBindings(IParamInfoList& list, IHostParamPort* port, int32_t firstHostIndex)
{
    const int32_t count = list.GetCount();
    m_bindings.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
    {
        // With firstHostIndex 4, entry 2 of the list becomes host parameter 6.
        m_bindings.emplace_back(new CHostParamBinding(port, &list, k, firstHostIndex + k));
    }
}

CHostParamBinding* CHostParamBindings::GetBinding(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_bindings[static_cast<size_t>(index)].get();
}

void CHostParamBindings::SetAutomationEnabled(bool enabled)
{
    for (auto& binding : m_bindings)
    {
        binding->SetAutomationEnabled(enabled);
    }
}

void CHostParamBindings::SetDeliveryDemand(CTimerDemand* demand)
{
    for (const auto& binding : m_bindings)
    {
        binding->SetDeliveryDemand(demand);
    }
}

void CHostParamBindings::DeliverValueChanges()
{
    for (auto& binding : m_bindings)
    {
        binding->DeliverValueChange();
    }
}
