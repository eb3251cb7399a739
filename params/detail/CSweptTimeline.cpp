/*
 * Keeps the times of a sweep in a ring of slots and turns a time offset into the slots to read.
 * Reset sizes the ring, Advance records a time and returns its slot, and Find looks backwards from
 * the newest time. Slot indexes wrap with a mask, which needs a power-of-two size, and Find relies
 * on strictly increasing times. ReadTimes and ReadTail store what they read without checking those
 * rules, so IsConsistent has to pass before restored state is used.
 */
#include "params/detail/CSweptTimeline.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"

#include <cmath>

namespace
{
// Writes every slot in storage order, recorded or not, so the ring's layout survives and the saved
// current index still points at the same slot.
class CTimesWriter : public IWritable
{
public:
    explicit CTimesWriter(const std::vector<float>& times) : m_times(times) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt("timeCount", static_cast<int32_t>(m_times.size()));
        for (size_t i = 0; i < m_times.size(); ++i)
        {
            result = archive.WriteFloat(MakeItemKey("time", static_cast<int32_t>(i)).GetText(), m_times[i]) &&
                     result;
        }
        return result;
    }

private:
    const std::vector<float>& m_times;
};

// Appends to the vector it is given, so a failed read leaves the items read up to then.
class CTimesReader : public IReadable
{
public:
    explicit CTimesReader(std::vector<float>& times) : m_times(times) {}
    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        if (!ReadSweptCount(archive, "time", count))
        {
            return false;
        }
        // Grown item by item: a count larger than what the document holds fails at the first missing item.
        for (int32_t i = 0; i < count; ++i)
        {
            float time = 0.0f;
            if (!archive.ReadFloat(MakeItemKey("time", i).GetText(), time))
            {
                return false;
            }
            m_times.push_back(time);
        }
        return true;
    }

private:
    std::vector<float>& m_times;
};
} // namespace

// Returns false for a count outside 0 .. kMaxCapacity; the rejected number may still be in
// `count`.
bool ReadSweptCount(IInputArchive& archive, const char* prefix, int32_t& count)
{
    return archive.ReadInt(MakeCountKey(prefix).GetText(), count) && count >= 0 &&
           count <= CSweptTimeline::kMaxCapacity;
}

// Rounds up to a power of two within the limit: 5 takes three halvings to reach 0 and gives 8,
// while 8 is returned as it is. 0 gives 1 and 1 gives 2.
int32_t CSweptTimeline::CapacityFor(uint32_t n)
{
    if (n > static_cast<uint32_t>(kMaxCapacity))
    {
        return kMaxCapacity;
    }
    if (n >= 2 && (n & (n - 1)) == 0)
    {
        return static_cast<int32_t>(n);
    }
    int32_t capacity = 1;
    while (n != 0)
    {
        capacity <<= 1;
        n >>= 1;
    }
    return capacity;
}

void CSweptTimeline::Reset(uint32_t n)
{
    const int32_t capacity = CapacityFor(n);
    m_times.assign(static_cast<size_t>(capacity), 0.0f);
    m_mask = capacity - 1;
    // With -1 the first Advance skips the ordering test and lands in slot 0.
    m_currentIndex = -1;
    m_pointsCount = 0;
}

void CSweptTimeline::Clear()
{
    m_times.clear();
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
}

int32_t CSweptTimeline::Advance(float t)
{
    if (m_times.empty() || std::isnan(t))
    {
        return -1;
    }
    // Written as a negated "less than" so that an equal time is refused too; equal neighbours
    // would make the divisors here and in Find zero.
    if (m_currentIndex != -1 && !(GetTime(m_currentIndex) < t))
    {
        return -1;
    }
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    if (m_pointsCount < m_mask + 1)
    {
        ++m_pointsCount;
    }
    m_times[static_cast<size_t>(m_currentIndex)] = t;
    if (m_pointsCount > 1)
    {
        // Once the ring is full this is the slot after the current one: with 4 slots and current
        // index 1, (1 - 4 + 1) & 3 = 2.
        const float oldest = GetTime((m_currentIndex - m_pointsCount + 1) & m_mask);
        m_pointsPerSecond = static_cast<float>(m_pointsCount - 1) / (t - oldest);
    }
    return m_currentIndex;
}

// `x` is an offset from the newest time, negative for the past. Default means that no recorded
// pair encloses the target.
CSweptTimeline::Lookup CSweptTimeline::Find(float x) const
{
    Lookup lookup{Lookup::Default, 0, 0, 0.0f};
    if (m_pointsCount == 0)
    {
        return lookup;
    }
    if (x >= 0.0f)
    {
        lookup.kind = Lookup::Newest;
        lookup.slot = m_currentIndex;
        return lookup;
    }
    if (m_pointsCount == 1)
    {
        return lookup;
    }
    // From here indexes are unwrapped and may be negative; they are masked only on access, so they
    // compare in time order.
    const int32_t c = m_currentIndex;
    const int32_t oldest = c - m_pointsCount + 1;
    const float target = GetTime(c) + x;
    // The estimate puts the search next to the target; it is bounded to the
    // recorded window before it becomes an index, so no x (NaN, huge) or rate
    // read from a document can push it outside.
    const double estimate = static_cast<double>(x) * static_cast<double>(m_pointsPerSecond) + 0.5;
    int32_t i = oldest;
    if (estimate > static_cast<double>(oldest - c) && estimate < 1.0)
    {
        // With x = -0.25 at 10 points per second the estimate is -2, so the search starts at c -
        // 2.
        i = c + static_cast<int32_t>(estimate);
        if (i < oldest)
        {
            i = oldest;
        }
    }
    // Stops at c - 1 so that slot i + 1 is still a recorded one.
    while (i < c - 1 && target > GetTime(i & m_mask))
    {
        ++i;
        ++m_searchSteps;
    }
    // Leaves i at the last point strictly before the target. For times 0.7, 0.8, 0.9, 1.0 and
    // target 0.75, it steps from 0.8 to 0.7 and the weight becomes 0.5.
    while (i > c - m_pointsCount && target <= GetTime(i & m_mask))
    {
        --i;
        ++m_searchSteps;
    }
    // The target is at or before the oldest time.
    if (i == c - m_pointsCount)
    {
        return lookup;
    }
    const float first = GetTime(i & m_mask);
    const float second = GetTime((i + 1) & m_mask);
    lookup.kind = Lookup::Interpolate;
    lookup.slot = i & m_mask;
    lookup.nextSlot = (i + 1) & m_mask;
    lookup.weight = (target - first) / (second - first);
    return lookup;
}

bool CSweptTimeline::WriteTimes(IOutputArchive& archive) const
{
    return archive.WriteObject("times", CTimesWriter(m_times));
}

bool CSweptTimeline::WriteTail(IOutputArchive& archive) const
{
    bool result = archive.WriteInt("currentIndex", m_currentIndex);
    result = archive.WriteInt("mask", m_mask) && result;
    result = archive.WriteInt("pointsCount", m_pointsCount) && result;
    result = archive.WriteFloat("duration", m_duration) && result;
    result = archive.WriteFloat("pointsPerSecond", m_pointsPerSecond) && result;
    return result;
}

bool CSweptTimeline::ReadTimes(IInputArchive& archive)
{
    m_times.clear();
    CTimesReader reader(m_times);
    return archive.ReadObject("times", reader);
}

// Each field is attempted even after an earlier one failed.
bool CSweptTimeline::ReadTail(IInputArchive& archive)
{
    bool result = archive.ReadInt("currentIndex", m_currentIndex);
    result = archive.ReadInt("mask", m_mask) && result;
    result = archive.ReadInt("pointsCount", m_pointsCount) && result;
    result = archive.ReadFloat("duration", m_duration) && result;
    result = archive.ReadFloat("pointsPerSecond", m_pointsPerSecond) && result;
    return result;
}

// `valueCount` must equal the number of slots, not the number of recorded points.
bool CSweptTimeline::IsConsistent(int32_t valueCount) const
{
    const int32_t size = static_cast<int32_t>(m_times.size());
    if (valueCount != size || size < 2 || (size & (size - 1)) != 0 || m_mask != size - 1)
    {
        return false;
    }
    if (m_pointsCount < 0 || m_pointsCount > size)
    {
        return false;
    }
    if (m_pointsCount == 0)
    {
        return m_currentIndex >= -1 && m_currentIndex <= m_mask;
    }
    if (m_currentIndex < 0 || m_currentIndex > m_mask)
    {
        return false;
    }
    // Walks from the oldest point to the newest across the wrap; a NaN time in any compared pair
    // fails as well.
    for (int32_t k = m_currentIndex - m_pointsCount + 1; k < m_currentIndex; ++k)
    {
        if (!(GetTime(k & m_mask) < GetTime((k + 1) & m_mask)))
        {
            return false;
        }
    }
    return true;
}
