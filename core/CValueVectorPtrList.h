#pragma once

#include "core/CValueVector.h"
#include "core/IValueVectorList.h"

/**
 * Up to N heap value vectors of M values each, with a count in use that the
 * owner sets per block (the effect's per-block parameter sources).
 */
class CValueVectorPtrList : public IValueVectorList
{
public:
    CValueVectorPtrList(int32_t vectorCount, int32_t valueCount);
    CValueVectorPtrList(const CValueVectorPtrList&) = delete;
    CValueVectorPtrList& operator=(const CValueVectorPtrList&) = delete;
    ~CValueVectorPtrList() override;

    int32_t GetCount() const override { return m_count; }
    /** The vector in slot `index`; null for an empty slot or an index outside the capacity. */
    const IConstValueArray* GetAt(int32_t index) const override { return GetVector(index); }
    CValueVector* GetVector(int32_t index) const;
    int32_t GetCapacity() const { return m_capacity; }
    /** The count in use, limited to 0..capacity. */
    void SetCount(int32_t count);
    /** Copies the values into slot `index` when its vector has the same count. */
    void SetRow(int32_t index, const IConstValueArray& values);

private:
    CValueVector** m_vectors = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
