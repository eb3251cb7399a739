/*
 * Subscribes to a source curve's value, begin and end notifiers and repeats what they report on a
 * target curve. Enabling goes through SetEnabled to Attach, which adds or removes the three
 * callbacks together; m_attached records whether they are in place, apart from the enabled flag
 * that outside listeners see. Both curves are plain pointers, so Detach has to run before either
 * of them is destroyed.
 */
#include "params/CCurveLink.h"

#include "params/ICurve.h"
#include "params/INonModifiableCurve.h"

CCurveLink::CCurveLink(INonModifiableCurve* source, ICurve* target) : m_source(source), m_target(target) {}

CCurveLink::~CCurveLink()
{
    Attach(false);
}

void CCurveLink::Attach(bool attach)
{
    if (attach == m_attached || m_source == nullptr)
    {
        return;
    }
    INotifier* value = static_cast<IObservable*>(m_source)->GetChangeNotifier();
    if (attach)
    {
        value->AddListener(&m_valueCallback);
        m_source->GetBeginChangeNotifier()->AddListener(&m_beginCallback);
        m_source->GetEndChangeNotifier()->AddListener(&m_endCallback);
    }
    else
    {
        value->RemoveListener(&m_valueCallback);
        m_source->GetBeginChangeNotifier()->RemoveListener(&m_beginCallback);
        m_source->GetEndChangeNotifier()->RemoveListener(&m_endCallback);
    }
    m_attached = attach;
}

void CCurveLink::SetSource(INonModifiableCurve* source)
{
    const bool enabled = m_enabled;
    SetEnabled(false);
    // The pointer changes only after SetEnabled(false) has taken the callbacks out of the old
    // source. An enabled link given another source therefore notifies its listeners twice, off and
    // then on.
    m_source = source;
    if (m_source != nullptr)
    {
        SetEnabled(enabled);
    }
}

void CCurveLink::SetEnabled(bool enabled)
{
    const bool before = m_enabled;
    if (m_source != nullptr)
    {
        if (!enabled)
        {
            Attach(false);
        }
        else if (!m_attached)
        {
            Attach(true);
            // Set before Update, so code reached through the target's new value already sees the
            // link as enabled.
            m_enabled = true;
            if (!m_triggerOnModify)
            {
                Update();
            }
        }
    }
    // Without a source the flag is still stored, and the next SetSource uses it to attach.
    m_enabled = enabled;
    if (m_enabled != before)
    {
        m_enabledListeners.Trigger();
    }
}

void CCurveLink::Detach()
{
    // Needs m_source, so it comes before the pointers are cleared. The enabled flag stays as it
    // was and its listeners hear nothing.
    Attach(false);
    m_source = nullptr;
    m_target = nullptr;
}

void CCurveLink::Update()
{
    if (m_source != nullptr && m_target != nullptr)
    {
        m_target->SetValue(m_source->GetValue());
    }
}

void CCurveLink::OnBegin()
{
    if (m_target != nullptr)
    {
        m_target->BeginChange();
    }
}

void CCurveLink::OnEnd()
{
    if (m_target != nullptr)
    {
        m_target->EndChange();
    }
}
