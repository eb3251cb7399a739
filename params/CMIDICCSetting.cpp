/*
 * Keeps one controller mapping and turns it into archive keys and back. The setters pull the edit
 * trigger only on a real change. Read stores the fields itself and pulls the trigger once at the
 * end, while assignment pulls nothing and leaves that to the caller. Read carries on after a bad
 * key, so a failed read can still have changed other fields.
 */
#include "params/CMIDICCSetting.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const int32_t kVersion = 1;

bool ReadNumber(IInputArchive& archive, const char* key, float& target)
{
    // Read into a local, so a failed read or a NaN never reaches the target.
    float value = target;
    if (!archive.ReadFloat(key, value) || std::isnan(value))
    {
        return false;
    }
    target = value;
    return true;
}
} // namespace

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other)
    : IWritable(), IReadable(), ISerializable(), IClassIdentified(), IBoolValue(), IBoolValueSetter(),
      IMIDICCSetting(), m_channel(other.m_channel), m_number(other.m_number), m_enabled(other.m_enabled),
      m_min(other.m_min), m_max(other.m_max), m_curve(other.m_curve)
{
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    // Written directly rather than through Store, so no trigger fires;
    // CMIDICCSettingList::CopyFrom relies on this and notifies by itself.
    m_channel = other.m_channel;
    m_number = other.m_number;
    m_enabled = other.m_enabled;
    m_min = other.m_min;
    m_max = other.m_max;
    m_curve = other.m_curve;
    return *this;
}

void CMIDICCSetting::SetValue(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    // Stored before the triggers, so a listener that asks for the value gets the new one.
    m_enabled = enabled;
    m_listeners.Trigger();
    if (m_editTrigger != nullptr)
    {
        m_editTrigger->Trigger();
    }
}

bool CMIDICCSetting::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteInt("channel", m_channel);
    result = archive.WriteInt("version", kVersion) && result;
    result = archive.WriteInt("number", m_number) && result;
    result = archive.WriteBool("enabled", m_enabled) && result;
    const char* curveName = GetResponseCurveName(m_curve);
    // SetCurve accepts any index; one without a name writes no "curve" key and fails the write.
    result = (curveName != nullptr && archive.WriteString("curve", curveName)) && result;
    result = archive.WriteFloat("min", m_min) && result;
    result = archive.WriteFloat("max", m_max) && result;
    return result;
}

bool CMIDICCSetting::Read(IInputArchive& archive)
{
    int32_t version = 0;
    bool result = archive.ReadInt("version", version);

    int32_t channel = m_channel;
    if (archive.ReadInt("channel", channel))
    {
        // A stored channel of 20 becomes 16 and -3 becomes 0; clamping does not fail the read.
        m_channel = std::clamp<int32_t>(channel, 0, 16);
    }
    else
    {
        result = false;
    }
    int32_t number = m_number;
    if (archive.ReadInt("number", number))
    {
        m_number = std::clamp<int32_t>(number, 0, 127);
    }
    else
    {
        result = false;
    }
    // Filled directly rather than through SetValue, so a read does not pull m_listeners.
    result = archive.ReadBool("enabled", m_enabled) && result;

    // Reset first, so a missing or unknown name does not leave the previous curve in place.
    m_curve = kLinearResponseCurve;
    char* curveName = nullptr;
    const bool hasCurve = archive.ReadString("curve", curveName);
    // Owns the text array from here on, so it is freed however the lookup ends; null is harmless.
    const std::unique_ptr<char[]> curveNameOwner(curveName);
    const int32_t curve = hasCurve ? FindResponseCurve(curveName) : -1;
    if (curve >= 0)
    {
        m_curve = curve;
    }
    else
    {
        result = false;
    }

    result = ReadNumber(archive, "min", m_min) && result;
    result = ReadNumber(archive, "max", m_max) && result;
    // Pulled after the last field is settled, also when the read failed, since some fields may
    // have changed by then.
    if (m_editTrigger != nullptr)
    {
        m_editTrigger->Trigger();
    }
    return result;
}
