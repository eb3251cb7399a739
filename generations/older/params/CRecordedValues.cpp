/*
 * Keeps a time-ordered queue of samples, bounded by age and by count, and interpolates between
 * them. Adding, trimming and thinning all rest on one minimum spacing derived from the duration
 * and the sample limit, so a change to either can thin what is stored. Lookups measure time back
 * from the newest sample and remember where they ended; code that changes the samples must reset
 * that memory, since it holds an index and an offset that are both relative to the queue as it
 * was.
 */
#include "generations/older/params/CRecordedValues.h"

#include <cmath>

namespace older
{
namespace
{
/** Samples a lookup walks one by one before it takes steps of doubling length. */
constexpr size_t kWalk = 16;
} // namespace

int64_t CRecordedValues::Spacing() const
{
    // An hour over 131072 samples is 27.5 ms, rounded up to 28; rounding down would let more
    // samples in than the limit. Ten seconds over the same limit gives the floor of 1 ms.
    const int64_t spacing = (m_duration + m_sampleLimit - 1) / m_sampleLimit;
    return spacing > 1 ? spacing : 1;
}

void CRecordedValues::SetSampleLimit(int32_t samples)
{
    const int32_t limit = samples < 2 ? 2 : (samples > kMaxSamples ? kMaxSamples : samples);
    if (limit == m_sampleLimit)
    {
        return;
    }
    const int64_t spacing = Spacing();
    m_sampleLimit = limit;
    // A smaller spacing needs no work: samples already stored are far enough apart for it.
    if (Spacing() > spacing)
    {
        Thin();
        m_hasLast = false;
        m_listeners.Trigger();
    }
}

bool CRecordedValues::AddSample(int64_t timeMs, float value)
{
    // The spacing is at least 1, so equal and earlier times are refused too. Stored times
    // therefore strictly increase, which the search and the division in GetValue depend on.
    if (!m_samples.empty() && timeMs - m_samples.back().time < Spacing())
    {
        return false;
    }
    m_samples.push_back({timeMs, value});
    m_hasLast = false;
    Trim();
    m_listeners.Trigger();
    return true;
}

void CRecordedValues::Clear()
{
    if (m_samples.empty())
    {
        return;
    }
    m_samples.clear();
    m_hasLast = false;
    m_listeners.Trigger();
}

bool CRecordedValues::SetDuration(int64_t ms)
{
    if (ms <= 0)
    {
        return false;
    }
    const int64_t duration = ms < kMaxDurationMs ? ms : kMaxDurationMs;
    if (duration == m_duration)
    {
        return true;
    }
    const int64_t spacing = Spacing();
    m_duration = duration;
    // Trimming comes first so that thinning copies only samples still inside the window. A longer
    // duration cannot bring back samples dropped earlier.
    Trim();
    if (Spacing() > spacing)
    {
        Thin();
    }
    m_hasLast = false;
    m_listeners.Trigger();
    return true;
}

void CRecordedValues::Trim()
{
    if (m_samples.empty())
    {
        return;
    }
    // Signed times: a clock younger than the duration leaves a limit below 0, which trims nothing.
    const int64_t limit = m_samples.back().time - m_duration;
    // The duration is positive, so the newest sample is always later than the limit and ends the
    // loop before the queue runs empty.
    while (m_samples.front().time <= limit)
    {
        m_samples.pop_front();
    }
}

void CRecordedValues::Thin()
{
    const int64_t spacing = Spacing();
    std::deque<Sample> kept;
    for (const Sample& sample : m_samples)
    {
        // Compares with the last kept sample, not the last seen: at a spacing of 25, times 0, 10,
        // 20 and 30 leave 0 and 30.
        if (kept.empty() || sample.time - kept.back().time >= spacing)
        {
            kept.push_back(sample);
        }
    }
    m_samples.swap(kept);
}

double CRecordedValues::Age(size_t i) const
{
    return static_cast<double>(m_samples[i].time - m_samples.back().time);
}

size_t CRecordedValues::FindLater(double offset) const
{
    const size_t count = m_samples.size();
    // Every sample before `low` is at or before the offset.
    size_t low = m_hasLast && offset >= m_lastOffset ? m_lastFound : 0;
    size_t high = count;
    for (size_t walked = 0; walked < kWalk && low < count; ++walked, ++low)
    {
        ++m_searchSteps;
        if (Age(low) > offset)
        {
            high = low;
            break;
        }
    }
    // The short walk found nothing later, so the answer is further on or is the count itself.
    if (high == count)
    {
        // From index 16 the probes are 16, 18, 22 and so on. A probe past the end stops the
        // doubling and leaves the rest to the bisection, with the count as upper bound.
        for (size_t step = 1; low < count; step *= 2)
        {
            const size_t probe = low + step - 1;
            if (probe >= count)
            {
                break;
            }
            ++m_searchSteps;
            if (Age(probe) > offset)
            {
                high = probe;
                break;
            }
            low = probe + 1;
        }
        // Samples before low are at or before the offset, and high is later or the count; the two
        // meet at the answer.
        while (low < high)
        {
            const size_t middle = low + (high - low) / 2;
            ++m_searchSteps;
            if (Age(middle) > offset)
            {
                high = middle;
            }
            else
            {
                low = middle + 1;
            }
        }
    }
    m_lastFound = high;
    m_lastOffset = offset;
    m_hasLast = true;
    return high;
}

float CRecordedValues::GetValue(float x) const
{
    if (m_samples.empty())
    {
        return m_defaultValue;
    }
    // In double, after the newest sample: a clock of many days keeps its milliseconds.
    const double offset = static_cast<double>(x) * static_cast<double>(m_timeScale);
    // Written as a negation so that NaN also takes the newest value and never reaches the search.
    if (!(offset < 0.0))
    {
        return m_samples.back().value;
    }
    const size_t later = FindLater(offset);
    if (later == 0)
    {
        return m_samples.front().value;
    }
    if (later == m_samples.size())
    {
        return m_samples.back().value;
    }
    const Sample& before = m_samples[later - 1];
    const Sample& after = m_samples[later];
    // With values 2, 4 and 0 at 100, 1100 and 2100 ms, x = -1.5 is offset -1500. The ages around
    // it are -2000 and -1000, so the weight is 0.5 and the result 3.
    const double weight = (offset - Age(later - 1)) / static_cast<double>(after.time - before.time);
    return static_cast<float>(before.value + weight * (static_cast<double>(after.value) - before.value));
}

IParamFunction* CRecordedValues::Clone() const
{
    // The caller owns the copy. It starts without a remembered lookup, so its first search begins
    // at the oldest sample.
    auto* copy = new CRecordedValues();
    copy->m_samples = m_samples;
    copy->m_duration = m_duration;
    copy->m_sampleLimit = m_sampleLimit;
    copy->m_timeScale = m_timeScale;
    copy->m_defaultValue = m_defaultValue;
    return copy;
}

bool CRecordedValues::Write(IOutputArchive&) const
{
    return false;
}

bool CRecordedValues::Read(IInputArchive&)
{
    return false;
}

size_t CRecordedValues::GetMemoryFootprint() const
{
    return sizeof(*this) + m_samples.size() * sizeof(Sample);
}
} // namespace older
