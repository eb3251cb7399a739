#pragma once

#include "core/CListenerList.h"
#include "params/IObservable2ParamsFunction.h"
#include "params/detail/CSweptTimeline.h"

#include <cstdint>
#include <vector>

class IParamFunction;

/**
 * Curves recorded over time, as a function of (time offset in seconds, the
 * curves' argument): the same ring and look-back as CSweptValues, with owned
 * snapshots of one-argument functions in place of values and an owned
 * default curve where nothing was recorded. Recording allocates only the
 * clone of the recorded curve. No lock, as CSweptValues.
 */
class CSweptCurves : public virtual IObservable2ParamsFunction
{
public:
    static constexpr const char* CLASS_ID = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";

    /** Empty, without capacity, with a constant 0 as the default curve. */
    CSweptCurves();
    CSweptCurves(const CSweptCurves&) = delete;
    CSweptCurves& operator=(const CSweptCurves&) = delete;
    ~CSweptCurves() override;

    /** Deletes the recorded curves and sizes the ring for n points (as CSweptValues::SetCapacity). */
    void SetCapacity(uint32_t n);
    int32_t GetCapacity() const { return m_timeline.GetCapacity(); }
    /**
     * Appends a clone of `curve` at time t when t is after the newest point;
     * notifies and returns true when it was added. A null curve is refused.
     */
    bool AddPoint(float t, const IParamFunction* curve);
    /** Replaces the default curve by a clone of `curve` (null: a constant 0); not notified. */
    void SetDefaultCurve(const IParamFunction* curve);
    const IParamFunction* GetDefaultCurve() const { return m_defaultCurve; }
    int32_t GetPointsCount() const { return m_timeline.GetPointsCount(); }
    float GetPointsPerSecond() const { return m_timeline.GetPointsPerSecond(); }
    void SetDuration(float seconds) { m_timeline.SetDuration(seconds); }
    float GetDuration() const { return m_timeline.GetDuration(); }

    float GetValue(float x, float y) const override;
    I2ParamsFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    /**
     * Reads a written history. Besides the checks of CSweptValues, a document
     * that holds no curve in a slot of its recorded window, or no default
     * curve, is rejected: false, and an empty history without capacity with a
     * constant 0 default.
     */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    void DeleteCurves();
    void MakeEmpty();
    bool WindowHasCurves() const;

    CListenerList m_listeners;
    IParamFunction* m_defaultCurve;
    std::vector<IParamFunction*> m_curves;
    CSweptTimeline m_timeline;
};
