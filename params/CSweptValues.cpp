/*
 * Records plain numbers in a ring and evaluates them as a curve over the time offset. m_timeline
 * keeps the times and picks the slots, while m_values holds the number at the same slot index.
 * AddPoint asks the timeline for a slot and stores there; GetValue asks it for a lookup and reads
 * the slots it names. Read keeps a document only when both halves fit together, and otherwise
 * returns to the state of MakeEmpty.
 */
#include "params/CSweptValues.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"

namespace
{
class CValuesWriter : public IWritable
{
public:
    explicit CValuesWriter(const std::vector<float>& values) : m_values(values) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt("valueCount", static_cast<int32_t>(m_values.size()));
        for (size_t i = 0; i < m_values.size(); ++i)
        {
            // The write stands left of the &&, so an earlier failure does not skip the remaining
            // values.
            result =
                archive.WriteFloat(MakeItemKey("value", static_cast<int32_t>(i)).GetText(), m_values[i]) &&
                result;
        }
        return result;
    }

private:
    const std::vector<float>& m_values;
};

class CValuesReader : public IReadable
{
public:
    explicit CValuesReader(std::vector<float>& values) : m_values(values) {}
    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        if (!ReadSweptCount(archive, "value", count))
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            float value = 0.0f;
            if (!archive.ReadFloat(MakeItemKey("value", i).GetText(), value))
            {
                return false;
            }
            // Appends, so the list must be empty beforehand; CSweptValues::Read sees to that with
            // MakeEmpty.
            m_values.push_back(value);
        }
        return true;
    }

private:
    std::vector<float>& m_values;
};
} // namespace

void CSweptValues::SetCapacity(uint32_t n)
{
    m_timeline.Reset(n);
    // Sized from the timeline, not from n, because the capacity is rounded up: 100 points give 128
    // slots.
    m_values.assign(static_cast<size_t>(m_timeline.GetCapacity()), 0.0f);
}

bool CSweptValues::AddPoint(float t, float value)
{
    const int32_t slot = m_timeline.Advance(t);
    // A negative slot means that the timeline did not take t, so nothing is stored or notified.
    if (slot < 0)
    {
        return false;
    }
    m_values[static_cast<size_t>(slot)] = value;
    m_listeners.Trigger();
    return true;
}

void CSweptValues::SetDuration(float seconds)
{
    if (seconds == m_timeline.GetDuration())
    {
        return;
    }
    m_timeline.SetDuration(seconds);
    m_listeners.Trigger();
}

float CSweptValues::GetPointTime(int32_t i) const
{
    // Negative once the window wraps around the ring's start; the mask brings it back. With mask
    // 7, newest slot 2 and 5 points, oldest is -2, which gives slot 6 for i = 0 and slot 2 for i =
    // 4.
    const int32_t oldest = m_timeline.GetCurrentIndex() - m_timeline.GetPointsCount() + 1;
    return m_timeline.GetTime((oldest + i) & m_timeline.GetMask());
}

float CSweptValues::GetValue(float x) const
{
    const CSweptTimeline::Lookup lookup = m_timeline.Find(x);
    switch (lookup.kind)
    {
    case CSweptTimeline::Lookup::Newest:
        return m_values[static_cast<size_t>(lookup.slot)];
    case CSweptTimeline::Lookup::Interpolate:
    {
        const float first = m_values[static_cast<size_t>(lookup.slot)];
        const float second = m_values[static_cast<size_t>(lookup.nextSlot)];
        // Weight 0 gives the value at slot, weight 1 the one at nextSlot.
        return first + lookup.weight * (second - first);
    }
    default:
        return m_defaultValue;
    }
}

size_t CSweptValues::GetMemoryFootprint() const
{
    return sizeof(*this) + m_values.size() * sizeof(float) + m_timeline.GetTimesBytes();
}

IParamFunction* CSweptValues::Clone() const
{
    CSweptValues* copy = new CSweptValues();
    copy->m_defaultValue = m_defaultValue;
    copy->m_values = m_values;
    copy->m_timeline = m_timeline;
    return copy;
}

bool CSweptValues::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteInt("version", 1);
    result = archive.WriteObject("values", CValuesWriter(m_values)) && result;
    result = m_timeline.WriteTimes(archive) && result;
    result = m_timeline.WriteTail(archive) && result;
    result = archive.WriteFloat("defaultValue", m_defaultValue) && result;
    return result;
}

void CSweptValues::MakeEmpty()
{
    m_values.clear();
    m_timeline.Clear();
    m_defaultValue = 0.0f;
}

bool CSweptValues::Read(IInputArchive& archive)
{
    MakeEmpty();
    int32_t version = 0;
    bool result = archive.ReadInt("version", version);
    CValuesReader values(m_values);
    result = archive.ReadObject("values", values) && result;
    result = m_timeline.ReadTimes(archive) && result;
    result = m_timeline.ReadTail(archive) && result;
    result = archive.ReadFloat("defaultValue", m_defaultValue) && result;
    if (!result || !m_timeline.IsConsistent(static_cast<int32_t>(m_values.size())))
    {
        // Drops what was read before the failure, so that no half-filled ring remains.
        MakeEmpty();
        return false;
    }
    return true;
}
