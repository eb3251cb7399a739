#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "params/CBoolValueBase.h"

class ICurve;
class INonModifiableCurve;

/**
 * Makes one curve follow another: every change of the source gives the
 * target the source's function (the target keeps its own copy), and the
 * source's edit gestures are passed on. Enabled is its IBoolValue. Nothing
 * is owned. No lock: the source's thread.
 */
class CCurveLink : public CBoolValueBase
{
public:
    CCurveLink(INonModifiableCurve* source = nullptr, ICurve* target = nullptr);
    CCurveLink(const CCurveLink&) = delete;
    CCurveLink& operator=(const CCurveLink&) = delete;
    ~CCurveLink() override;

    /** Re-attaches to the new source when the link was enabled; a null source leaves it disabled. */
    void SetSource(INonModifiableCurve* source);
    void SetTarget(ICurve* target) { m_target = target; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool GetValue() const override { return m_enabled; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }
    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    /** Leaves the source and forgets both ends (the model is being cleared). */
    void Detach();

    /** Gives the target the source's current function. */
    void Update();

    INotifier* GetValueNotifier() override { return &m_enabledListeners; }

private:
    void Attach(bool attach);
    void OnBegin();
    void OnEnd();

    INonModifiableCurve* m_source;
    ICurve* m_target;
    TMemberCallback<CCurveLink> m_valueCallback{this, &CCurveLink::Update};
    TMemberCallback<CCurveLink> m_beginCallback{this, &CCurveLink::OnBegin};
    TMemberCallback<CCurveLink> m_endCallback{this, &CCurveLink::OnEnd};
    bool m_enabled = false;
    bool m_triggerOnModify = false;
    CListenerList m_enabledListeners;
    bool m_attached = false;
};
