#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/widgets/ISurfaceBinding.h"
#include "params/CValueScale.h"
#include "params/IChangeState.h"

/**
 * A surface and its three value scales, with the notifications the plot
 * redraws on. The surface's edit gestures are passed on. The surface is not
 * owned and outlives the binding (or is replaced first). GUI thread only.
 */
class CSurfaceBinding : public ISurfaceBinding, public IChangeState
{
public:
    CSurfaceBinding();
    CSurfaceBinding(const CSurfaceBinding&) = delete;
    CSurfaceBinding& operator=(const CSurfaceBinding&) = delete;
    ~CSurfaceBinding() override;

    /** Follows `surface` (null: none) and points the scales at its three axes. */
    void SetSurface(INonModifiableSurface* surface);

    CValueScale& GetXScale() override { return m_xScale; }
    CValueScale& GetYScale() override { return m_yScale; }
    CValueScale& GetZScale() override { return m_zScale; }
    float GetZPosition(float x, float y, bool clamp) override;
    void ResetPositionsCounts() override;
    INotifier* GetChangeNotifier() override { return &m_changed; }
    INotifier* GetMappingChangeNotifier() override { return &m_mappingChanged; }
    INotifier* GetZoomChangeNotifier() override { return &m_zoomChanged; }
    INonModifiableSurface* GetSurface() const override { return m_surface; }

    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    /** The surface's gesture state; false without a surface. */
    bool IsChanging() const override;

private:
    void Leave();
    void OnValueChange() { m_changed.Trigger(); }
    void OnChangeBegun() { m_changeBegun.Trigger(); }
    void OnChangeEnded() { m_changeEnded.Trigger(); }
    void OnMappingChange();
    void OnZoomChange() { m_zoomChanged.Trigger(); }

    INonModifiableSurface* m_surface = nullptr;
    CValueScale m_xScale{nullptr};
    CValueScale m_yScale{nullptr};
    CValueScale m_zScale{nullptr};
    CListenerList m_changed;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    CListenerList m_mappingChanged;
    CListenerList m_zoomChanged;
    TMemberCallback<CSurfaceBinding> m_onValue{this, &CSurfaceBinding::OnValueChange};
    TMemberCallback<CSurfaceBinding> m_onBegin{this, &CSurfaceBinding::OnChangeBegun};
    TMemberCallback<CSurfaceBinding> m_onEnd{this, &CSurfaceBinding::OnChangeEnded};
    TMemberCallback<CSurfaceBinding> m_onMapping{this, &CSurfaceBinding::OnMappingChange};
    TMemberCallback<CSurfaceBinding> m_onZoom{this, &CSurfaceBinding::OnZoomChange};
};
