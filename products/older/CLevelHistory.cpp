/*
 * Stores timed levels in a ring and reads them back as a curve relative to the newest point. Slot
 * maps age order to storage, so index 0 is the oldest point wherever the ring starts. AddPoint and
 * Read keep times strictly rising, and GetValue relies on that for its search and its division.
 * AddPoint and a changed length both drop expired points before notifying listeners.
 */
#include "products/older/CLevelHistory.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

#include <cmath>
#include <cstring>
#include <memory>

CLevelHistory::CLevelHistory() : m_times(kCapacity, 0), m_values(kCapacity, 0.0f) {}

// The bases are constructed afresh and m_listeners is left out, so the copy starts with no
// listeners.
CLevelHistory::CLevelHistory(const CLevelHistory& other)
    : IClassIdentified(), IParamFunction(), IObservableParamFunction(), m_times(other.m_times),
      m_values(other.m_values), m_first(other.m_first), m_count(other.m_count), m_length(other.m_length),
      m_pointsPerSecond(other.m_pointsPerSecond), m_defaultValue(other.m_defaultValue)
{
}

bool CLevelHistory::AddPoint(int64_t time, float level)
{
    // An equal time is refused too: two points at one time would make GetValue divide by zero.
    if (m_count > 0 && time <= GetPointTime(m_count - 1))
    {
        return false;
    }
    // Room must be made before the slot is computed. With m_first 0 and 4096 points, the start
    // moves to 1 and the count to 4095, so the new point lands in slot 0, where the oldest was.
    if (m_count == kCapacity)
    {
        m_first = (m_first + 1) % kCapacity;
        --m_count;
    }
    const int32_t slot = Slot(m_count);
    m_times[slot] = time;
    m_values[slot] = level;
    ++m_count;
    DropOld();
    m_listeners.Trigger();
    return true;
}

void CLevelHistory::SetLength(int64_t samples)
{
    samples = samples > 0 ? samples : 0;
    if (samples == m_length)
    {
        return;
    }
    m_length = samples;
    DropOld();
    m_listeners.Trigger();
}

void CLevelHistory::ShiftTimes(int64_t samples)
{
    // All points move by the same amount, so order and spacing hold and GetValue gives the same
    // curve up to rounding. Later AddPoint calls can then use a counter that was set back.
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_times[Slot(i)] -= samples;
    }
}

void CLevelHistory::DropOld()
{
    if (m_count == 0)
    {
        return;
    }
    // With the newest point at 1000 and a length of 400, a point at 600 stays and one at 599 goes.
    // The newest point is kept even when the length is 0.
    const int64_t oldest = GetPointTime(m_count - 1) - m_length;
    while (m_count > 1 && GetPointTime(0) < oldest)
    {
        m_first = (m_first + 1) % kCapacity;
        --m_count;
    }
}

void CLevelHistory::CopyValues(const CLevelHistory& source)
{
    // Oldest first from slot 0, so only the points held are copied.
    for (int32_t i = 0; i < source.m_count; ++i)
    {
        const int32_t slot = source.Slot(i);
        m_times[i] = source.m_times[slot];
        m_values[i] = source.m_values[slot];
    }
    // The points were written from slot 0 on, so the ring start has to be reset with them.
    // Listeners are not notified here.
    m_first = 0;
    m_count = source.m_count;
    m_length = source.m_length;
    m_pointsPerSecond = source.m_pointsPerSecond;
    m_defaultValue = source.m_defaultValue;
}

float CLevelHistory::GetValue(float x) const
{
    if (m_count == 0 || std::isnan(x))
    {
        return m_defaultValue;
    }
    const int64_t newest = GetPointTime(m_count - 1);
    // At 48000 points per second, x = -0.5 means 24000 samples before the newest point.
    const double t = static_cast<double>(newest) + static_cast<double>(x) * m_pointsPerSecond;
    if (t >= static_cast<double>(newest))
    {
        return GetPointValue(m_count - 1);
    }
    // With a single point every earlier time ends here, so the search below has at least two
    // points.
    if (t < static_cast<double>(newest - m_length) || t < static_cast<double>(GetPointTime(0)))
    {
        return m_defaultValue;
    }
    // The last point at or before t: times rise along the ring.
    int32_t low = 0;
    int32_t high = m_count - 1;
    // Throughout the loop the time at low is at or before t and the time at high is after it. It
    // ends with neighbours, so t1 is greater than t0.
    while (high - low > 1)
    {
        const int32_t middle = low + (high - low) / 2;
        if (static_cast<double>(GetPointTime(middle)) <= t)
        {
            low = middle;
        }
        else
        {
            high = middle;
        }
    }
    const double t0 = static_cast<double>(GetPointTime(low));
    const double t1 = static_cast<double>(GetPointTime(high));
    const double v0 = GetPointValue(low);
    const double v1 = GetPointValue(high);
    // Between -20 at time 100 and -10 at time 200, time 150 reads -15.
    return static_cast<float>(v0 + (v1 - v0) * (t - t0) / (t1 - t0));
}

bool CLevelHistory::Write(IOutputArchive& archive) const
{
    std::vector<int64_t> times(static_cast<size_t>(m_count));
    std::vector<float> values(static_cast<size_t>(m_count));
    for (int32_t i = 0; i < m_count; ++i)
    {
        times[static_cast<size_t>(i)] = GetPointTime(i);
        values[static_cast<size_t>(i)] = GetPointValue(i);
    }
    // The call stands before "&& ok", so each later key is still written after a failure, and the
    // result reports whether all succeeded.
    bool ok = archive.WriteFloat("defaultValue", m_defaultValue);
    ok = archive.WriteDouble("pointsPerSecond", m_pointsPerSecond) && ok;
    ok = archive.WriteDouble("length", static_cast<double>(m_length)) && ok;
    ok = archive.WriteData("times", times.data(), m_count * static_cast<int32_t>(sizeof(int64_t))) && ok;
    ok = archive.WriteData("values", values.data(), m_count * static_cast<int32_t>(sizeof(float))) && ok;
    return ok;
}

bool CLevelHistory::Read(IInputArchive& archive)
{
    // Emptying first means any failed return below leaves no points, while the previous settings
    // remain.
    m_first = 0;
    m_count = 0;
    float defaultValue = 0.0f;
    double rate = 0.0;
    double length = 0.0;
    unsigned char* timeBytes = nullptr;
    unsigned char* valueBytes = nullptr;
    int32_t timeLength = 0;
    int32_t valueLength = 0;
    bool ok = archive.ReadFloat("defaultValue", defaultValue);
    ok = archive.ReadDouble("pointsPerSecond", rate) && ok;
    ok = archive.ReadDouble("length", length) && ok;
    ok = archive.ReadData("times", timeBytes, timeLength) && ok;
    // Ownership is taken at once, so the buffer is freed on every return path.
    std::unique_ptr<unsigned char[]> timeData(timeBytes);
    ok = archive.ReadData("values", valueBytes, valueLength) && ok;
    std::unique_ptr<unsigned char[]> valueData(valueBytes);
    const int32_t count = valueLength / static_cast<int32_t>(sizeof(float));
    // The value block sets the count and the time block must match it: 4000 value bytes are 1000
    // points and need 8000 time bytes. The length limit keeps the later cast to int64_t in range.
    ok = ok && std::isfinite(rate) && rate >= 0.0 && std::isfinite(length) && length >= 0.0 &&
         length < 9.0e15 && valueLength >= 0 && valueLength % static_cast<int32_t>(sizeof(float)) == 0 &&
         count <= kCapacity && static_cast<int64_t>(timeLength) == static_cast<int64_t>(count) * 8 &&
         (count == 0 || (timeData && valueData));
    if (!ok)
    {
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        std::memcpy(&m_times[static_cast<size_t>(i)], timeData.get() + 8 * static_cast<size_t>(i), 8);
        std::memcpy(&m_values[static_cast<size_t>(i)], valueData.get() + 4 * static_cast<size_t>(i), 4);
        // m_count is still 0 here, so points already copied stay invisible when a time fails to
        // rise.
        if (i > 0 && m_times[static_cast<size_t>(i)] <= m_times[static_cast<size_t>(i - 1)])
        {
            return false;
        }
    }
    m_count = count;
    m_defaultValue = defaultValue;
    m_pointsPerSecond = rate;
    m_length = static_cast<int64_t>(length);
    return true;
}
