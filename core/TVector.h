#pragma once

#include "core/TArray.h"

/** A TArray that keeps its first elements (by assignment) when it reallocates. */
template <class T> class TVector : public TArray<T>
{
public:
    explicit TVector(int32_t size = 0) : TArray<T>(size) {}
    TVector(int32_t count, const T* values) : TArray<T>(count, values) {}
    TVector(const TVector& other) : TArray<T>(other) {}
    TVector& operator=(const TVector& other)
    {
        TArray<T>::operator=(other);
        return *this;
    }
    ~TVector() override = default;

    void Resize(int32_t size, bool exact = false) override { this->ResizeStorage(size, exact, true); }
};
