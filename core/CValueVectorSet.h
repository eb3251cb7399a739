#pragma once

#include "core/CFloatArray.h"
#include "core/IValueVectorList.h"
#include "core/TVector.h"

/**
 * N vectors of M values: a parameter source built per block. Vector 0 holds
 * the values at the first sample, vector 1 the per-sample step, vector 2 the
 * step of the step. Non-exact resizing keeps both the vectors and their
 * values' storage, so a steady block loop does not allocate.
 */
class CValueVectorSet : public IValueVectorList
{
public:
    explicit CValueVectorSet(int32_t vectorCount = 0, int32_t valueCount = 0);
    ~CValueVectorSet() override = default;

    int32_t GetCount() const override { return m_vectors.GetSize(); }
    const IConstValueArray* GetAt(int32_t index) const override { return &m_vectors[index]; }
    CFloatArray& GetVector(int32_t index) { return m_vectors[index]; }
    const CFloatArray& GetVector(int32_t index) const { return m_vectors[index]; }

    /** Sets the number of vectors. */
    void Resize(int32_t vectorCount, bool exact = false) { m_vectors.Resize(vectorCount, exact); }
    /** Resizes every vector to `valueCount` values. */
    void ResizeAll(int32_t valueCount, bool exact = false);
    /**
     * One vector per source vector, each holding `count` values read from the
     * source vector from index `first` on. A null source empties the set.
     */
    void CopyWindow(int32_t count, const IValueVectorList* source, int32_t first, bool exact = false);
    /** Drops trailing all-zero vectors, never vector 0. */
    void TrimZeroVectors();
    /** Converts the step vectors to a doubled sample rate (2 or 3 vectors; otherwise unchanged). */
    void HalveStep();

private:
    TVector<CFloatArray> m_vectors;
};
