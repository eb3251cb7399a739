#pragma once

#include "core/IValueArray.h"
#include "core/TVector.h"

/** A growable float array seen as a value array. GetValue and SetValue do not check the index. */
class CFloatArray : public TVector<float>, public IValueArray
{
public:
    explicit CFloatArray(int32_t count = 0, const float* values = nullptr) : TVector<float>(count, values) {}
    CFloatArray(const CFloatArray& other) : TVector<float>(other) {}
    CFloatArray& operator=(const CFloatArray& other)
    {
        TVector<float>::operator=(other);
        return *this;
    }
    ~CFloatArray() override = default;

    int32_t GetCount() const override { return GetSize(); }
    float GetValue(int32_t index) const override { return (*this)[index]; }
    void SetValue(int32_t index, float value) override { (*this)[index] = value; }
};
