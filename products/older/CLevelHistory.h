#pragma once

#include "core/CListenerList.h"
#include "params/IMemoryFootprint.h"
#include "params/IObservableParamFunction.h"

#include <cstdint>
#include <vector>

/**
 * A meter's level recorded against its sample counter, seen as a function of
 * the time in seconds before the newest point: 0 (and later) reads the newest
 * level, -t the level t seconds before it, linearly between the recorded
 * points; where nothing was recorded within the length the default value is
 * read.
 *
 * Times are signed 64-bit sample counts, so moving them back (a reset) never
 * wraps. The points live in a ring of fixed capacity made at construction:
 * recording, dropping and copying into another history of the same capacity
 * (CopyValues) allocate nothing, so the audio thread records into its own
 * history and publishes it by copying into storage prepared beforehand. A
 * full ring drops its oldest point.
 */
class CLevelHistory : public virtual IObservableParamFunction, public IMemoryFootprint
{
public:
    static constexpr const char* CLASS_ID = "{6F1D3A52-4B8E-4C27-9E0A-7D35B2C61E94}";
    /** Points kept at most: one per curve update, so at 20 updates a second well over the length. */
    static constexpr int32_t kCapacity = 4096;

    CLevelHistory();
    /** The same points and settings; listeners of its own. */
    CLevelHistory(const CLevelHistory& other);
    CLevelHistory& operator=(const CLevelHistory&) = delete;

    /** Appends (time, level) when time is after the newest point, drops what fell out of the length and
     * notifies; true when it was added. */
    bool AddPoint(int64_t time, float level);
    /** The length in samples (negative counts as 0); drops points older than it and notifies when it changed.
     */
    void SetLength(int64_t samples);
    int64_t GetLength() const { return m_length; }
    /** Samples per second, which converts the function's seconds to times; not notified. */
    void SetPointsPerSecond(double rate) { m_pointsPerSecond = rate > 0.0 ? rate : 0.0; }
    double GetPointsPerSecond() const { return m_pointsPerSecond; }
    void SetDefaultValue(float value) { m_defaultValue = value; }
    float GetDefaultValue() const { return m_defaultValue; }
    /** Moves every stored time back by `samples`. */
    void ShiftTimes(int64_t samples);

    int32_t GetPointsCount() const { return m_count; }
    /** The i-th point, 0 being the oldest. */
    int64_t GetPointTime(int32_t i) const { return m_times[Slot(i)]; }
    float GetPointValue(int32_t i) const { return m_values[Slot(i)]; }

    /** Takes the other's points and settings without allocating. */
    void CopyValues(const CLevelHistory& source);

    float GetValue(float x) const override;
    IParamFunction* Clone() const override { return new CLevelHistory(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    /** "defaultValue", "pointsPerSecond", "length", "times" and "values" (oldest first). */
    bool Write(IOutputArchive& archive) const override;
    /** The keys of Write; a document whose parts do not fit together leaves the history empty (false). */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    size_t GetMemoryFootprint() const override
    {
        return sizeof(*this) + m_times.capacity() * sizeof(int64_t) + m_values.capacity() * sizeof(float);
    }

private:
    int32_t Slot(int32_t i) const { return (m_first + i) % kCapacity; }
    /** Drops the points older than the newest time minus the length. */
    void DropOld();

    CListenerList m_listeners;
    std::vector<int64_t> m_times;
    std::vector<float> m_values;
    int32_t m_first = 0;
    int32_t m_count = 0;
    int64_t m_length = 0;
    double m_pointsPerSecond = 0.0;
    float m_defaultValue = 0.0f;
};
