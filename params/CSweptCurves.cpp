/*
 * Records clones of curves in a ring and evaluates them as a function of two arguments. m_timeline
 * holds the times and decides which slot a point takes or a lookup reads; m_curves holds the clone
 * at the same slot index, so the two must agree in size. m_curvesBytes follows each replacement of
 * a slot, which spares the footprint a walk over the curves. Read rebuilds this state and falls
 * back to the empty one when a part does not fit.
 */
#include "params/CSweptCurves.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/CConstantParamFunction.h"

namespace
{
// Writes the whole ring in slot order, slots without a curve included, so that the timeline's slot
// indices still match after reading.
class CCurvesWriter : public IWritable
{
public:
    explicit CCurvesWriter(const std::vector<IParamFunction*>& curves) : m_curves(curves) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt("valueCount", static_cast<int32_t>(m_curves.size()));
        for (size_t i = 0; i < m_curves.size(); ++i)
        {
            result = WriteObjectPointer(archive, m_curves[i],
                                        MakeItemKey("value", static_cast<int32_t>(i)).GetText()) &&
                     result;
        }
        return result;
    }

private:
    const std::vector<IParamFunction*>& m_curves;
};

/** Appends the curves it reads (owned by the list; null where the document holds a null pointer). */
class CCurvesReader : public IReadable
{
public:
    explicit CCurvesReader(std::vector<IParamFunction*>& curves) : m_curves(curves) {}
    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        if (!ReadSweptCount(archive, "value", count))
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            IParamFunction* curve = nullptr;
            // A failure leaves the curves read so far in the list, where CSweptCurves::Read
            // deletes them through MakeEmpty.
            if (!ReadObjectPointer(archive, MakeItemKey("value", i).GetText(), curve))
            {
                return false;
            }
            m_curves.push_back(curve);
        }
        return true;
    }

private:
    std::vector<IParamFunction*>& m_curves;
};
} // namespace

CSweptCurves::CSweptCurves() : m_defaultCurve(new CConstantParamFunction(0.0f)) {}

CSweptCurves::~CSweptCurves()
{
    DeleteCurves();
    delete m_defaultCurve;
}

void CSweptCurves::DeleteCurves()
{
    for (IParamFunction* curve : m_curves)
    {
        delete curve;
    }
    m_curves.clear();
    m_curvesBytes = 0;
}

size_t CSweptCurves::GetMemoryFootprint() const
{
    return sizeof(*this) + m_curves.size() * sizeof(IParamFunction*) + m_timeline.GetTimesBytes() +
           m_curvesBytes + MemoryFootprintOf(m_defaultCurve);
}

void CSweptCurves::SetCapacity(uint32_t n)
{
    // Must precede the assign below, which would overwrite the owned pointers without deleting the
    // curves.
    DeleteCurves();
    m_timeline.Reset(n);
    m_curves.assign(static_cast<size_t>(m_timeline.GetCapacity()), nullptr);
}

bool CSweptCurves::AddPoint(float t, const IParamFunction* curve)
{
    if (curve == nullptr)
    {
        return false;
    }
    const int32_t slot = m_timeline.Advance(t);
    if (slot < 0)
    {
        return false;
    }
    IParamFunction*& stored = m_curves[static_cast<size_t>(slot)];
    // Subtracted while the old curve still exists; the slot may hold one from an earlier lap of
    // the ring, or null.
    m_curvesBytes -= MemoryFootprintOf(stored);
    delete stored;
    stored = curve->Clone();
    m_curvesBytes += MemoryFootprintOf(stored);
    m_listeners.Trigger();
    return true;
}

void CSweptCurves::SetDefaultCurve(const IParamFunction* curve)
{
    delete m_defaultCurve;
    m_defaultCurve = curve != nullptr ? curve->Clone() : new CConstantParamFunction(0.0f);
}

float CSweptCurves::GetValue(float x, float y) const
{
    const CSweptTimeline::Lookup lookup = m_timeline.Find(x);
    switch (lookup.kind)
    {
    case CSweptTimeline::Lookup::Newest:
        // No null check: AddPoint fills the slot it advances to, and Read refuses a window with an
        // empty slot.
        return m_curves[static_cast<size_t>(lookup.slot)]->GetValue(y);
    case CSweptTimeline::Lookup::Interpolate:
    {
        const float first = m_curves[static_cast<size_t>(lookup.slot)]->GetValue(y);
        const float second = m_curves[static_cast<size_t>(lookup.nextSlot)]->GetValue(y);
        // With first 2, second 6 and weight 0.25 this gives 2 + 0.25 * 4 = 3.
        return first + lookup.weight * (second - first);
    }
    default:
        return m_defaultCurve->GetValue(y);
    }
}

// Clones each curve into the same slot, empty slots staying null. The listeners are not copied, so
// the copy notifies nobody until it gets its own.
I2ParamsFunction* CSweptCurves::Clone() const
{
    CSweptCurves* copy = new CSweptCurves();
    copy->SetDefaultCurve(m_defaultCurve);
    copy->m_curves.reserve(m_curves.size());
    for (const IParamFunction* curve : m_curves)
    {
        copy->m_curves.push_back(curve != nullptr ? curve->Clone() : nullptr);
    }
    copy->m_curvesBytes = m_curvesBytes;
    copy->m_timeline = m_timeline;
    return copy;
}

bool CSweptCurves::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteInt("version", 1);
    result = archive.WriteObject("values", CCurvesWriter(m_curves)) && result;
    result = m_timeline.WriteTimes(archive) && result;
    result = m_timeline.WriteTail(archive) && result;
    result = WriteObjectPointer(archive, m_defaultCurve, "defaultValue") && result;
    return result;
}

void CSweptCurves::MakeEmpty()
{
    DeleteCurves();
    m_timeline.Clear();
    SetDefaultCurve(nullptr);
}

// Walks back from the newest slot over the recorded points; slots outside that window may be null.
// The mask wraps a negative index: with mask 7, newest slot 1 and k = 3, -2 & 7 is slot 6.
bool CSweptCurves::WindowHasCurves() const
{
    const int32_t current = m_timeline.GetCurrentIndex();
    const int32_t mask = m_timeline.GetMask();
    for (int32_t k = 0; k < m_timeline.GetPointsCount(); ++k)
    {
        if (m_curves[static_cast<size_t>((current - k) & mask)] == nullptr)
        {
            return false;
        }
    }
    return true;
}

bool CSweptCurves::Read(IInputArchive& archive)
{
    DeleteCurves();
    delete m_defaultCurve;
    // Null lets the check below recognise a document without a default curve, and keeps the
    // deleted pointer from being deleted again on failure.
    m_defaultCurve = nullptr;
    int32_t version = 0;
    bool result = archive.ReadInt("version", version);
    CCurvesReader curves(m_curves);
    result = archive.ReadObject("values", curves) && result;
    result = m_timeline.ReadTimes(archive) && result;
    result = m_timeline.ReadTail(archive) && result;
    result = ReadObjectPointer(archive, "defaultValue", m_defaultCurve) && result;
    // The order matters: WindowHasCurves indexes m_curves with the timeline's values, so
    // IsConsistent has to accept them first.
    if (!result || m_defaultCurve == nullptr ||
        !m_timeline.IsConsistent(static_cast<int32_t>(m_curves.size())) || !WindowHasCurves())
    {
        delete m_defaultCurve;
        m_defaultCurve = nullptr;
        MakeEmpty();
        return false;
    }
    // DeleteCurves left the byte count at 0 and the reader does not add to it, so it is summed
    // here, once the document is accepted.
    for (const IParamFunction* curve : m_curves)
    {
        m_curvesBytes += MemoryFootprintOf(curve);
    }
    return true;
}
