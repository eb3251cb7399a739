/*
 * Saves a fixed number of floats under numbered keys and loads them back singly, flagging each one
 * found.
 */
#include "plugin/vst/CInputValuesRecord.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/SerializationHelpers.h"

#include <algorithm>

// A negative count gives an empty record; m_read is sized from m_values, which must stay declared
// first.
CInputValuesRecord::CInputValuesRecord(int32_t count)
    : m_values(static_cast<size_t>(std::max(count, 0)), 0.0f), m_read(m_values.size(), false)
{
}

bool CInputValuesRecord::ReadAny() const
{
    return std::find(m_read.begin(), m_read.end(), true) != m_read.end();
}

bool CInputValuesRecord::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteInt(MakeCountKey("param").GetText(), GetCount());
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        // Written before the && is tested, so one failure does not skip later items.
        result = archive.WriteFloat(MakeItemKey("param", i).GetText(), GetValue(i)) && result;
    }
    return result;
}

bool CInputValuesRecord::Read(IInputArchive& archive)
{
    // The stored count is not consulted: a record of 3 ignores "param3" and beyond.
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        float value = GetValue(i);
        if (archive.ReadFloat(MakeItemKey("param", i).GetText(), value))
        {
            SetValue(i, value);
            m_read[static_cast<size_t>(i)] = true;
        }
    }
    return true;
}
