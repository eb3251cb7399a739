#pragma once

#include "core/IValueArray.h"

#include <cstdint>

/**
 * A fixed-size heap array of floats. Out-of-range reads answer 0.0 and
 * out-of-range writes are ignored, so short sources read as zeros.
 */
class CValueVector : public IValueArray
{
public:
    /** `count` values copied from `values`, or 0.0 when none are given. */
    explicit CValueVector(int32_t count = 0, const float* values = nullptr);
    explicit CValueVector(const IConstValueArray& source);
    /** A null source gives an empty vector. */
    explicit CValueVector(const IConstValueArray* source);
    CValueVector(const CValueVector& other);
    CValueVector& operator=(const CValueVector& other);
    ~CValueVector() override;

    int32_t GetCount() const override { return m_count; }
    float GetValue(int32_t index) const override;
    void SetValue(int32_t index, float value) override;

    /** True when both hold the same count of equal values; an empty vector equals nothing. */
    bool Equals(const IConstValueArray& source) const;
    /** The same test on another vector's values read directly (once per block on every parameter). */
    bool Equals(const CValueVector& other) const;
    /**
     * value[i] := (value[i] - source[i]) / steps (0 when steps is 0), when the
     * counts match: on a copy of the new values with the previous ones as
     * source this gives the per-sample step of a linear ramp.
     */
    void MakeIncrement(const IConstValueArray& source, int32_t steps);
    /** Copies every value when the counts match. */
    void CopyFrom(const IConstValueArray& source);

    float* GetData() { return m_values; }
    const float* GetData() const { return m_values; }

private:
    void Allocate(int32_t count);

    float* m_values = nullptr;
    int32_t m_count = 0;
};
