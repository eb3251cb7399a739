/*
 * Keeps a heap array of floats with its count and offers bounds-checked access, comparison and
 * element-wise updates. The constructors allocate and fill the array; afterwards only copy
 * assignment changes the count. CopyFrom and MakeIncrement work in place and do nothing unless the
 * source has the same count.
 */
#include "core/CValueVector.h"

#include <cstddef>

CValueVector::CValueVector(int32_t count, const float* values)
{
    Allocate(count);
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_values[i] = values != nullptr ? values[i] : 0.0f;
    }
}

CValueVector::CValueVector(const IConstValueArray& source)
{
    Allocate(source.GetCount());
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_values[i] = source.GetValue(i);
    }
}

CValueVector::CValueVector(const IConstValueArray* source)
{
    if (source != nullptr)
    {
        *this = CValueVector(*source);
    }
}

CValueVector::CValueVector(const CValueVector& other) : CValueVector(other.m_count, other.m_values) {}

CValueVector& CValueVector::operator=(const CValueVector& other)
{
    if (this != &other)
    {
        // The new array is allocated before the old one is deleted, so a throwing new leaves this
        // vector as it was.
        float* values = other.m_count > 0 ? new float[static_cast<size_t>(other.m_count)] : nullptr;
        for (int32_t i = 0; i < other.m_count; ++i)
        {
            values[i] = other.m_values[i];
        }
        delete[] m_values;
        m_values = values;
        m_count = other.m_count;
    }
    return *this;
}

CValueVector::~CValueVector()
{
    delete[] m_values;
}

// Does not free an earlier array, so it suits construction only. Zero or negative counts give a
// null array; other arrays are left uninitialised for the caller to fill.
void CValueVector::Allocate(int32_t count)
{
    m_count = count > 0 ? count : 0;
    m_values = m_count > 0 ? new float[static_cast<size_t>(m_count)] : nullptr;
}

float CValueVector::GetValue(int32_t index) const
{
    if (m_values == nullptr || index < 0 || index >= m_count)
    {
        return 0.0f;
    }
    return m_values[index];
}

void CValueVector::SetValue(int32_t index, float value)
{
    if (m_values == nullptr || index < 0 || index >= m_count)
    {
        return;
    }
    m_values[index] = value;
}

// An empty vector equals nothing, not even another empty one, because its array is null. A NaN on
// either side also makes the result false.
bool CValueVector::Equals(const IConstValueArray& source) const
{
    if (m_values == nullptr || source.GetCount() != m_count)
    {
        return false;
    }
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (!(m_values[i] == source.GetValue(i)))
        {
            return false;
        }
    }
    return true;
}

bool CValueVector::Equals(const CValueVector& other) const
{
    if (m_values == nullptr || other.m_count != m_count)
    {
        return false;
    }
    // Every value compared, without an early exit, so the loop runs in vectors.
    bool same = true;
    for (int32_t i = 0; i < m_count; ++i)
    {
        same &= m_values[i] == other.m_values[i];
    }
    return same;
}

// Turns target values into the change per step from `source`: a target of 10, a source of 4 and 4
// steps give (10 - 4) * 0.25 = 1.5. Zero steps avoid the division and give 0 for finite
// differences.
void CValueVector::MakeIncrement(const IConstValueArray& source, int32_t steps)
{
    if (m_values == nullptr || source.GetCount() != m_count)
    {
        return;
    }
    const float k = steps != 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_values[i] = (m_values[i] - source.GetValue(i)) * k;
    }
}

void CValueVector::CopyFrom(const IConstValueArray& source)
{
    if (m_values == nullptr || source.GetCount() != m_count)
    {
        return;
    }
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_values[i] = source.GetValue(i);
    }
}
