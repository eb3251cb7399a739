/*
 * Evaluates, copies and serialises a linear map; Write and Read share one set of keys, so a key
 * renamed in one must be renamed in the other.
 */
#include "params/CEnvelopeTransformFunction.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

CEnvelopeTransformFunction::CEnvelopeTransformFunction(const CEnvelopeTransformFunction& other)
    : IParamFunction(), m_amount(other.m_amount), m_offset(other.m_offset), m_min(other.m_min),
      m_max(other.m_max), m_reverse(other.m_reverse)
{
}

float CEnvelopeTransformFunction::GetValue(float x) const
{
    // With min 0, max 10, amount 0.5, offset 0.1 and x 4, the distance is 4 and the result 0 + 2 +
    // 1 = 3; reversed, the distance is 6 and the result 4.
    const float distance = m_reverse ? m_max - x : x - m_min;
    return m_min + m_amount * distance + m_offset * (m_max - m_min);
}

bool CEnvelopeTransformFunction::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteFloat("amount", m_amount);
    // The call stands left of && so that it still runs after an earlier key failed.
    result = archive.WriteFloat("offset", m_offset) && result;
    result = archive.WriteFloat("min", m_min) && result;
    result = archive.WriteFloat("max", m_max) && result;
    result = archive.WriteBool("reverse", m_reverse) && result;
    return result;
}

bool CEnvelopeTransformFunction::Read(IInputArchive& archive)
{
    bool result = archive.ReadFloat("amount", m_amount);
    result = archive.ReadFloat("offset", m_offset) && result;
    result = archive.ReadFloat("min", m_min) && result;
    result = archive.ReadFloat("max", m_max) && result;
    result = archive.ReadBool("reverse", m_reverse) && result;
    return result;
}
