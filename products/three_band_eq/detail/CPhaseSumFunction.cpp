#include "products/three_band_eq/detail/CPhaseSumFunction.h"

#include <cmath>

CPhaseSumFunction::CPhaseSumFunction(int32_t count, bool owned) : CParamFunctionList(count, owned) {}

float CPhaseSumFunction::GetValue(float x) const
{
    double sum = 0.0;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (const IParamFunction* function = GetAt(i))
        {
            sum += function->GetValue(x);
        }
    }
    if (!std::isfinite(sum))
    {
        return 0.0f;
    }
    const double wrapped = sum - std::floor(sum);
    // A sum just below a whole turn can round up to 1.0f; that is the same phase as 0.
    const auto phase = static_cast<float>(wrapped);
    return phase < 1.0f ? phase : 0.0f;
}

IParamFunction* CPhaseSumFunction::Clone() const
{
    return new CPhaseSumFunction(*this);
}
