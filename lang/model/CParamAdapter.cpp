/*
 * Each call updates the editor-side state first, then crosses to the model, and triggers listeners
 * last; without a source the copy and the listeners still work.
 */
#include "lang/model/CParamAdapter.h"

#include "core/CFunctionCommand.h"
#include "core/IInvoker.h"

CParamAdapter::CParamAdapter(IParam* source, IInvoker* editorInvoker, IInvoker* modelInvoker)
    : CNonModifiableParamAdapter(source, source, source, editorInvoker, modelInvoker), m_source(source)
{
}

void CParamAdapter::SetValue(float value)
{
    // Compared before the copy is overwritten: repeating 0.5 still reaches the model but triggers
    // no listener.
    const bool changed = value != m_cachedValue;
    if (changed)
    {
        m_cachedValue = value;
    }
    if (m_source != nullptr)
    {
        // The lambda captures by reference, so it must finish before this call returns.
        SendToModel([&]() { m_source->SetValue(value); });
    }
    if (changed)
    {
        m_valueListeners.Trigger();
    }
}

void CParamAdapter::BeginChange()
{
    const bool was = m_changing;
    m_changing = true;
    if (m_source != nullptr)
    {
        SendToModel([&]() { m_source->BeginChange(); });
    }
    if (!was)
    {
        m_beginListeners.Trigger();
    }
}

void CParamAdapter::EndChange()
{
    const bool was = m_changing;
    m_changing = false;
    if (m_source != nullptr)
    {
        SendToModel([&]() { m_source->EndChange(); });
    }
    if (was)
    {
        m_endListeners.Trigger();
    }
}
