#pragma once

#include "core/CListenerList.h"
#include "params/IMemoryFootprint.h"
#include "params/IObservableParamFunction.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace older
{
/**
 * The history of a value recorded over time: samples of (clock time in ms,
 * value), oldest first; those at or before the newest time minus the
 * duration are dropped. As a function of x (the time offset from the newest
 * sample, in units that the time scale turns into ms; negative is the past)
 * it interpolates linearly in time, gives the oldest value before the oldest
 * sample, the newest from x = 0 on, and the default value while empty.
 *
 * Bounded whatever the feed: the duration is at most kMaxDurationMs, and a
 * sample closer to the newest one than duration / the sample limit is
 * refused, so at most that many (kMaxSamples, or fewer where a budget says
 * so) are kept. A lookup at a larger x than the one before
 * walks on from where that one ended (a curve drawn from left to right costs
 * one pass over the samples); any other is found from the oldest in steps of
 * doubling length, in O(log n).
 *
 * No lock: recorded and evaluated on the editor's thread; another thread
 * works on a Clone.
 */
class CRecordedValues : public virtual IObservableParamFunction, public IMemoryFootprint
{
    struct Sample
    {
        int64_t time;
        float value;
    };

public:
    static constexpr const char* CLASS_ID = "{B207A30D-0570-48d0-B55F-4FDCE9C31E3B}";
    /** The longest duration kept: an hour, as the current generation's recorder keeps. */
    static constexpr int64_t kMaxDurationMs = 3600000;
    static constexpr int32_t kMaxSamples = 1 << 17;
    /** The bytes a kept sample takes. */
    static constexpr size_t kSampleBytes = sizeof(Sample);

    CRecordedValues() = default;
    CRecordedValues(const CRecordedValues&) = delete;
    CRecordedValues& operator=(const CRecordedValues&) = delete;

    /**
     * Appends a sample later than the newest one, drops what is now too old
     * and notifies. False (nothing changes) for a time at or before the
     * newest, or too close to it.
     */
    bool AddSample(int64_t timeMs, float value);
    /** Drops every sample; notifies when there were any. */
    void Clear();
    /**
     * The duration in ms, limited to kMaxDurationMs; when it differs, drops
     * what is now too old and notifies. A duration of 0 or less is refused:
     * false, and the duration stays.
     */
    bool SetDuration(int64_t ms);
    int64_t GetDuration() const { return m_duration; }
    /** Milliseconds per unit of x (1000: x in seconds). */
    void SetTimeScale(float scale) { m_timeScale = scale; }
    /** The value while empty; not notified. */
    void SetDefaultValue(float value) { m_defaultValue = value; }
    float GetDefaultValue() const { return m_defaultValue; }
    int32_t GetSampleCount() const { return static_cast<int32_t>(m_samples.size()); }
    /** The time of the oldest sample; 0 while empty. */
    int64_t GetOldestTime() const { return m_samples.empty() ? 0 : m_samples.front().time; }
    /** How many samples lookups have compared since construction. */
    int64_t GetSearchSteps() const { return m_searchSteps; }

    float GetValue(float x) const override;
    /** Its own samples, duration, time scale and default value; no listeners. */
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    /** A recording is not kept in documents: nothing is written or read, and the result is false. */
    bool Write(IOutputArchive& archive) const override;
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    size_t GetMemoryFootprint() const override;

    /**
     * The most samples kept (2 to kMaxSamples, which it is at first): samples closer together than the
     * duration over it are refused, and those kept already thinned out to that spacing.
     */
    void SetSampleLimit(int32_t samples);
    int32_t GetSampleLimit() const { return m_sampleLimit; }

private:
    /** The closest two samples may be, in ms: the duration over the sample limit, rounded up, at least 1. */
    int64_t Spacing() const;
    /** Drops what lies at or before the newest time minus the duration. */
    void Trim();
    /** Drops samples closer than the spacing to the one before (after the spacing grew). */
    void Thin();
    /** The sample's time after the newest, in ms (0 or less). */
    double Age(size_t i) const;
    /** The index of the first sample later than `offset` ms after the newest; the count when none is. */
    size_t FindLater(double offset) const;

    std::deque<Sample> m_samples;
    int64_t m_duration = 10000;
    int32_t m_sampleLimit = kMaxSamples;
    float m_timeScale = 1000.0f;
    float m_defaultValue = 0.0f;
    CListenerList m_listeners;
    /** Where the last lookup ended, and at which offset; reset by every change of the samples. */
    mutable size_t m_lastFound = 0;
    mutable double m_lastOffset = 0.0;
    mutable bool m_hasLast = false;
    mutable int64_t m_searchSteps = 0;
};
} // namespace older
