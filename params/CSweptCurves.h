#pragma once

#include "core/CListenerList.h"
#include "params/IMemoryFootprint.h"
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
 *
 * It keeps count of the bytes its recorded curves take, so that its owner can
 * hold the whole history to a budget.
 */
class CSweptCurves : public virtual IObservable2ParamsFunction, public IMemoryFootprint
{
public:
    static constexpr const char* CLASS_ID = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
    /** What one slot of the ring takes besides its curve: the time and the curve's pointer. */
    static constexpr size_t kSlotBytes = sizeof(float) + sizeof(void*);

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
    /** The object, its rings, every recorded curve and the default curve. */
    size_t GetMemoryFootprint() const override;

private:
    void DeleteCurves();
    void MakeEmpty();
    bool WindowHasCurves() const;

    CListenerList m_listeners;
    IParamFunction* m_defaultCurve;
    std::vector<IParamFunction*> m_curves;
    /** The footprint of the curves in m_curves. */
    size_t m_curvesBytes = 0;
    CSweptTimeline m_timeline;
};
