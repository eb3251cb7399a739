/*
 * Keeps a small table of float vectors that describe a curve by its start values, their step and
 * the step of the step. A window of another list is copied in, zero vectors at the end can be
 * trimmed, and the steps can be rescaled; the number of vectors left decides which rescaling
 * applies.
 */
#include "core/CValueVectorSet.h"

#include "core/IConstValueArray.h"

CValueVectorSet::CValueVectorSet(int32_t vectorCount, int32_t valueCount) : m_vectors(vectorCount)
{
    ResizeAll(valueCount, true);
}

void CValueVectorSet::ResizeAll(int32_t valueCount, bool exact)
{
    for (int32_t i = 0; i < m_vectors.GetSize(); ++i)
    {
        m_vectors[i].Resize(valueCount, exact);
    }
}

void CValueVectorSet::CopyWindow(int32_t count, const IValueVectorList* source, int32_t first, bool exact)
{
    if (source == nullptr)
    {
        m_vectors.Resize(0, exact);
        return;
    }
    const int32_t vectorCount = source->GetCount();
    m_vectors.Resize(vectorCount, exact);
    for (int32_t i = 0; i < vectorCount; ++i)
    {
        CFloatArray& vector = m_vectors[i];
        vector.Resize(count, exact);
        const IConstValueArray* values = source->GetAt(i);
        for (int32_t k = 0; k < count; ++k)
        {
            // With first 3 and count 2 this asks for indexes 3 and 4; the source answers for its
            // own range, and a null vector reads as zeros.
            vector[k] = values != nullptr ? values->GetValue(first + k) : 0.0f;
        }
    }
}

void CValueVectorSet::TrimZeroVectors()
{
    int32_t count = m_vectors.GetSize();
    while (count > 1)
    {
        const CFloatArray& vector = m_vectors[count - 1];
        bool allZero = true;
        for (int32_t k = 0; k < vector.GetSize() && allZero; ++k)
        {
            allZero = vector[k] == 0.0f;
        }
        if (!allZero)
        {
            break;
        }
        --count;
    }
    if (count != m_vectors.GetSize())
    {
        m_vectors.Resize(count, false);
    }
}

void CValueVectorSet::HalveStep()
{
    const int32_t count = m_vectors.GetSize();
    if (count == 3)
    {
        CFloatArray& d = m_vectors[1];
        CFloatArray& dd = m_vectors[2];
        // Quartered before the step is touched, because the next loop needs the new value.
        for (int32_t k = 0; k < dd.GetSize(); ++k)
        {
            dd[k] *= 0.25f;
        }
        for (int32_t k = 0; k < d.GetSize(); ++k)
        {
            // A step of 4 with dd 8 becomes 3 with dd 2. If dd is added to the step before the
            // step is used, two half steps add 5 and 7, the 12 of one full step.
            d[k] = (d[k] + (k < dd.GetSize() ? dd[k] : 0.0f)) * 0.5f;
        }
    }
    else if (count == 2)
    {
        CFloatArray& d = m_vectors[1];
        for (int32_t k = 0; k < d.GetSize(); ++k)
        {
            d[k] *= 0.5f;
        }
    }
}
