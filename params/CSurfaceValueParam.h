#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/INonModifiableParam.h"

class INonModifiableSurface;

/**
 * A read-only parameter whose value is a surface's function at the values of
 * two parameters, computed at each read. Any change of the surface or of
 * either parameter is notified; their edit gestures, also overlapping ones,
 * appear as one gesture. Its description is the surface's z axis. Inputs are
 * not owned; the model binds them one by one, starting from its fallbacks.
 */
class CSurfaceValueParam : public virtual INonModifiableParam
{
public:
    CSurfaceValueParam(INonModifiableSurface* surface, INonModifiableParam* x, INonModifiableParam* y);
    CSurfaceValueParam(const CSurfaceValueParam&) = delete;
    CSurfaceValueParam& operator=(const CSurfaceValueParam&) = delete;
    ~CSurfaceValueParam() override;

    /**
     * Moves the subscriptions to the new input (null: none). The value is not notified; a gesture of the
     * old input ends here, notified when it was the last one running.
     */
    void SetSurface(INonModifiableSurface* surface);
    void SetXParam(INonModifiableParam* x);
    void SetYParam(INonModifiableParam* y);
    INonModifiableSurface* GetSurface() const { return m_surface; }

    /** surface(x, y); 0 while an input is missing. */
    float GetValue() const override;
    IParamInfo* GetInfo() override;
    const IParamInfo* GetInfo() const override;
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_xChanging || m_yChanging || m_surfaceChanging; }

private:
    void Subscribe(IObservable* input, IChangeState* gestures, IListener& value, IListener& begin,
                   IListener& end, bool add);
    void OnValue() { m_valueListeners.Trigger(); }
    void Begin(bool& flag);
    void End(bool& flag);
    void BeginX() { Begin(m_xChanging); }
    void EndX() { End(m_xChanging); }
    void BeginY() { Begin(m_yChanging); }
    void EndY() { End(m_yChanging); }
    void BeginSurface() { Begin(m_surfaceChanging); }
    void EndSurface() { End(m_surfaceChanging); }

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    INonModifiableSurface* m_surface = nullptr;
    INonModifiableParam* m_x = nullptr;
    INonModifiableParam* m_y = nullptr;
    bool m_xChanging = false;
    bool m_yChanging = false;
    bool m_surfaceChanging = false;
    // One value callback per input, so that the same parameter bound as x and y keeps both subscriptions.
    TMemberCallback<CSurfaceValueParam> m_xValue{this, &CSurfaceValueParam::OnValue};
    TMemberCallback<CSurfaceValueParam> m_yValue{this, &CSurfaceValueParam::OnValue};
    TMemberCallback<CSurfaceValueParam> m_surfaceValue{this, &CSurfaceValueParam::OnValue};
    TMemberCallback<CSurfaceValueParam> m_xBegin{this, &CSurfaceValueParam::BeginX};
    TMemberCallback<CSurfaceValueParam> m_xEnd{this, &CSurfaceValueParam::EndX};
    TMemberCallback<CSurfaceValueParam> m_yBegin{this, &CSurfaceValueParam::BeginY};
    TMemberCallback<CSurfaceValueParam> m_yEnd{this, &CSurfaceValueParam::EndY};
    TMemberCallback<CSurfaceValueParam> m_surfaceBegin{this, &CSurfaceValueParam::BeginSurface};
    TMemberCallback<CSurfaceValueParam> m_surfaceEnd{this, &CSurfaceValueParam::EndSurface};
    /** The description while no surface is bound. */
    CParamInfo m_noSurfaceInfo;
};
