#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/widgets/ICurveBinding.h"
#include "params/CValueScale.h"
#include "params/IChangeState.h"

/**
 * A curve and its two value scales, with the notifications the curve
 * widgets redraw on. The curve's edit gestures are passed on. The curve is
 * not owned and outlives the binding (or is replaced first). GUI thread
 * only.
 */
class CCurveBinding : public ICurveBinding, public IChangeState
{
public:
    CCurveBinding();
    CCurveBinding(const CCurveBinding&) = delete;
    CCurveBinding& operator=(const CCurveBinding&) = delete;
    ~CCurveBinding() override;

    void SetCurve(INonModifiableCurve* curve) override;
    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return m_vertical; }
    CValueScale& GetXScale() override { return m_xScale; }
    CValueScale& GetYScale() override { return m_yScale; }
    INonModifiableCurve* GetCurve() const override { return m_curve; }
    float GetYPosition(float x, bool clamp) override;
    void ResetPositionsCounts() override;
    INotifier* GetChangeNotifier() override { return &m_changed; }
    INotifier* GetMappingChangeNotifier() override { return &m_mappingChanged; }
    INotifier* GetZoomChangeNotifier() override { return &m_zoomChanged; }

    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    /** The curve's gesture state; false without a curve. */
    bool IsChanging() const override;

private:
    void Leave();
    void OnValueChange() { m_changed.Trigger(); }
    void OnChangeBegun() { m_changeBegun.Trigger(); }
    void OnChangeEnded() { m_changeEnded.Trigger(); }
    void OnMappingChange();
    void OnZoomChange() { m_zoomChanged.Trigger(); }

    INonModifiableCurve* m_curve = nullptr;
    CValueScale m_xScale{nullptr};
    CValueScale m_yScale{nullptr};
    CListenerList m_changed;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    CListenerList m_mappingChanged;
    CListenerList m_zoomChanged;
    TMemberCallback<CCurveBinding> m_onValue{this, &CCurveBinding::OnValueChange};
    TMemberCallback<CCurveBinding> m_onBegin{this, &CCurveBinding::OnChangeBegun};
    TMemberCallback<CCurveBinding> m_onEnd{this, &CCurveBinding::OnChangeEnded};
    TMemberCallback<CCurveBinding> m_onMapping{this, &CCurveBinding::OnMappingChange};
    TMemberCallback<CCurveBinding> m_onZoom{this, &CCurveBinding::OnZoomChange};
    bool m_vertical = false;
};
