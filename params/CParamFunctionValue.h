#pragma once

#include "core/CListenerList.h"
#include "core/IRedrawable.h"
#include "core/TMemberCallback.h"
#include "params/CValueScale.h"
#include "params/IChangeState.h"
#include "params/IParamFunctionValue.h"

/**
 * Where a parameter's value sits on a value scale: the position is kept and
 * recomputed whenever the parameter's value or the scale's settings change,
 * and its listeners hear only actual moves. The parameter's edit gestures are
 * passed through. Its IBoolState is the scale's reverse flag. Meters and
 * parameter-bound controls hold one; the parameter (not owned) must outlive
 * it or be replaced with SetParameter first.
 */
class CParamFunctionValue : public CValueScale,
                            public virtual IChangeState,
                            public CParamFunctionValueBase,
                            public IRedrawable
{
public:
    explicit CParamFunctionValue(INonModifiableParam* parameter);
    CParamFunctionValue(const CParamFunctionValue&) = delete;
    CParamFunctionValue& operator=(const CParamFunctionValue&) = delete;
    ~CParamFunctionValue() override;

    void SetParameter(INonModifiableParam* parameter) override;
    INonModifiableParam* GetParameter() const override { return m_parameter; }
    float GetValue() const override { return m_position; }
    INotifier* GetPositionNotifier() override { return &m_positionListeners; }

    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override;

    void Redraw() override { Recompute(); }

private:
    void Recompute();
    void Detach();
    void OnBegin() { m_beginListeners.Trigger(); }
    void OnEnd() { m_endListeners.Trigger(); }

    float m_position = 0.0f;
    INonModifiableParam* m_parameter = nullptr;
    CListenerList m_positionListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    TMemberCallback<CParamFunctionValue> m_valueCallback{this, &CParamFunctionValue::Recompute};
    TMemberCallback<CParamFunctionValue> m_beginCallback{this, &CParamFunctionValue::OnBegin};
    TMemberCallback<CParamFunctionValue> m_endCallback{this, &CParamFunctionValue::OnEnd};
    TMemberCallback<CParamFunctionValue> m_scaleCallback{this, &CParamFunctionValue::Recompute};
};
