#pragma once
// The still-centre mid/side loops on W doubles at a time, included by one file
// per instruction set. Internal linkage only: a function with external linkage
// would be compiled once per instruction set and the linker would keep any one.

#include "plugin/dsp/SampleVectors.h"

#include <cstdint>

namespace
{
template <int W>
void EncodeStillLoop(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                     double minus)
{
    typedef SSampleVectors<W> V;
    int32_t j = 0;
    for (; j + W <= count; j += W)
    {
        const typename V::Doubles left = V::Load(l + j);
        const typename V::Doubles right = V::Load(r + j);
        V::Store(m + j, (plus * right + minus * left) * 0.5);
        V::Store(s + j, (plus * left - minus * right) * 0.5);
    }
    for (; j < count; ++j)
    {
        const double left = l[j];
        const double right = r[j];
        m[j] = static_cast<float>((plus * right + minus * left) * 0.5);
        s[j] = static_cast<float>((plus * left - minus * right) * 0.5);
    }
}

template <int W> void DecodeStillLoop(float* a, float* b, int32_t count, double k, double plus, double minus)
{
    typedef SSampleVectors<W> V;
    int32_t j = 0;
    for (; j + W <= count; j += W)
    {
        const typename V::Doubles mid = V::Load(a + j);
        const typename V::Doubles side = V::Load(b + j);
        V::Store(a + j, k * (plus * side + minus * mid));
        V::Store(b + j, k * (plus * mid - minus * side));
    }
    for (; j < count; ++j)
    {
        const double mid = a[j];
        const double side = b[j];
        a[j] = static_cast<float>(k * (plus * side + minus * mid));
        b[j] = static_cast<float>(k * (plus * mid - minus * side));
    }
}
} // namespace
