/*
 * Allocates a fixed table of vectors once, in the constructor; later calls copy values into a slot
 * or move the count in use, so slot pointers stay valid until destruction.
 */
#include "core/CValueVectorPtrList.h"

#include <cstddef>
#include <new>

CValueVectorPtrList::CValueVectorPtrList(int32_t vectorCount, int32_t valueCount)
{
    if (vectorCount <= 0)
    {
        return;
    }
    m_vectors = new (std::nothrow) CValueVector*[static_cast<size_t>(vectorCount)];
    if (m_vectors == nullptr)
    {
        return;
    }
    m_count = m_capacity = vectorCount;
    for (int32_t i = 0; i < vectorCount; ++i)
    {
        m_vectors[i] = new CValueVector(valueCount);
    }
}

CValueVectorPtrList::~CValueVectorPtrList()
{
    for (int32_t i = 0; i < m_capacity; ++i)
    {
        delete m_vectors[i];
    }
    delete[] m_vectors;
}

CValueVector* CValueVectorPtrList::GetVector(int32_t index) const
{
    // Tested against the capacity, not the count in use: with capacity 4 and SetCount(2), slot 3
    // can still be filled before the count is raised.
    return index >= 0 && index < m_capacity ? m_vectors[index] : nullptr;
}

void CValueVectorPtrList::SetCount(int32_t count)
{
    m_count = count < 0 ? 0 : (count > m_capacity ? m_capacity : count);
}

void CValueVectorPtrList::SetRow(int32_t index, const IConstValueArray& values)
{
    CValueVector* vector = GetVector(index);
    if (vector != nullptr && vector->GetCount() == values.GetCount())
    {
        vector->CopyFrom(values);
    }
}
