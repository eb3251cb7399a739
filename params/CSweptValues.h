#pragma once

#include "core/CListenerList.h"
#include "params/IMemoryFootprint.h"
#include "params/IObservableParamFunction.h"
#include "params/detail/CSweptTimeline.h"

#include <cstdint>
#include <vector>

/**
 * A value recorded over time, as a function of the time offset in seconds:
 * 0 (and later) gives the newest point, negative offsets look into the past
 * and interpolate linearly between recorded points; where nothing earlier was
 * recorded the default value is returned. Points live in a ring whose
 * capacity is a power of two, so recording never allocates.
 *
 * No lock: recording and evaluation run on the owner's timer thread; a reader
 * on another thread works on a Clone.
 */
class CSweptValues : public virtual IObservableParamFunction, public IMemoryFootprint
{
public:
    static constexpr const char* CLASS_ID = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";

    CSweptValues() = default;
    CSweptValues(const CSweptValues&) = delete;
    CSweptValues& operator=(const CSweptValues&) = delete;

    /** Sizes the ring for n points (next power of two, at least 2; at most CSweptTimeline::kMaxCapacity),
     * empty. */
    void SetCapacity(uint32_t n);
    int32_t GetCapacity() const { return m_timeline.GetCapacity(); }
    /** Appends a point when t is after the newest one; notifies and returns true when it was added. */
    bool AddPoint(float t, float value);
    /** Stores the window length in seconds (kept for the owner); notifies when it differs. */
    void SetDuration(float seconds);
    float GetDuration() const { return m_timeline.GetDuration(); }
    /** The value where nothing was recorded; not notified. */
    void SetDefaultValue(float value) { m_defaultValue = value; }
    float GetDefaultValue() const { return m_defaultValue; }
    int32_t GetPointsCount() const { return m_timeline.GetPointsCount(); }
    float GetPointsPerSecond() const { return m_timeline.GetPointsPerSecond(); }
    /** Steps the look-back of GetValue has taken so far (evaluating a whole curve costs about one per point).
     */
    int64_t GetSearchSteps() const { return m_timeline.GetSearchSteps(); }
    /** The time of the i-th recorded point, 0 being the oldest. */
    float GetPointTime(int32_t i) const;

    float GetValue(float x) const override;
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    /**
     * Reads a written history. A document whose lists, mask, newest slot,
     * points count or times do not fit together is rejected: the result is
     * false and the history is left empty without capacity.
     */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    /** The object and both rings. */
    size_t GetMemoryFootprint() const override;

private:
    void MakeEmpty();

    CListenerList m_listeners;
    float m_defaultValue = 0.0f;
    std::vector<float> m_values;
    CSweptTimeline m_timeline;
};
